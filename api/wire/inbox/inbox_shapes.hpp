#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>

// Shapes that several inbox answers carry alike: where a conversation stands, the change-feed position and
// an order reference. Every absent optional is written as null.

namespace tandro::inbox {

/// Where a conversation stands.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant open{"open"};
    static constexpr Constant waiting{"waiting"};
    static constexpr Constant done{"done"};
    static constexpr std::array known{open, waiting, done};
};

/// The folder a conversation is in.
struct Place : json::OpenString<Place> {
    using OpenString::OpenString;
    static constexpr Constant inbox{"inbox"};
    static constexpr Constant updates{"updates"};
    static constexpr Constant junk{"junk"};
    static constexpr Constant trash{"trash"};
    static constexpr std::array known{inbox, updates, junk, trash};
};

/// A conversation's inbox state, as the conversation and an action's answer carry it.
struct State {
    using Status = inbox::Status;
    using Place = inbox::Place;

    Status status;
    Place place;
    bool starred;
    /// Present means snoozed.
    json::Nullable<std::string> snoozedUntil;
    bool unread;
    bool needsReply;
    /// Absent means assigned to nobody.
    json::Nullable<std::string> assignedTo;

    bool operator==(const State&) const = default;
};

/// Where the change feed stood when an answer was made.
struct Live {
    std::string cursor;

    bool operator==(const Live&) const = default;
};

/// An order a conversation or a message refers to.
struct Order {
    std::string id;
    /// The number people see.
    std::string number;

    bool operator==(const Order&) const = default;
};

/// A member of the business's team as a message's author or a draft's editor.
struct Member {
    std::string userId;
    json::Nullable<std::string> name;

    bool operator==(const Member&) const = default;
};

BOOST_DESCRIBE_STRUCT(State, (), (status, place, starred, snoozedUntil, unread, needsReply, assignedTo))
BOOST_DESCRIBE_STRUCT(Live, (), (cursor))
BOOST_DESCRIBE_STRUCT(Order, (), (id, number))
BOOST_DESCRIBE_STRUCT(Member, (), (userId, name))

} // namespace tandro::inbox
