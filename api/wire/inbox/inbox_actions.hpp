#pragma once

#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Changing a conversation's inbox state: read or unread, done or open, starred, snoozed or woken, moved
// between folders, or assigned.

namespace tandro {

/// Absent optionals are left out.
struct InboxActionBody {
    struct Op : json::OpenString<Op> {
        using OpenString::OpenString;
        static constexpr Constant read{"read"};
        static constexpr Constant unread{"unread"};
        static constexpr Constant done{"done"};
        static constexpr Constant open{"open"};
        static constexpr Constant waiting{"waiting"};
        static constexpr Constant star{"star"};
        static constexpr Constant unstar{"unstar"};
        static constexpr Constant snooze{"snooze"};
        static constexpr Constant unsnooze{"unsnooze"};
        static constexpr Constant trash{"trash"};
        static constexpr Constant junk{"junk"};
        static constexpr Constant inbox{"inbox"};
        static constexpr Constant updates{"updates"};
        static constexpr Constant assign{"assign"};
        static constexpr std::array known{read,   unread,   done,  open, waiting, star,    unstar,
                                          snooze, unsnooze, trash, junk, inbox,   updates, assign};
    };

    Op op;
    /// For a snooze: when the conversation comes back, in UTC with milliseconds.
    std::optional<std::string> until;
    /// For an assignment; without one the conversation goes to the signed-in person.
    std::optional<std::string> assignee;

    bool operator==(const InboxActionBody&) const = default;
};

struct InboxActionResponse {
    /// The conversation's state after the action, coded exactly as the conversation's own.
    using State = inbox::State;

    /// How many conversations the action changed.
    std::int64_t changed;
    State state;

    bool operator==(const InboxActionResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxActionBody, (), (op, until, assignee))
BOOST_DESCRIBE_STRUCT(InboxActionResponse, (), (changed, state))

} // namespace tandro
