#pragma once

#include "api/wire/org/orgs.hpp"
#include "api/wire/org/plan.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A business's team as the signed-in person may see it. The read and every team write answer with the whole
// team in this shape; every optional is written as null.

namespace tandro {

namespace team {

/// A role that can be given to someone; the owner, cashiers and plain members are not among them.
struct GivenRole : json::OpenString<GivenRole> {
    using OpenString::OpenString;
    static constexpr Constant admin{"admin"};
    static constexpr Constant manager{"manager"};
    static constexpr Constant editor{"editor"};
    static constexpr Constant bookkeeper{"bookkeeper"};
    static constexpr Constant orders{"orders"};
    static constexpr std::array known{admin, manager, editor, bookkeeper, orders};
};

struct Member {
    using Role = org::Role;

    /// The `memberId` of a role change or removal; never the `userId`.
    std::string memberId;
    std::string userId;
    std::string name;
    std::string email;
    json::Nullable<Role> role;
    std::string joinedAt;
    /// The caller's own membership.
    bool you;

    bool operator==(const Member&) const = default;
};

/// An invitation waiting to be taken up.
struct Invite {
    using Role = org::Role;

    /// The `inviteId` of a resend or cancel.
    std::string id;
    std::string email;
    json::Nullable<std::string> name;
    json::Nullable<Role> role;
    /// The name of who sent it.
    json::Nullable<std::string> invitedBy;
    std::string expiresAt;
    std::string createdAt;

    bool operator==(const Invite&) const = default;
};

/// The plan as far as team size goes.
struct Plan {
    using Name = plan_allowance::Tier;

    Name name;
    /// How many people the plan allows, when it gives a number.
    json::Nullable<std::int64_t> people;
    std::int64_t used;
    json::Nullable<std::int64_t> left;

    bool operator==(const Plan&) const = default;
};

/// An ownership hand-over waiting for the new owner to accept.
struct Transfer {
    std::string toName;
    std::string expiresAt;

    bool operator==(const Transfer&) const = default;
};

/// What the caller may change.
struct Can {
    using Role = GivenRole;

    /// Invite, and resend or cancel invitations.
    bool invite;
    /// The roles the caller may give, in the service's order.
    std::vector<Role> roles;
    bool changeRole;
    bool remove;

    bool operator==(const Can&) const = default;
};

struct Record {
    using Member = team::Member;
    using Invite = team::Invite;
    using Plan = team::Plan;
    using Transfer = team::Transfer;
    using Can = team::Can;

    std::vector<Member> members;
    std::vector<Invite> invites;
    Plan plan;
    json::Nullable<Transfer> transfer;
    Can can;
    /// The caller's sign-in is recent enough for team changes; when false a write may be refused.
    bool freshSignIn;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Member, (), (memberId, userId, name, email, role, joinedAt, you))
BOOST_DESCRIBE_STRUCT(Invite, (), (id, email, name, role, invitedBy, expiresAt, createdAt))
BOOST_DESCRIBE_STRUCT(Plan, (), (name, people, used, left))
BOOST_DESCRIBE_STRUCT(Transfer, (), (toName, expiresAt))
BOOST_DESCRIBE_STRUCT(Can, (), (invite, roles, changeRole, remove))
BOOST_DESCRIBE_STRUCT(Record, (), (members, invites, plan, transfer, can, freshSignIn))

} // namespace team

struct TeamResponse : team::Record {
    bool operator==(const TeamResponse&) const = default;
};

struct TeamInviteResponse : team::Record {
    bool operator==(const TeamInviteResponse&) const = default;
};

struct TeamInviteResendResponse : team::Record {
    bool operator==(const TeamInviteResendResponse&) const = default;
};

struct TeamInviteCancelResponse : team::Record {
    bool operator==(const TeamInviteCancelResponse&) const = default;
};

struct TeamRoleChangeResponse : team::Record {
    bool operator==(const TeamRoleChangeResponse&) const = default;
};

struct TeamMemberRemoveResponse : team::Record {
    bool operator==(const TeamMemberRemoveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(TeamResponse, (team::Record), ())
BOOST_DESCRIBE_STRUCT(TeamInviteResponse, (team::Record), ())
BOOST_DESCRIBE_STRUCT(TeamInviteResendResponse, (team::Record), ())
BOOST_DESCRIBE_STRUCT(TeamInviteCancelResponse, (team::Record), ())
BOOST_DESCRIBE_STRUCT(TeamRoleChangeResponse, (team::Record), ())
BOOST_DESCRIBE_STRUCT(TeamMemberRemoveResponse, (team::Record), ())

} // namespace tandro
