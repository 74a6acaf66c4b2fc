#pragma once

#include <functional>
#include <mutex>

namespace tandro::device {

/// The handle of a subscription to a shared watcher: `cancel` (or dropping the handle) ends it, once.
class AudioProcessSubscription {
public:
    explicit AudioProcessSubscription(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}
    ~AudioProcessSubscription() { cancel(); }
    AudioProcessSubscription(const AudioProcessSubscription&) = delete;
    AudioProcessSubscription& operator=(const AudioProcessSubscription&) = delete;

    /// Any thread; only the first call runs the cancel action.
    void cancel() {
        std::function<void()> taken;
        {
            std::lock_guard lock(lock_);
            taken.swap(onCancel_);
        }
        if (taken) {
            taken();
        }
    }

private:
    std::mutex lock_;
    std::function<void()> onCancel_;
};

} // namespace tandro::device
