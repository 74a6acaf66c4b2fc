#pragma once

#include "platform/hotkey/key_capture.hpp"

namespace tandro::platform::hotkey {

/// Types keys the test sends while a capture runs.
class FakeKeyCapture final : public KeyCapture {
public:
    std::optional<Handlers> running;
    int starts = 0, stops = 0;

    void start(Handlers handlers) override {
        ++starts;
        running = std::move(handlers);
    }
    void stop() override {
        ++stops;
        running.reset();
    }
    /// False when nothing captures (the key would reach the application).
    bool key(std::int64_t code, std::int64_t modifiers = 0) {
        if (!running)
            return false;
        running->key(code, modifiers);
        return true;
    }
    bool flags(std::int64_t modifiers) {
        if (!running)
            return false;
        running->flags(modifiers);
        return true;
    }
    /// The held modifiers went up unseen: another program took the key typed with them.
    bool lost(std::int64_t modifiers) {
        if (!running || !running->lost)
            return false;
        running->lost(modifiers);
        return true;
    }
};

} // namespace tandro::platform::hotkey
