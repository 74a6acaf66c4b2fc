#include "core/keychain.hpp"

#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "core/off_main.hpp"

#include "base/async/serial_queue.hpp"

#include <mutex>

namespace tandro {

KeychainError::KeychainError(std::int32_t status)
    : Error("Keychain error " + std::to_string(status)), status(status) {}

std::string Keychain::serviceFor(const KitBrand& brand, std::string_view bundleIdentifier) {
    if (bundleIdentifier.ends_with(".voicetest")) {
        return brand.keychainService + ".voicetest";
    }
    return brand.keychainService;
}

const std::string& Keychain::appService() {
    static const std::string service =
        serviceFor(KitBrand::current(), AppInfo::main().string(AppInfo::CFBundleIdentifier).value_or(""));
    return service;
}

// The root's queue, or one made on first use, so that a keychain built before a test world still runs its
// queue inside it.
struct Keychain::Queue {
    std::once_flag once;
    std::shared_ptr<rt::SerialQueue> queue;

    rt::SerialQueue& get() {
        std::call_once(once, [this] {
            if (!queue) {
                queue = std::make_shared<rt::SerialQueue>(KitBrand::current().id + ".keychain");
            }
        });
        return *queue;
    }
};

namespace {

// Keychain calls wait as long as the store takes: a prompt may be up.
const rt::Duration kNoLimit = rt::Duration::max();

// (The work is bound to a local before the wait: g++ 12 mishandles temporaries inside a co_await.)
rt::Task<void> setOn(rt::SerialQueue* queue, Keychain keychain, Bytes data, std::string key) {
    auto work = [keychain, data = std::move(data), key = std::move(key)]() mutable {
        keychain.set(data, key);
    };
    co_await queue->run(kNoLimit, std::move(work));
}

rt::Task<std::optional<Bytes>> getOn(rt::SerialQueue* queue, Keychain keychain, std::string key) {
    auto work = [keychain, key = std::move(key)] { return keychain.get(key); };
    auto read = co_await queue->run(kNoLimit, std::move(work));
    co_return read ? std::move(*read) : std::nullopt;
}

rt::Task<void> runOn(rt::SerialQueue* queue, std::function<void()> work) {
    co_await queue->run(kNoLimit, std::move(work));
}

rt::Task<bool> deleteOn(rt::SerialQueue* queue, Keychain keychain, std::string key) {
    auto work = [keychain, key = std::move(key)]() mutable { return keychain.delete_(key); };
    auto deleted = co_await queue->run(kNoLimit, std::move(work));
    co_return deleted.value_or(false);
}

} // namespace

Keychain::Keychain(std::shared_ptr<platform::SecretStore> store, std::string service,
                   std::shared_ptr<rt::SerialQueue> queue)
    : store_(std::move(store)), queue_(std::make_shared<Queue>()), service_(std::move(service)) {
    queue_->queue = std::move(queue);
}

rt::Task<void> Keychain::setOffMain(Bytes data, std::string key) const {
    return setOn(&queue_->get(), *this, std::move(data), std::move(key));
}

rt::Task<std::optional<Bytes>> Keychain::getOffMain(std::string key) const {
    return getOn(&queue_->get(), *this, std::move(key));
}

rt::Task<bool> Keychain::deleteOffMain(std::string key) const {
    return deleteOn(&queue_->get(), *this, std::move(key));
}

rt::Task<void> Keychain::runOffMain(std::function<void()> work) const {
    return runOn(&queue_->get(), std::move(work));
}

// The store's calls block on D-Bus (a prompt may be up): on the main thread they are refused, loudly.
void Keychain::set(std::span<const std::uint8_t> data, const std::string& key) {
    if (!OffMain::allowed("Keychain.set")) {
        throw KeychainError(static_cast<std::int32_t>(platform::SecretStatus::denied));
    }
    auto status = store_->store(service_, key, data);
    if (status != platform::SecretStatus::ok) {
        throw KeychainError(static_cast<std::int32_t>(status));
    }
}

std::optional<Keychain::Bytes> Keychain::get(const std::string& key) const {
    auto read = lookup(key);
    if (read.status != platform::SecretStatus::ok) {
        return std::nullopt;
    }
    return std::move(read.data);
}

bool Keychain::delete_(const std::string& key) {
    if (!OffMain::allowed("Keychain.delete")) {
        return false;
    }
    return store_->remove(service_, key) == platform::SecretStatus::ok;
}

platform::SecretRead Keychain::lookup(const std::string& key) const {
    if (!OffMain::allowed("Keychain.get")) {
        return {platform::SecretStatus::denied, {}};
    }
    return store_->read(service_, key);
}

} // namespace tandro
