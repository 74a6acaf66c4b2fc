#pragma once

#include "platform/input/desktop_presence.hpp"
#include "platform/input/raw_input.hpp"

#include <atomic>
#include <mutex>

namespace tandro::platform::input {

/// Presence the test sets.
class FakeDesktopPresence final : public DesktopPresence {
public:
    std::atomic<double> idle{100};
    std::atomic<bool> locked{false};
    std::atomic<bool> secure{false};
    std::atomic<int> idleReads{0};

    double secondsSinceInput() override {
        ++idleReads;
        return idle;
    }
    bool screenLocked() override { return locked; }
    bool secureInput() override { return secure; }
};

/// A watch the test feeds by hand.
class FakeRawInputWatch final : public RawInputWatch {
public:
    bool refuse = false;
    int starts = 0;
    int stops = 0;

    bool start(std::function<Disposition(const RawInput&)> handler) override {
        if (refuse)
            return false;
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
        ++starts;
        return true;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        handler_ = nullptr;
        ++stops;
    }
    bool running() {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(handler_);
    }
    /// The owner's input; pass when nothing watches.
    Disposition feed(const RawInput& event) {
        std::function<Disposition(const RawInput&)> handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        return handler ? handler(event) : Disposition::pass;
    }

private:
    std::mutex mutex_;
    std::function<Disposition(const RawInput&)> handler_;
};

} // namespace tandro::platform::input
