#pragma once

#include "api/wire/org/team.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>

// The bodies of the team writes. Unlike the team answers, a body leaves an absent optional out.

namespace tandro {

struct TeamInviteBody {
    using Role = team::GivenRole;

    std::string email;
    std::optional<std::string> name;
    /// One of the caller's last `can.roles`; any text is sent as it is.
    Role role;

    bool operator==(const TeamInviteBody&) const = default;
};

/// Sends an invitation again; writes {} and reads from any JSON.
struct TeamInviteResendBody {
    bool operator==(const TeamInviteResendBody&) const = default;
};

struct TeamRoleChangeBody {
    using Role = team::GivenRole;

    Role role;

    bool operator==(const TeamRoleChangeBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(TeamInviteBody, (), (email, name, role))
BOOST_DESCRIBE_STRUCT(TeamInviteResendBody, (), ())
BOOST_DESCRIBE_STRUCT(TeamRoleChangeBody, (), (role))

} // namespace tandro
