#pragma once

#include "platform/audio/output_probe.hpp"

#include <atomic>

namespace tandro::platform {

/// An output probe for tests: answers what the test set.
class FakeOutputProbe final : public OutputProbe {
public:
    explicit FakeOutputProbe(bool inUse = false) : inUse_(inUse) {}
    bool outputInUse() override { return inUse_.load(); }
    void setInUse(bool inUse) { inUse_.store(inUse); }

private:
    std::atomic<bool> inUse_;
};

} // namespace tandro::platform
