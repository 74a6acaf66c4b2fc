#pragma once

#include "platform/crypto/p256.hpp"
#include "platform/crypto/secure_enclave.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace tandro {

// Nothing calls this yet: signing this computer's requests once devices sign in with their own key will.
class Keychain;

/// This computer's own P-256 signing key, made once and kept in the keychain: in hardware when the machine
/// has a hardware key store, otherwise in software. Immutable; usable from any thread.
class DeviceIdentity {
public:
    using Sign = std::function<std::array<std::uint8_t, 64>(std::span<const std::uint8_t>)>;

    /// The keychain items: the hardware key's blob, then the software key's 32-byte scalar.
    static constexpr std::array<std::string_view, 2> keychainAccounts{"device-key-se", "device-key-sw"};

    DeviceIdentity(Sign sign, platform::P256PublicKey publicKey, bool inSecureEnclave);

    const platform::P256PublicKey& publicKey() const { return publicKey_; }
    bool inSecureEnclave() const { return inSecureEnclave_; }

    /// The public key as a JSON Web Key: "kty" "EC", "crv" "P-256", and "x" and "y" in base64url.
    std::map<std::string, std::string> jwk() const;
    /// ECDSA over SHA-256 of the text's UTF-8 bytes, raw r‖s, in base64url without padding. Signing errors
    /// pass through.
    std::string signature(std::string_view message) const;

    /// Loads and makes the identity. Build one per process, in the composition root: it serialises creation,
    /// so two first callers never make two keys. Calls block on the keychain and the key hardware.
    class Store {
    public:
        Store(Keychain& keychain, platform::SecureEnclave& enclave);

        /// The stored identity (the hardware key first, then the software key), or null. Unreadable and
        /// foreign keys read as absent; nothing is deleted or rewritten.
        std::shared_ptr<const DeviceIdentity> load() const;
        /// The stored identity, or a new one made and stored now. A new key is made only when no usable key
        /// is stored and the keychain answered "no item": when it could not be read (locked, refused), this
        /// throws KeychainError instead of replacing a key it could not see. Keychain write failures throw.
        std::shared_ptr<const DeviceIdentity> loadOrCreate();
        /// Deletes both items (the hardware key's first), ignoring the results.
        void erase();

    private:
        struct Loaded;
        Loaded loadReporting() const;

        Keychain& keychain_;
        platform::SecureEnclave& enclave_;
        std::mutex createMutex_;
    };

private:
    Sign sign_;
    platform::P256PublicKey publicKey_;
    bool inSecureEnclave_;
};

} // namespace tandro
