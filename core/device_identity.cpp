/*
 * Wraps a hardware or software P-256 key behind one signing function, and loads, creates and
 * erases the stored key. `loadReporting` tries the hardware item before the software one and
 * records how each read went. `loadOrCreate` relies on those statuses to tell a missing key from
 * one it could not read, and makes a new key only in the first case. The private key lives inside
 * the signing closure, so callers need not know which kind they hold.
 */
#include "core/device_identity.hpp"

#include "base/codec/base64.hpp"
#include "core/keychain.hpp"

namespace tandro {
namespace {

using platform::SecretStatus;

// Stored keys are found by these names: with a changed name the old item reads as not found, and
// `loadOrCreate` would make a new key.
const std::string kEnclaveAccount(DeviceIdentity::keychainAccounts[0]);
const std::string kSoftwareAccount(DeviceIdentity::keychainAccounts[1]);

// The public key is taken in a statement of its own because the closure then moves `key` away, and
// the order in which arguments are evaluated is not fixed.
std::shared_ptr<const DeviceIdentity> over(std::shared_ptr<const platform::SecureEnclaveKey> key) {
    auto publicKey = key->publicKey();
    return std::make_shared<const DeviceIdentity>(
        [key = std::move(key)](std::span<const std::uint8_t> message) { return key->sign(message); },
        std::move(publicKey), true);
}

std::shared_ptr<const DeviceIdentity> over(platform::P256PrivateKey key) {
    auto publicKey = key.publicKey();
    return std::make_shared<const DeviceIdentity>(
        [key = std::move(key)](std::span<const std::uint8_t> message) { return key.sign(message); },
        std::move(publicKey), false);
}

bool unreadable(SecretStatus status) {
    return status != SecretStatus::ok && status != SecretStatus::notFound;
}

} // namespace

DeviceIdentity::DeviceIdentity(Sign sign, platform::P256PublicKey publicKey, bool inSecureEnclave)
    : sign_(std::move(sign)), publicKey_(std::move(publicKey)), inSecureEnclave_(inSecureEnclave) {}

std::map<std::string, std::string> DeviceIdentity::jwk() const {
    auto x963 = publicKey_.x963Representation();
    // The uncompressed point is 65 bytes: one prefix byte, then X at 1 to 32 and Y at 33 to 64.
    auto point = std::span<const std::uint8_t>(x963);
    return {
        {"kty", "EC"},
        {"crv", "P-256"},
        {"x", base64UrlEncode(point.subspan(1, 32))},
        {"y", base64UrlEncode(point.subspan(33, 32))},
    };
}

std::string DeviceIdentity::signature(std::string_view message) const {
    auto raw = sign_(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
    return base64UrlEncode(raw);
}

// A status left at `notFound` can also mean that the item was not looked up: once the hardware key
// loads, the software item is not read.
struct DeviceIdentity::Store::Loaded {
    std::shared_ptr<const DeviceIdentity> identity;
    SecretStatus enclaveRead = SecretStatus::notFound;
    SecretStatus softwareRead = SecretStatus::notFound;
};

DeviceIdentity::Store::Store(Keychain& keychain, platform::SecureEnclave& enclave)
    : keychain_(keychain), enclave_(enclave) {}

DeviceIdentity::Store::Loaded DeviceIdentity::Store::loadReporting() const {
    Loaded loaded;
    auto enclaveItem = keychain_.lookup(kEnclaveAccount);
    loaded.enclaveRead = enclaveItem.status;
    if (enclaveItem.status == SecretStatus::ok) {
        // A blob that cannot be restored falls through to the software key; its status stays `ok`,
        // so it does not stop `loadOrCreate` from making a new key.
        if (auto key = enclave_.restoreKey(enclaveItem.data)) {
            loaded.identity = over(std::move(key));
            return loaded;
        }
    }
    auto softwareItem = keychain_.lookup(kSoftwareAccount);
    loaded.softwareRead = softwareItem.status;
    if (softwareItem.status == SecretStatus::ok) {
        if (auto key = platform::P256PrivateKey::fromRaw(softwareItem.data)) {
            loaded.identity = over(std::move(*key));
        }
    }
    std::fill(softwareItem.data.begin(), softwareItem.data.end(), 0);
    return loaded;
}

std::shared_ptr<const DeviceIdentity> DeviceIdentity::Store::load() const {
    return loadReporting().identity;
}

std::shared_ptr<const DeviceIdentity> DeviceIdentity::Store::loadOrCreate() {
    // Held from the read to the write, so a second caller waits and then finds the key that the
    // first one stored.
    std::lock_guard lock(createMutex_);
    auto loaded = loadReporting();
    // A usable software key is returned even when the hardware item could not be read; the
    // statuses count only when no key was found.
    if (loaded.identity) {
        return loaded.identity;
    }
    // A keychain that could not be read may still hold the key: making a new one would replace it.
    for (auto status : {loaded.enclaveRead, loaded.softwareRead}) {
        if (unreadable(status)) {
            throw KeychainError(static_cast<std::int32_t>(status));
        }
    }
    if (enclave_.isAvailable()) {
        // When the hardware gives no key, a software key is made instead; a failed keychain write
        // throws and does not fall back.
        if (auto key = enclave_.createKey()) {
            // Stored before it is handed out, so that no caller gets an identity that the next
            // start could not load.
            keychain_.set(key->dataRepresentation(), kEnclaveAccount);
            return over(std::move(key));
        }
    }
    auto key = platform::P256PrivateKey::generate();
    auto raw = key.rawRepresentation();
    try {
        keychain_.set(raw, kSoftwareAccount);
    } catch (...) {
        // The raw scalar is overwritten on the failure path too, before the error goes on to the
        // caller.
        std::fill(raw.begin(), raw.end(), 0);
        throw;
    }
    std::fill(raw.begin(), raw.end(), 0);
    return over(std::move(key));
}

// Identities already handed out keep their own key object, so this affects later loads, not them.
void DeviceIdentity::Store::erase() {
    keychain_.delete_(kEnclaveAccount);
    keychain_.delete_(kSoftwareAccount);
}

} // namespace tandro
