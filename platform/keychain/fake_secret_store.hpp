/*
 * Keeps secrets in a map guarded by one mutex, so a test can call the store from several threads
 * while it reads the counters or changes the switches. Each operation first looks at its own
 * failure switch; a set status is returned before the map is touched. Items saved earlier
 * therefore survive a simulated failure and are readable again once the switch is cleared.
 */
#pragma once

#include "platform/keychain/secret_store.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace tandro::platform {

/// An in-memory secret store for tests, with switches for the failures a real store can give.
class FakeSecretStore final : public SecretStore {
public:
    SecretStatus store(const std::string& service, const std::string& account,
                       std::span<const std::uint8_t> data) override {
        std::lock_guard lock(mutex_);
        // Counted before the switch is looked at, so refused attempts count too: one failed and
        // one good store give 2.
        ++stores_;
        if (storeFailure_) {
            return *storeFailure_;
        }
        items_[{service, account}] = std::vector<std::uint8_t>(data.begin(), data.end());
        return SecretStatus::ok;
    }

    SecretRead read(const std::string& service, const std::string& account) override {
        std::lock_guard lock(mutex_);
        ++reads_;
        if (readFailure_) {
            return {*readFailure_, {}};
        }
        auto it = items_.find({service, account});
        if (it == items_.end()) {
            return {SecretStatus::notFound, {}};
        }
        return {SecretStatus::ok, it->second};
    }

    SecretStatus remove(const std::string& service, const std::string& account) override {
        std::lock_guard lock(mutex_);
        if (removeFailure_) {
            return *removeFailure_;
        }
        return items_.erase({service, account}) > 0 ? SecretStatus::ok : SecretStatus::notFound;
    }

    /// Every store answers this status (and changes nothing) until cleared with none.
    void failStores(std::optional<SecretStatus> status) {
        std::lock_guard lock(mutex_);
        storeFailure_ = status;
    }
    /// Every read answers this status until cleared with none.
    void failReads(std::optional<SecretStatus> status) {
        std::lock_guard lock(mutex_);
        readFailure_ = status;
    }
    // While set, removals leave their items in place and itemCount() stays the same.
    void failRemoves(std::optional<SecretStatus> status) {
        std::lock_guard lock(mutex_);
        removeFailure_ = status;
    }

    std::size_t itemCount() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    int storeCount() const {
        std::lock_guard lock(mutex_);
        return stores_;
    }
    int readCount() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    // Mutable so that the const counters can lock it.
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> items_;
    // Empty means normal work, which differs from holding ok: with ok set, store() answers success
    // but saves nothing.
    std::optional<SecretStatus> storeFailure_;
    std::optional<SecretStatus> readFailure_;
    std::optional<SecretStatus> removeFailure_;
    int stores_ = 0;
    int reads_ = 0;
};

} // namespace tandro::platform
