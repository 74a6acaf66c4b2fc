#pragma once

#include "base/json/json.hpp"

#include <array>

namespace tandro::inbox {

/// A channel a conversation runs on. The inbox list, the conversation (its targets, messages and the ways to
/// reach the customer) and the customer timeline name channels with this one vocabulary.
struct Channel : json::OpenString<Channel> {
    using OpenString::OpenString;
    static constexpr Constant email{"email"};
    static constexpr Constant text{"text"};
    static constexpr Constant chat{"chat"};
    static constexpr Constant whatsapp{"whatsapp"};
    static constexpr Constant facebook{"facebook"};
    static constexpr Constant instagram{"instagram"};
    static constexpr Constant threads{"threads"};
    static constexpr Constant bluesky{"bluesky"};
    static constexpr Constant linkedin{"linkedin"};
    static constexpr Constant youtube{"youtube"};
    static constexpr Constant google{"google"};
    static constexpr Constant other{"other"};
    static constexpr std::array known{email,   text,    chat,     whatsapp, facebook, instagram,
                                      threads, bluesky, linkedin, youtube,  google,   other};
};

} // namespace tandro::inbox
