#pragma once

#include "base/async/executor.hpp"
#include "device/shortcuts/hold_gesture.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace tandro::device {

/// Runs a HoldGesture on the runtime's clock: event times are read from rt::clock() and every tick the
/// gesture asks for is a timer on the given executor. Only the gesture's results reach the sink
/// (holdBegan, holdEnded, doubleTap). One thread, the executor's.
class HoldGestureRunner {
public:
    using Sink = std::function<void(const HoldGesture::Output&)>;

    HoldGestureRunner(rt::Executor& executor, HoldGesture gesture, Sink sink);
    ~HoldGestureRunner();
    HoldGestureRunner(const HoldGestureRunner&) = delete;
    HoldGestureRunner& operator=(const HoldGestureRunner&) = delete;

    /// `held` is `HoldKeyMatcher::gestureHeld` of the event's flags.
    void modifiers(HeldModifiers held);
    void key(bool escape);
    void chord();
    void pointer();
    /// New settings: the gesture starts over, any pending tick is dropped.
    void replace(HoldGesture gesture);

    const HoldGesture& gesture() const { return gesture_; }

private:
    static double now();
    void handle(const HoldGesture::Output& output);
    void dropTimer();

    rt::Executor& executor_;
    HoldGesture gesture_;
    Sink sink_;
    std::optional<rt::TimerId> timer_;
    std::shared_ptr<HoldGestureRunner*> self_;
};

} // namespace tandro::device
