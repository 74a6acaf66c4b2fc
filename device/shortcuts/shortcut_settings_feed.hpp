#pragma once

#include "base/async/async_stream.hpp"
#include "device/shortcuts/shortcut_settings.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tandro::device {

/// Where the resolved shortcut settings are published to the keyboard watchers. Main thread only; the
/// composition root makes the one the app shares (make further independent feeds the same way).
class ShortcutSettingsFeed : public std::enable_shared_from_this<ShortcutSettingsFeed> {
public:
    using Handler = std::function<void(const ShortcutSettings&)>;

    /// Ends a subscription: the first cancel() (or the last reference going) schedules the handler's removal
    /// on the main queue. May be called from any thread.
    class Subscription {
    public:
        explicit Subscription(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}
        ~Subscription() { cancel(); }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void cancel();

    private:
        std::mutex mutex_;
        std::function<void()> onCancel_;
    };

    static std::shared_ptr<ShortcutSettingsFeed> make();

    const ShortcutSettings& current() const { return current_; }
    /// Nothing happens for settings equal to `current`; otherwise `current` changes first, then every handler
    /// registered when delivery starts is called once.
    void publish(const ShortcutSettings& settings);
    /// Calls the handler at once with `current`, then with every change.
    std::shared_ptr<Subscription> subscribe(Handler handler);
    /// `current` first, then every change; ending the stream ends the subscription. Never finishes by itself.
    rt::AsyncStream<ShortcutSettings> values();
    /// How many handlers are registered (diagnostics and tests).
    std::size_t subscriberCount() const { return subscribers_.size(); }

private:
    ShortcutSettingsFeed() = default;
    std::uint64_t add(Handler handler);
    std::shared_ptr<Subscription> subscriptionFor(std::uint64_t id);

    ShortcutSettings current_ = ShortcutSettings::initial();
    std::map<std::uint64_t, Handler> subscribers_;
    std::uint64_t nextId_ = 1;
};

} // namespace tandro::device
