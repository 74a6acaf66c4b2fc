#pragma once

#include "api/wire/account/me.hpp"
#include "base/json/json.hpp"

#include <vector>

// The businesses the signed-in person belongs to.

namespace tandro {

namespace org {

/// A person's role in a business, owner first; the same eight values wherever a business role travels.
using Role = MeResponse::Org::Role;

} // namespace org

struct OrgsResponse {
    /// One business with the person's role in it; the same four fields as a business of the signed-in person.
    using Org = MeResponse::Org;

    /// In the service's order.
    std::vector<Org> orgs;

    bool operator==(const OrgsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrgsResponse, (), (orgs))

} // namespace tandro
