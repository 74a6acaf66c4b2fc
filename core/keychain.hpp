#pragma once

#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"
#include "base/observe/prop.hpp"
#include "core/error.hpp"
#include "platform/keychain/secret_store.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

namespace rt {
class SerialQueue;
}
struct KitBrand;
class AppInfo;

/// A keychain write that failed, with the store's status code.
class KeychainError : public Error {
public:
    explicit KeychainError(std::int32_t status);
    std::int32_t status;
};

/// Secrets of the product's keychain service, one blob per account key. Calls block until the store answers:
/// make them off the main thread (on the main thread the blocking calls are refused: set throws
/// KeychainError, the reads find nothing and delete_ deletes nothing, after a fault entry in the log).
class Keychain {
public:
    using Bytes = tandro::Bytes;

    /// The service of the items: the brand's keychain service, followed by ".voicetest" when the
    /// application's identifier ends with ".voicetest", so that a voice-test build keeps its items apart.
    static std::string serviceFor(const KitBrand& brand, std::string_view bundleIdentifier);
    /// `serviceFor` of the brand in force and this build's identifier, decided once.
    static const std::string& appService();

    /// The `OffMain` calls run on `queue`, the composition root's keychain queue shared with everything else
    /// that waits on the keychain; none (tests) makes the keychain's own on first use.
    Keychain(std::shared_ptr<platform::SecretStore> store, std::string service,
             std::shared_ptr<rt::SerialQueue> queue = nullptr);

    const std::string& service() const { return service_; }
    /// The access group meant for shared items; never applied to any item.
    const std::optional<std::string>& sharedGroup() const { return sharedGroup_; }

    /// Makes the item of `key` hold `data`, replacing an earlier item in one step: a failed write keeps the
    /// earlier item. Throws KeychainError.
    void set(std::span<const std::uint8_t> data, const std::string& key);
    /// The item's data, or none on any failure (no item, locked, refused).
    std::optional<Bytes> get(const std::string& key) const;
    /// True when the store deleted the item.
    bool delete_(const std::string& key);

    /// The read behind `get`, telling "no item" (notFound) from "could not read" (any other failure).
    platform::SecretRead lookup(const std::string& key) const;

    /// The same operations for code on the main thread: they run one after another on the keychain's queue
    /// (shared by copies of this keychain), and the caller waits without blocking.
    rt::Task<void> setOffMain(Bytes data, std::string key) const;
    rt::Task<std::optional<Bytes>> getOffMain(std::string key) const;
    rt::Task<bool> deleteOffMain(std::string key) const;
    /// Runs `work` (which may make the blocking calls) on the keychain's own queue, after what is queued.
    rt::Task<void> runOffMain(std::function<void()> work) const;

    /// True while one of those calls, awaited on the main queue, has waited longer than the store answers
    /// by itself: the desktop's keyring is then asking the person (to unlock it, or to make one). Shared by
    /// copies; main thread, observed.
    const rt::Prop<bool>& waitingForPerson() const;

private:
    struct Queue;

    std::shared_ptr<platform::SecretStore> store_;
    std::shared_ptr<Queue> queue_;
    std::string service_;
    std::optional<std::string> sharedGroup_;
};

} // namespace tandro
