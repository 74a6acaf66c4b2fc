#pragma once

#include "api/wire/org/orgs.hpp"
#include "base/json/json.hpp"

#include <array>
#include <vector>

// Which team roles have the assistant in the business: a flat list, replaced whole.

namespace tandro {

namespace assistant_roles {

struct Record {
    using Role = org::Role;

    /// May be empty.
    std::vector<Role> roles;
    bool canChange;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (), (roles, canChange))

} // namespace assistant_roles

struct AssistantRolesResponse : assistant_roles::Record {
    bool operator==(const AssistantRolesResponse&) const = default;
};

struct AssistantRolesSaveBody {
    /// The roles a save names; not the business roles' order, and without the owner and plain members.
    struct Role : json::OpenString<Role> {
        using OpenString::OpenString;
        static constexpr Constant admin{"admin"};
        static constexpr Constant manager{"manager"};
        static constexpr Constant editor{"editor"};
        static constexpr Constant bookkeeper{"bookkeeper"};
        static constexpr Constant orders{"orders"};
        static constexpr Constant cashier{"cashier"};
        static constexpr std::array known{admin, manager, editor, bookkeeper, orders, cashier};
    };

    /// The complete new list; always written, empty included.
    std::vector<Role> roles;

    bool operator==(const AssistantRolesSaveBody&) const = default;
};

/// The list after the change.
struct AssistantRolesSaveResponse : assistant_roles::Record {
    bool operator==(const AssistantRolesSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantRolesResponse, (assistant_roles::Record), ())
BOOST_DESCRIBE_STRUCT(AssistantRolesSaveBody, (), (roles))
BOOST_DESCRIBE_STRUCT(AssistantRolesSaveResponse, (assistant_roles::Record), ())

} // namespace tandro
