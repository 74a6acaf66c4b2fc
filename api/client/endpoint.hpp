#pragma once

#include "api/client/endpoint_info.hpp"
#include "base/json/json.hpp"

#include <concepts>

namespace tandro {

/// The body of an endpoint that sends none of its own. Writes {} and reads from anything, but the client
/// never puts it on the wire.
struct NoBody {
    bool operator==(const NoBody&) const = default;
};

/// The query of an endpoint that has no query items.
struct NoQuery {
    bool operator==(const NoQuery&) const = default;
};

BOOST_DESCRIBE_STRUCT(NoBody, (), ())
BOOST_DESCRIBE_STRUCT(NoQuery, (), ())

/// A caseless endpoint type: binds the body, query and response types and publishes its description.
template <class E>
concept Endpoint = requires {
    typename E::Body;
    typename E::Query;
    typename E::Response;
    { E::info } -> std::convertible_to<const EndpointInfo&>;
};

} // namespace tandro
