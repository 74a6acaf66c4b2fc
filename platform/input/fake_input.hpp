/*
 * Replaces desktop presence, raw input and synthetic input with in-memory versions that a test
 * drives and inspects. Presence answers come from atomics the test sets, fed events go straight to
 * the handler given at start, and posted events become text lines to read back. The watch and the
 * recorder each guard their handler or list with a mutex and release it before calling out, so a
 * callback may call the same object again without deadlock.
 */
#pragma once

#include "platform/input/desktop_presence.hpp"
#include "platform/input/raw_input.hpp"
#include "platform/input/synthetic_input.hpp"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tandro::platform::input {

/// Presence the test sets.
class FakeDesktopPresence final : public DesktopPresence {
public:
    // Atomic, so a test may change the answers while another thread asks. By default the owner has
    // been idle for 100 seconds, with the screen unlocked and no keyboard grab.
    std::atomic<double> idle{100};
    std::atomic<bool> locked{false};
    std::atomic<bool> secure{false};
    // Goes up with each idle query, so a test can check that the time was asked for again.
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
    // Makes start() fail before it stores or counts anything, so a handler from an earlier start
    // stays in place.
    bool refuse = false;
    // Both counts change under the mutex but are plain ints: read them while no other thread
    // starts or stops the watch. A stop counts even when nothing was running.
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
        // Works on a copy, so a feed that has already taken it still runs the old handler after
        // stop() returns.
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

/// Records what would be posted, one line per event: "move 10,20", "down left", "up wheelUp",
/// "key 0xff0d down", "text ab".
class FakeSyntheticInput final : public SyntheticInput {
public:
    bool available() override { return true; }
    void moveTo(double x, double y) override { add("move " + number(x) + "," + number(y)); }
    void button(Button which, bool down) override { add(std::string(down ? "down " : "up ") + name(which)); }
    void key(std::uint32_t keysym, bool down) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(keysym));
        add(std::string("key ") + hex + (down ? " down" : " up"));
    }
    void text(std::u32string_view characters) override {
        std::string out;
        // Each code point gives one character, with '?' for those outside ASCII, so the recorded
        // length matches the text's.
        for (char32_t c : characters)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        add("text " + out);
    }

    /// Called after each event is recorded (set before posting starts).
    std::function<void(const std::string&)> onEvent;

    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

    static const char* name(Button which) {
        switch (which) {
        case Button::left:
            return "left";
        case Button::right:
            return "right";
        case Button::middle:
            return "middle";
        case Button::wheelUp:
            return "wheelUp";
        case Button::wheelDown:
            return "wheelDown";
        case Button::wheelLeft:
            return "wheelLeft";
        case Button::wheelRight:
            return "wheelRight";
        }
        return "?";
    }

private:
    static std::string number(double v) {
        char out[32];
        // Six significant digits without trailing zeros: 10.0 is recorded as 10, and 1234.5678 as
        // 1234.57.
        std::snprintf(out, sizeof out, "%g", v);
        return out;
    }
    // The event is stored before the hook runs, so a hook that calls events() finds it there. When
    // several threads post, hooks may run in another order than the list shows.
    void add(std::string event) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            hook = onEvent;
        }
        if (hook)
            hook(event);
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
};

} // namespace tandro::platform::input
