#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tandro::platform {

/// The outcome of a secret-store call. 0 is success; the others are this layer's own codes.
enum class SecretStatus : std::int32_t {
    ok = 0,
    notFound = -1,    // no such item
    locked = -2,      // the store or the item is locked
    denied = -3,      // the store refused (a dismissed prompt, a policy)
    unavailable = -4, // no secret service to talk to
    failed = -5,      // anything else
};

struct SecretRead {
    SecretStatus status = SecretStatus::failed;
    std::vector<std::uint8_t> data; // the secret when status is ok
};

/// Generic-password items keyed by {service, account}, one secret blob each. Every call blocks until the
/// store answers: run them off the main thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// Makes the item hold `data`, replacing an earlier item in one step (a failure leaves the old one).
    virtual SecretStatus store(const std::string& service, const std::string& account,
                               std::span<const std::uint8_t> data) = 0;
    virtual SecretRead read(const std::string& service, const std::string& account) = 0;
    /// Deletes the item; notFound when there was none.
    virtual SecretStatus remove(const std::string& service, const std::string& account) = 0;
};

/// The Secret Service (over D-Bus, through libsecret), items in the default collection.
std::unique_ptr<SecretStore> makeLinuxSecretStore();

} // namespace tandro::platform
