#include "core/keychain.hpp"

#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "core/off_main.hpp"

#include "base/async/clock.hpp"
#include "base/async/one_shot.hpp"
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

namespace {

// Keychain calls wait as long as the store takes, a prompt may be up. A store answers within this by
// itself; a call still waiting after it waits for the person.
const rt::Duration kPersonPause = std::chrono::milliseconds(700);

} // namespace

// The root's queue, or one made on first use, so that a keychain built before a test world still runs its
// queue inside it.
struct Keychain::Queue {
    std::once_flag once;
    std::shared_ptr<rt::SerialQueue> queue;
    rt::Prop<bool> waiting{false};
    int waits = 0; // main thread

    rt::SerialQueue& get() {
        std::call_once(once, [this] {
            if (!queue) {
                queue = std::make_shared<rt::SerialQueue>(KitBrand::current().id + ".keychain");
            }
        });
        return *queue;
    }

    // Counts a main-queue wait past the pause for as long as it lasts.
    struct Waiting {
        Queue& queue;
        explicit Waiting(Queue& q) : queue(q) { queue.waiting = ++queue.waits > 0; }
        ~Waiting() { queue.waiting = --queue.waits > 0; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    // Runs `work` on the queue after what is queued there. The caller's cancellation ends the wait at once
    // (work still runs to its end, and its result wakes no one); a main-queue wait that outlasts the pause
    // shows in `waiting`.
    template <class F>
    static auto call(std::shared_ptr<Queue> self, F work) -> rt::Task<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        const rt::OneShot<R> done;
        self->get().send([done, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    done.resolve();
                } else {
                    done.resolve(work());
                }
            } catch (...) {
                done.fail(std::current_exception());
            }
        });
        auto why = co_await done.waitUntil(rt::after(rt::clock().now(), kPersonPause), true);
        if (why == rt::detail::Woke::deadline) {
            std::optional<Waiting> shown;
            if (rt::mainQueue().isCurrent()) {
                shown.emplace(*self);
            }
            why = co_await done.waitUntil(std::nullopt, true);
        }
        if (why == rt::detail::Woke::cancelled) {
            throw rt::Cancelled{};
        }
        if constexpr (std::is_void_v<R>) {
            co_await done.wait();
        } else {
            co_return co_await done.wait();
        }
    }
};

Keychain::Keychain(std::shared_ptr<platform::SecretStore> store, std::string service,
                   std::shared_ptr<rt::SerialQueue> queue)
    : store_(std::move(store)), queue_(std::make_shared<Queue>()), service_(std::move(service)) {
    queue_->queue = std::move(queue);
}

rt::Task<void> Keychain::setOffMain(Bytes data, std::string key) const {
    return Queue::call(queue_, [keychain = *this, data = std::move(data), key = std::move(key)]() mutable {
        keychain.set(data, key);
    });
}

rt::Task<std::optional<Bytes>> Keychain::getOffMain(std::string key) const {
    return Queue::call(queue_, [keychain = *this, key = std::move(key)] { return keychain.get(key); });
}

rt::Task<bool> Keychain::deleteOffMain(std::string key) const {
    return Queue::call(queue_,
                       [keychain = *this, key = std::move(key)]() mutable { return keychain.delete_(key); });
}

rt::Task<void> Keychain::runOffMain(std::function<void()> work) const {
    return Queue::call(queue_, std::move(work));
}

const rt::Prop<bool>& Keychain::waitingForPerson() const {
    return queue_->waiting;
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
