/*
 * Keeps the latest resolved settings and passes each change on to the registered handlers.
 * Callbacks and streams share one handler map, and both end through a Subscription, whose
 * cancellation posts the removal to the main queue, where the map is used.
 */
#include "device/shortcuts/shortcut_settings_feed.hpp"

#include "base/async/executor.hpp"

#include <vector>

namespace tandro::device {

void ShortcutSettingsFeed::Subscription::cancel() {
    std::function<void()> run;
    {
        std::lock_guard lock(mutex_);
        // Taking the callback out under the lock lets only one of several concurrent cancels run
        // it, and running it after the block keeps the mutex free meanwhile.
        run = std::exchange(onCancel_, nullptr);
    }
    if (run) {
        run();
    }
}

std::shared_ptr<ShortcutSettingsFeed> ShortcutSettingsFeed::make() {
    return std::shared_ptr<ShortcutSettingsFeed>(new ShortcutSettingsFeed());
}

void ShortcutSettingsFeed::publish(const ShortcutSettings& settings) {
    if (settings == current_) {
        return;
    }
    current_ = settings;
    // Handlers are copied first because one of them may subscribe and change the map during
    // delivery.
    std::vector<Handler> handlers;
    handlers.reserve(subscribers_.size());
    for (const auto& [id, handler] : subscribers_) {
        handlers.push_back(handler);
    }
    for (const auto& handler : handlers) {
        handler(current_);
    }
}

std::uint64_t ShortcutSettingsFeed::add(Handler handler) {
    const auto id = nextId_++;
    subscribers_.emplace(id, std::move(handler));
    return id;
}

std::shared_ptr<ShortcutSettingsFeed::Subscription> ShortcutSettingsFeed::subscriptionFor(std::uint64_t id) {
    // The weak pointer keeps a subscription from prolonging the feed's life; if the feed is gone,
    // the posted task does nothing.
    std::weak_ptr<ShortcutSettingsFeed> weak = weak_from_this();
    return std::make_shared<Subscription>([weak, id] {
        rt::mainQueue().post([weak, id] {
            if (const auto feed = weak.lock()) {
                feed->subscribers_.erase(id);
            }
        });
    });
}

std::shared_ptr<ShortcutSettingsFeed::Subscription> ShortcutSettingsFeed::subscribe(Handler handler) {
    // Registered before its first call, so a change published from within that call reaches it
    // too.
    const auto id = add(handler);
    handler(current_);
    return subscriptionFor(id);
}

rt::AsyncStream<ShortcutSettings> ShortcutSettingsFeed::values() {
    auto [stream, out] = rt::AsyncStream<ShortcutSettings>::make();
    // The handler holds the producer, so the stream never finishes by itself; the consumer ending it removes
    // the handler.
    const auto id = add([out = out](const ShortcutSettings& settings) { out.yield(settings); });
    out.yield(current_);
    out.onTermination([subscription = subscriptionFor(id)] { subscription->cancel(); });
    return std::move(stream);
}

} // namespace tandro::device
