#pragma once

#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"
#include "base/error.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Roaming security keys (FIDO2 over USB and NFC readers): the authenticator half of a passkey sign-in. The
// caller builds the client data and hands over its hash; the key signs it.

namespace tandro::platform {

/// Why a security key gave no answer.
class SecurityKeyError : public Error {
public:
    enum class Kind {
        /// No security key is plugged in, or none holds a credential for the relying party.
        noCredentials,
        /// The person did not confirm on the key in time, or a newer request replaced this one.
        cancelled,
        failed,
    };
    SecurityKeyError(Kind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct KeyAssertionRequest {
    std::string rpId;
    /// SHA-256 of the client data JSON.
    Bytes clientDataHash;
    /// Credential ids the relying party accepts; empty lets the key choose a discoverable credential.
    std::vector<Bytes> allowList;
    bool userVerification = true;
};

struct KeyAssertion {
    Bytes credentialId;
    /// The raw authenticator data.
    Bytes authenticatorData;
    Bytes signature;
    std::optional<Bytes> userHandle;
    bool operator==(const KeyAssertion&) const = default;
};

struct KeyCredentialRequest {
    std::string rpId;
    Bytes clientDataHash;
    Bytes userId;
    std::string userName;
    bool userVerification = true;
};

struct KeyCredential {
    Bytes credentialId;
    /// The attestation object, CBOR as WebAuthn sends it.
    Bytes attestationObject;
    bool operator==(const KeyCredential&) const = default;
};

/// The plugged-in security keys. Each call asks the first key found and waits for the person's touch.
class SecurityKeys {
public:
    virtual ~SecurityKeys() = default;
    virtual rt::Task<KeyAssertion> getAssertion(KeyAssertionRequest request) = 0;
    virtual rt::Task<KeyCredential> makeCredential(KeyCredentialRequest request) = 0;
};

/// libfido2, on a queue of its own (its calls block until the key answers, for at most `touchSeconds`).
std::unique_ptr<SecurityKeys> makeLinuxSecurityKeys(int touchSeconds = 60);

} // namespace tandro::platform
