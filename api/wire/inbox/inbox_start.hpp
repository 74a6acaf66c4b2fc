#pragma once

#include "api/wire/inbox/inbox_compose.hpp"
#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// Starting a new conversation from what the compose answer offered and what the person wrote.

namespace tandro {

/// Absent optionals are left out.
struct InboxStartBody {
    using Channel = inbox::NewMessageChannel;

    std::optional<std::string> customerId;
    std::optional<std::string> threadId;
    /// The address to write to, when no customer is named.
    std::optional<std::string> to;
    Channel channel;
    /// An e-mail's subject line.
    std::optional<std::string> subject;
    std::string body;
    std::optional<std::string> later;
    /// The id of an e-mail's sending address.
    std::optional<std::string> from;
    std::optional<bool> remind;

    bool operator==(const InboxStartBody&) const = default;
};

/// Absent optionals are written as null.
struct InboxStartResponse {
    /// No "held" here, unlike a reply's outcome.
    struct Outcome : json::OpenString<Outcome> {
        using OpenString::OpenString;
        static constexpr Constant sent{"sent"};
        static constexpr Constant logged{"logged"};
        static constexpr Constant live{"live"};
        static constexpr Constant queued{"queued"};
        static constexpr std::array known{sent, logged, live, queued};
    };

    /// The new conversation's thread.
    std::string threadId;
    Outcome outcome;
    json::Nullable<std::string> messageId;
    json::Nullable<std::string> sendAfter;
    std::string message;

    bool operator==(const InboxStartResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxStartBody, (),
                      (customerId, threadId, to, channel, subject, body, later, from, remind))
BOOST_DESCRIBE_STRUCT(InboxStartResponse, (), (threadId, outcome, messageId, sendAfter, message))

} // namespace tandro
