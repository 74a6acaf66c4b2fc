/*
 * An in-memory monitor list for tests, handed out and replaced under one mutex.
 */
#pragma once

#include "platform/screen/displays.hpp"

#include <mutex>

namespace tandro::platform::screen {

/// Monitors that the test sets.
class FakeDisplays : public Displays {
public:
    explicit FakeDisplays(std::vector<Display> displays = {{"screen", 0, 0, 1512, 982, true, 1.0}})
        : displays_(std::move(displays)) {}

    std::vector<Display> all() override {
        std::lock_guard lock(mutex_);
        // Counts calls of all(), including those made through main().
        ++reads;
        return displays_;
    }
    // Replaces the whole list; copies already handed out keep the old monitors.
    void set(std::vector<Display> displays) {
        std::lock_guard lock(mutex_);
        displays_ = std::move(displays);
    }

    int reads = 0;

private:
    std::mutex mutex_;
    std::vector<Display> displays_;
};

} // namespace tandro::platform::screen
