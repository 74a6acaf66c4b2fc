#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// A calling token on the business's phone line for one device, and taking a device off the line.

namespace tandro {

struct PhoneTokenBody {
    struct Platform : json::OpenString<Platform> {
        using OpenString::OpenString;
        static constexpr Constant ios{"ios"};
        static constexpr Constant android{"android"};
        static constexpr Constant mac{"mac"};
        static constexpr std::array known{ios, android, mac};
    };

    std::string deviceId;
    Platform platform;
    /// The device's push reference, when it has one.
    std::optional<std::string> pushRef;

    bool operator==(const PhoneTokenBody&) const = default;
};

struct PhoneTokenResponse {
    struct Provider : json::OpenString<Provider> {
        using OpenString::OpenString;
        static constexpr Constant twilio{"twilio"};
        static constexpr Constant telnyx{"telnyx"};
        static constexpr std::array known{twilio, telnyx};
    };

    /// Emergency calling on the line.
    struct E911 {
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant dial{"dial"};
            static constexpr Constant answerOnly{"answer_only"};
            static constexpr Constant setup{"setup"};
            static constexpr Constant none{"none"};
            static constexpr std::array known{dial, answerOnly, setup, none};
        };

        State state;
        /// The registered emergency address on one line; written as null when absent.
        json::Nullable<std::string> addressLine;

        bool operator==(const E911&) const = default;
    };

    Provider provider;
    /// A secret: never logged.
    std::string token;
    std::string identity;
    std::string expiresAt;
    bool outboundAllowed;
    bool simulated;
    E911 e911;
    /// Left out when absent.
    std::optional<bool> incoming;

    bool operator==(const PhoneTokenResponse&) const = default;
};

struct PhoneDeviceForgetResponse {
    bool removed;

    bool operator==(const PhoneDeviceForgetResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PhoneTokenBody, (), (deviceId, platform, pushRef))
BOOST_DESCRIBE_STRUCT(PhoneTokenResponse::E911, (), (state, addressLine))
BOOST_DESCRIBE_STRUCT(PhoneTokenResponse, (),
                      (provider, token, identity, expiresAt, outboundAllowed, simulated, e911, incoming))
BOOST_DESCRIBE_STRUCT(PhoneDeviceForgetResponse, (), (removed))

} // namespace tandro
