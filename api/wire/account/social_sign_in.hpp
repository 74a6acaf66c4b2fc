/*
 * Holds the request and answer shapes of social sign-in as plain structs whose only behaviour is
 * memberwise comparison. The calls build on each other: a platform goes in and the offered
 * providers come out, a nonce is issued for one provider, and that nonce goes back beside the
 * provider's token. Both sign-in answers carry the same four fields but stay distinct types.
 */
#pragma once

#include "api/wire/account/code_passkey_sign_in.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Signing in with Apple or Google: which providers are offered, a one-time nonce, and the provider's token.

namespace tandro {

struct SocialProvidersQuery {
    // Tells "ipados" apart from "ios", which the platform of PushTokenBody does not, so the two
    // types are not interchangeable.
    struct Platform : json::OpenString<Platform> {
        using OpenString::OpenString;
        static constexpr Constant android{"android"};
        static constexpr Constant ios{"ios"};
        static constexpr Constant ipados{"ipados"};
        static constexpr Constant macos{"macos"};
        // Kept by hand: a constant added above is not listed here by itself.
        static constexpr std::array known{android, ios, ipados, macos};
    };

    Platform platform;

    bool operator==(const SocialProvidersQuery&) const = default;
};

struct SocialProvidersResponse {
    bool google;
    bool apple;
    /// Always written, as null when absent.
    json::Nullable<std::string> googleServerClientId;

    bool operator==(const SocialProvidersResponse&) const = default;
};

struct SocialNonceBody {
    struct Provider : json::OpenString<Provider> {
        using OpenString::OpenString;
        static constexpr Constant google{"google"};
        static constexpr Constant apple{"apple"};
        static constexpr std::array known{google, apple};
    };

    Provider provider;

    bool operator==(const SocialNonceBody&) const = default;
};

struct SocialNonceResponse {
    std::string nonce;
    // A span, not an instant: 600 means ten minutes, so a reader must note when the answer came.
    std::int64_t expiresInSeconds;

    bool operator==(const SocialNonceResponse&) const = default;
};

struct GoogleSignInBody {
    std::string idToken;
    std::string nonce;

    bool operator==(const GoogleSignInBody&) const = default;
};

struct GoogleSignInResponse {
    using User = SignedInUser;

    std::string token;
    // Held as text, so equality compares characters: the same instant ending in "Z" and in
    // "+00:00" differs.
    std::string expiresAt;
    std::string sessionId;
    User user;

    bool operator==(const GoogleSignInResponse&) const = default;
};

struct AppleSignInBody {
    /// The person's name as Apple gave it; each part left out when absent.
    struct Name {
        std::optional<std::string> givenName;
        std::optional<std::string> familyName;

        bool operator==(const Name&) const = default;
    };

    std::string identityToken;
    /// The nonce itself (Apple was asked with its digest).
    std::string nonce;
    std::optional<std::string> authorizationCode;
    // An absent name and a present one with neither part are different values and compare unequal.
    std::optional<Name> name;

    bool operator==(const AppleSignInBody&) const = default;
};

struct AppleSignInResponse {
    using User = SignedInUser;

    std::string token;
    std::string expiresAt;
    std::string sessionId;
    User user;

    bool operator==(const AppleSignInResponse&) const = default;
};

// Each list must name members exactly and stand in the type's own namespace; the empty parentheses
// mean no base classes. A field left out here is invisible to code that walks the description.
BOOST_DESCRIBE_STRUCT(SocialProvidersQuery, (), (platform))
BOOST_DESCRIBE_STRUCT(SocialProvidersResponse, (), (google, apple, googleServerClientId))
BOOST_DESCRIBE_STRUCT(SocialNonceBody, (), (provider))
BOOST_DESCRIBE_STRUCT(SocialNonceResponse, (), (nonce, expiresInSeconds))
BOOST_DESCRIBE_STRUCT(GoogleSignInBody, (), (idToken, nonce))
BOOST_DESCRIBE_STRUCT(GoogleSignInResponse, (), (token, expiresAt, sessionId, user))
BOOST_DESCRIBE_STRUCT(AppleSignInBody::Name, (), (givenName, familyName))
BOOST_DESCRIBE_STRUCT(AppleSignInBody, (), (identityToken, nonce, authorizationCode, name))
BOOST_DESCRIBE_STRUCT(AppleSignInResponse, (), (token, expiresAt, sessionId, user))

} // namespace tandro
