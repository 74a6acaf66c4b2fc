#pragma once

#include "base/json/json.hpp"

#include <string>

// The card terminal: a connection token for the terminal kit and the business's terminal location. Both
// bodies are sent as {}.

namespace tandro {

struct ConnectionTokenBody {
    bool operator==(const ConnectionTokenBody&) const = default;
};

struct ConnectionTokenResponse {
    /// The connection token handed to the terminal kit.
    std::string secret;
    std::string locationId;

    bool operator==(const ConnectionTokenResponse&) const = default;
};

struct TerminalLocationBody {
    bool operator==(const TerminalLocationBody&) const = default;
};

struct TerminalLocationResponse {
    std::string locationId;
    /// The service created the location on this call.
    bool created;

    bool operator==(const TerminalLocationResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ConnectionTokenBody, (), ())
BOOST_DESCRIBE_STRUCT(ConnectionTokenResponse, (), (secret, locationId))
BOOST_DESCRIBE_STRUCT(TerminalLocationBody, (), ())
BOOST_DESCRIBE_STRUCT(TerminalLocationResponse, (), (locationId, created))

} // namespace tandro
