#pragma once

#include "api/client/token_storing.hpp"
#include "core/keychain.hpp"

namespace tandro {

/// The session and the device id in the keychain (items "session" and "device-id"). Holds no state: every
/// call is a blocking keychain call.
class KeychainTokenStore final : public TokenStoring {
public:
    explicit KeychainTokenStore(Keychain keychain);

    std::optional<StoredSession> load() override;
    /// Throws the encoder's error or KeychainError.
    void save(const StoredSession& session) override;
    void clear() override;
    std::string deviceId() override;
    bool loadsInstantly() const override { return false; }

    /// A new device id: 32 secure random bytes in base64url without padding (43 characters).
    static std::string randomId();
    /// The keychain's device id, made and stored on first use; a failed store is ignored.
    static std::string deviceId(Keychain& keychain);

private:
    Keychain keychain_;
};

/// A token store for a client that works only as a register: never holds a session, shares the device id.
class RegisterTokenStore final : public TokenStoring {
public:
    explicit RegisterTokenStore(Keychain keychain);

    std::optional<StoredSession> load() override { return std::nullopt; }
    void save(const StoredSession&) override {}
    void clear() override {}
    std::string deviceId() override { return KeychainTokenStore::deviceId(keychain_); }
    bool loadsInstantly() const override { return true; }

private:
    Keychain keychain_;
};

} // namespace tandro
