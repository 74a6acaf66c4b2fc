#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// Replying in a conversation, and what became of the reply (approving a draft answers with the same shape).

namespace tandro {

namespace inbox {

/// What became of a sent reply or an approved draft.
struct Outcome : json::OpenString<Outcome> {
    using OpenString::OpenString;
    static constexpr Constant sent{"sent"};
    static constexpr Constant logged{"logged"};
    static constexpr Constant live{"live"};
    static constexpr Constant queued{"queued"};
    static constexpr Constant held{"held"};
    static constexpr std::array known{sent, logged, live, queued, held};
};

/// Why a message was held back; an absent name is written as null.
struct Guard {
    /// Whom the hold concerns.
    struct Who : json::OpenString<Who> {
        using OpenString::OpenString;
        static constexpr Constant customer{"customer"};
        static constexpr Constant team{"team"};
        static constexpr std::array known{customer, team};
    };

    Who who;
    json::Nullable<std::string> name;
    /// The text the held note quotes.
    std::string preview;

    bool operator==(const Guard&) const = default;
};

BOOST_DESCRIBE_STRUCT(Guard, (), (who, name, preview))

} // namespace inbox

/// Absent optionals are left out.
struct InboxReplyBody {
    /// Trimmed at both ends.
    std::string body;
    std::optional<std::string> later;
    std::optional<bool> done;
    /// When the person began typing, in UTC with fractional seconds.
    std::optional<std::string> startedAt;
    /// Send although the service held the reply back before; never written as false.
    std::optional<bool> force;

    bool operator==(const InboxReplyBody&) const = default;
};

/// Absent optionals are written as null.
struct InboxReplyResponse {
    using Outcome = inbox::Outcome;
    using Guard = inbox::Guard;

    Outcome outcome;
    json::Nullable<std::string> messageId;
    json::Nullable<std::string> sendAfter;
    /// The service's sentence about the outcome.
    std::string message;
    json::Nullable<Guard> guard;

    bool operator==(const InboxReplyResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxReplyBody, (), (body, later, done, startedAt, force))
BOOST_DESCRIBE_STRUCT(InboxReplyResponse, (), (outcome, messageId, sendAfter, message, guard))

} // namespace tandro
