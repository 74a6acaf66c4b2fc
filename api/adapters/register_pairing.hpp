#pragma once

#include "base/json/json.hpp"

#include <string>

namespace tandro {

/// The pairing of this computer as a shop register.
struct RegisterPairing {
    std::string deviceId;
    std::string deviceToken;
    std::string organizationId;
    std::string organizationName;
    std::string name;

    bool operator==(const RegisterPairing&) const = default;

    /// From the answer of pairing a register, which has the same five fields.
    template <class PairAnswer> static RegisterPairing from(const PairAnswer& answer) {
        return RegisterPairing{answer.deviceId, answer.deviceToken, answer.organizationId,
                               answer.organizationName, answer.name};
    }
};

BOOST_DESCRIBE_STRUCT(RegisterPairing, (), (deviceId, deviceToken, organizationId, organizationName, name))

} // namespace tandro
