#pragma once

#include "base/json/json.hpp"
#include "core/json_value.hpp"

#include <cstdint>
#include <string>

// Signing in with a code sent by e-mail or with a passkey, and the signed-in answer every sign-in way ends
// in.

namespace tandro {

/// The person of a signed-in answer. Every copy of that answer (the code, passkey, Google, Apple and
/// device-link answers) carries this same five-field record.
struct SignedInUser {
    std::string id;
    std::string name;
    std::string email;
    bool staff;
    /// The service's flag that the person has terms to accept; the stored session does not keep it.
    bool needsTerms;

    bool operator==(const SignedInUser&) const = default;
};

/// The signed-in answer as it is nested inside another answer (the device-link poll).
struct SignedInAnswer {
    using User = SignedInUser;

    std::string token;
    /// A date-time as text, carried as sent.
    std::string expiresAt;
    std::string sessionId;
    User user;

    bool operator==(const SignedInAnswer&) const = default;
};

struct SendCodeBody {
    std::string email;

    bool operator==(const SendCodeBody&) const = default;
};

struct SendCodeResponse {
    bool sent;
    std::int64_t expiresInSeconds;
    std::int64_t resendAfterSeconds;

    bool operator==(const SendCodeResponse&) const = default;
};

struct VerifyCodeBody {
    std::string email;
    /// As the person typed it.
    std::string code;

    bool operator==(const VerifyCodeBody&) const = default;
};

struct VerifyCodeResponse {
    using User = SignedInUser;

    std::string token;
    std::string expiresAt;
    std::string sessionId;
    User user;

    bool operator==(const VerifyCodeResponse&) const = default;
};

/// Asks for a passkey challenge; writes {} and reads from any JSON.
struct PasskeyOptionsBody {
    bool operator==(const PasskeyOptionsBody&) const = default;
};

struct PasskeyOptionsResponse {
    std::string challengeId;
    /// The WebAuthn request options, handed on unchanged.
    JSONObject options;

    bool operator==(const PasskeyOptionsResponse&) const = default;
};

struct PasskeyVerifyBody {
    /// The assertion the platform returned.
    struct Credential {
        std::string id;
        std::string rawId;
        std::string type;
        /// "clientDataJSON", "authenticatorData", "signature" and "userHandle", as free JSON.
        JSONObject response;

        bool operator==(const Credential&) const = default;
    };

    std::string challengeId;
    Credential credential;

    bool operator==(const PasskeyVerifyBody&) const = default;
};

struct PasskeyVerifyResponse {
    using User = SignedInUser;

    std::string token;
    std::string expiresAt;
    std::string sessionId;
    User user;

    bool operator==(const PasskeyVerifyResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(SignedInUser, (), (id, name, email, staff, needsTerms))
BOOST_DESCRIBE_STRUCT(SignedInAnswer, (), (token, expiresAt, sessionId, user))
BOOST_DESCRIBE_STRUCT(SendCodeBody, (), (email))
BOOST_DESCRIBE_STRUCT(SendCodeResponse, (), (sent, expiresInSeconds, resendAfterSeconds))
BOOST_DESCRIBE_STRUCT(VerifyCodeBody, (), (email, code))
BOOST_DESCRIBE_STRUCT(VerifyCodeResponse, (), (token, expiresAt, sessionId, user))
BOOST_DESCRIBE_STRUCT(PasskeyOptionsBody, (), ())
BOOST_DESCRIBE_STRUCT(PasskeyOptionsResponse, (), (challengeId, options))
BOOST_DESCRIBE_STRUCT(PasskeyVerifyBody::Credential, (), (id, rawId, type, response))
BOOST_DESCRIBE_STRUCT(PasskeyVerifyBody, (), (challengeId, credential))
BOOST_DESCRIBE_STRUCT(PasskeyVerifyResponse, (), (token, expiresAt, sessionId, user))

} // namespace tandro
