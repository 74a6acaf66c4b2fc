/*
 * Feeds modifier, key, chord and pointer events to the gesture machine and turns its Schedule
 * outputs into one executor timer. An event's output goes through handle, which either arms the
 * timer or passes a result to the sink. When the timer fires, the tick's output goes through
 * handle again, so one tick can ask for another.
 */
#include "device/shortcuts/hold_gesture_runner.hpp"

#include "base/async/clock.hpp"

namespace tandro::device {

HoldGestureRunner::HoldGestureRunner(rt::Executor& executor, HoldGesture gesture, Sink sink)
    : executor_(executor), gesture_(std::move(gesture)), sink_(std::move(sink)),
      self_(std::make_shared<HoldGestureRunner*>(this)) {}

HoldGestureRunner::~HoldGestureRunner() {
    dropTimer();
    *self_ = nullptr;
}

double HoldGestureRunner::now() {
    return rt::toSecs(rt::clock().now().time_since_epoch());
}

void HoldGestureRunner::modifiers(HeldModifiers held) {
    handle(gesture_.modifiers(held, now()));
}
void HoldGestureRunner::key(bool escape) {
    handle(gesture_.key(escape));
}
void HoldGestureRunner::chord() {
    handle(gesture_.chord());
}
void HoldGestureRunner::pointer() {
    handle(gesture_.pointer());
}

void HoldGestureRunner::replace(HoldGesture gesture) {
    dropTimer();
    gesture_ = std::move(gesture);
}

void HoldGestureRunner::dropTimer() {
    if (timer_) {
        executor_.cancel(*timer_);
        timer_.reset();
    }
}

void HoldGestureRunner::handle(const HoldGesture::Output& output) {
    if (const auto* schedule = std::get_if<HoldGesture::Output::Schedule>(&output.value)) {
        dropTimer();
        const rt::Instant when{rt::secs(schedule->at)};
        // The callback shares a cell that the destructor nulls, so one that runs after destruction
        // returns before it touches the runner.
        std::weak_ptr<HoldGestureRunner*> weak = self_;
        timer_ = executor_.at(when, [weak] {
            const auto self = weak.lock();
            if (!self || *self == nullptr) {
                return;
            }
            HoldGestureRunner& runner = **self;
            runner.timer_.reset();
            runner.handle(runner.gesture_.tick(now()));
        });
        return;
    }
    // A pending timer stays armed on this path, so its tick can still reach the gesture later.
    if (output != HoldGesture::Output::none()) {
        sink_(output);
    }
}

} // namespace tandro::device
