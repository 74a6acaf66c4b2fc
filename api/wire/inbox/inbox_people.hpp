#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// The business's team, and the people search of a new message.

namespace tandro {

struct InboxTeamResponse {
    struct PeopleItem {
        std::string userId;
        std::string name;
        std::string initials;
        /// As the service words it.
        std::string role;
        /// The entry of the signed-in person.
        bool me;

        bool operator==(const PeopleItem&) const = default;
    };

    std::vector<PeopleItem> people;
    /// Conversations can be assigned to the listed people.
    bool assignable;

    bool operator==(const InboxTeamResponse&) const = default;
};

struct InboxPeopleQuery {
    std::string q;

    bool operator==(const InboxPeopleQuery&) const = default;
};

struct InboxPeopleResponse {
    /// One person found; absent contact fields are written as null.
    struct PeopleItem {
        /// What the person was found as.
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant customer{"customer"};
            static constexpr Constant conversation{"conversation"};
            static constexpr std::array known{customer, conversation};
        };

        Kind kind;
        std::string id;
        std::string name;
        json::Nullable<std::string> email;
        json::Nullable<std::string> phone;

        bool operator==(const PeopleItem&) const = default;
    };

    std::vector<PeopleItem> people;

    bool operator==(const InboxPeopleResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxTeamResponse::PeopleItem, (), (userId, name, initials, role, me))
BOOST_DESCRIBE_STRUCT(InboxTeamResponse, (), (people, assignable))
BOOST_DESCRIBE_STRUCT(InboxPeopleQuery, (), (q))
BOOST_DESCRIBE_STRUCT(InboxPeopleResponse::PeopleItem, (), (kind, id, name, email, phone))
BOOST_DESCRIBE_STRUCT(InboxPeopleResponse, (), (people))

} // namespace tandro
