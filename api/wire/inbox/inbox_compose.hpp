#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a person can be reached for a new message: channels and addresses, the business's sending addresses,
// why texting is not offered, and the limits.

namespace tandro {

namespace inbox {

/// A channel a new message can go by; the start body names it alike.
struct NewMessageChannel : json::OpenString<NewMessageChannel> {
    using OpenString::OpenString;
    static constexpr Constant email{"email"};
    static constexpr Constant text{"text"};
    static constexpr std::array known{email, text};
};

} // namespace inbox

/// Absent fields are left out.
struct InboxComposeQuery {
    /// A picked person's id.
    std::optional<std::string> customerId;
    std::optional<std::string> threadId;
    /// A typed name, e-mail address or phone number.
    std::optional<std::string> to;

    bool operator==(const InboxComposeQuery&) const = default;
};

/// Every field is written; absent optionals as null.
struct InboxComposeResponse {
    struct Channel {
        using ChannelType = inbox::NewMessageChannel;

        ChannelType channel;
        /// Where the message goes on that channel.
        std::string address;

        bool operator==(const Channel&) const = default;
    };
    /// Why texting is not offered.
    struct NoText {
        struct Reason : json::OpenString<Reason> {
            using OpenString::OpenString;
            static constexpr Constant textsOff{"texts_off"};
            static constexpr Constant noConsent{"no_consent"};
            static constexpr Constant optedOut{"opted_out"};
            static constexpr Constant badNumber{"bad_number"};
            static constexpr Constant freePlan{"free_plan"};
            static constexpr std::array known{textsOff, noConsent, optedOut, badNumber, freePlan};
        };

        Reason reason;
        std::string message;

        bool operator==(const NoText&) const = default;
    };
    /// One of the business's sending addresses for e-mail.
    struct FromItem {
        /// Whose address it is.
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant person{"person"};
            static constexpr Constant shared{"shared"};
            static constexpr std::array known{person, shared};
        };

        /// What the start body carries as `from`.
        std::string id;
        std::string address;
        std::string tag;
        Kind kind;
        bool paused;
        /// The entry chosen first.
        bool current;

        bool operator==(const FromItem&) const = default;
    };
    struct Limits {
        std::int64_t subject;
        std::int64_t body;

        bool operator==(const Limits&) const = default;
    };

    json::Nullable<std::string> name;
    json::Nullable<std::string> customerId;
    json::Nullable<std::string> threadId;
    std::vector<Channel> channels;
    json::Nullable<NoText> noText;
    std::vector<FromItem> from;
    Limits limits;

    bool operator==(const InboxComposeResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxComposeQuery, (), (customerId, threadId, to))
BOOST_DESCRIBE_STRUCT(InboxComposeResponse::Channel, (), (channel, address))
BOOST_DESCRIBE_STRUCT(InboxComposeResponse::NoText, (), (reason, message))
BOOST_DESCRIBE_STRUCT(InboxComposeResponse::FromItem, (), (id, address, tag, kind, paused, current))
BOOST_DESCRIBE_STRUCT(InboxComposeResponse::Limits, (), (subject, body))
BOOST_DESCRIBE_STRUCT(InboxComposeResponse, (), (name, customerId, threadId, channels, noText, from, limits))

} // namespace tandro
