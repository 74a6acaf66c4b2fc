#pragma once

#include "api/wire/account/code_passkey_sign_in.hpp"
#include "base/async/task.hpp"
#include "core/error.hpp"
#include "core/json_value.hpp"

#include <optional>
#include <string>

// The three platform sign-in services the sign-in model talks to, each behind its own small protocol, and the
// errors they throw. `cancelled` means the person stopped it (the model then shows nothing, or its own
// words); `failed` carries a short diagnostic that is never shown.

namespace tandro {

/// Why a passkey sign-in gave no assertion.
class PasskeyError : public Error {
public:
    enum class Kind { failed, cancelled, timedOut, badOptions };

    static PasskeyError failed(std::string text) { return PasskeyError(Kind::failed, std::move(text)); }
    static PasskeyError cancelled() { return PasskeyError(Kind::cancelled, "cancelled"); }
    static PasskeyError timedOut() { return PasskeyError(Kind::timedOut, "timed out"); }
    static PasskeyError badOptions() { return PasskeyError(Kind::badOptions, "bad options"); }

    [[nodiscard]] Kind kind() const { return kind_; }
    /// The diagnostic of `failed`.
    [[nodiscard]] std::string text() const { return what(); }
    bool operator==(const PasskeyError& other) const {
        return kind_ == other.kind_ && text() == other.text();
    }

private:
    PasskeyError(Kind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    Kind kind_;
};

/// Signs in with a passkey (and registers one) from the service's WebAuthn JSON options.
class PasskeySignIn {
public:
    virtual ~PasskeySignIn() = default;
    /// The assertion for the request options ("rpId", "challenge", "allowCredentials").
    virtual rt::Task<PasskeyVerifyBody::Credential> signIn(JSONObject options) = 0;
    /// A new credential for the creation options; no screen of this client calls it.
    virtual rt::Task<JSONObject> register_(JSONObject options) = 0;
};

/// Why a Google sign-in gave no ID token.
class GoogleSignInError : public Error {
public:
    enum class Kind { failed, cancelled };

    static GoogleSignInError failed(std::string text) {
        return GoogleSignInError(Kind::failed, std::move(text));
    }
    static GoogleSignInError cancelled() { return GoogleSignInError(Kind::cancelled, "cancelled"); }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::string text() const { return what(); }

private:
    GoogleSignInError(Kind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    Kind kind_;
};

/// A Google ID token bound to the service's nonce.
class GoogleIDTokenSource {
public:
    virtual ~GoogleIDTokenSource() = default;
    virtual rt::Task<std::string> idToken(std::string nonce) = 0;
};

/// Why Sign in with Apple gave no credential.
class AppleSignInError : public Error {
public:
    enum class Kind { failed, cancelled };

    static AppleSignInError failed(std::string text) {
        return AppleSignInError(Kind::failed, std::move(text));
    }
    static AppleSignInError cancelled() { return AppleSignInError(Kind::cancelled, "cancelled"); }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::string text() const { return what(); }

private:
    AppleSignInError(Kind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    Kind kind_;
};

/// What Sign in with Apple hands over.
struct AppleCredential {
    /// A JSON Web Token in compact form.
    std::string identityToken;
    std::optional<std::string> authorizationCode{};
    std::optional<std::string> givenName{};
    std::optional<std::string> familyName{};
    std::optional<std::string> email{};

    bool operator==(const AppleCredential&) const = default;

    /// The e-mail (lower-cased) when not empty, else the token's unverified "email" claim (lower-cased) when
    /// it is a non-empty string.
    [[nodiscard]] std::optional<std::string> address() const;
    /// The address is one of Apple's private relay addresses.
    [[nodiscard]] bool isHiddenEmail() const;
    /// Apple sent the e-mail or a name part (only the first authorisation carries them).
    [[nodiscard]] bool isFirstAuthorization() const;

    /// The domain of Apple's private relay addresses.
    static constexpr std::string_view relayDomain = "privaterelay.appleid.com";
};

/// Runs Sign in with Apple with the digest of the service's nonce.
class AppleCredentialSource {
public:
    virtual ~AppleCredentialSource() = default;
    virtual rt::Task<AppleCredential> credential(std::string hashedNonce) = 0;
};

} // namespace tandro
