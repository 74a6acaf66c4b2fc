#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/cards/card_types.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"

#include <algorithm>
#include <functional>
#include <memory>

namespace tandro {

/// Whoever sets `done` first delivers the result; the other side then does nothing. Main queue only.
struct DeadlineOnce {
    bool done = false;
};

namespace deadline_detail {

/// A kit answer that came after its deadline is dropped but written to the log at error level, with the
/// payment intent or refund it names, so that a charge the person was told did not happen can be found.
void noteLate(const CardResult& result);
void noteLate(const RefundResult& result);
void noteLateConnect();
template <class T> void noteLate(const T&) {
    noteLateConnect();
}

/// The watcher's step: fine for short deadlines, else four wakes a second.
inline rt::Duration step(double idle) {
    return idle < 2 ? rt::secs(0.02) : rt::secs(0.25);
}

template <class T>
rt::Task<void> work(std::function<rt::Task<T>()> call, std::shared_ptr<DeadlineOnce> once,
                    rt::OneShot<T> shot) {
    // Its failure, a cancellation included, is the caller's to hear.
    auto running = app::ended(call());
    auto outcome = co_await std::move(running);
    if (once->done) {
        if (outcome.value) {
            noteLate(*outcome.value);
        }
        co_return;
    }
    once->done = true;
    if (outcome.value) {
        shot.resolve(std::move(*outcome.value));
    } else {
        shot.fail(outcome.failure);
    }
}

template <class T>
rt::Task<void> watch(double idle, std::function<rt::Instant()> activity, std::function<void()> onTimeout,
                     T timedOut, std::shared_ptr<DeadlineOnce> once, rt::OneShot<T> shot,
                     rt::TaskHandle<void> worker, rt::Instant start) {
    const rt::Duration each = step(idle);
    const rt::Duration limit = rt::secs(idle);
    while (!once->done) {
        (void)co_await rt::sleepFor(each);
        if (once->done) {
            co_return;
        }
        // Only the runtime's teardown cancels the watcher (nobody keeps its handle).
        if (rt::cancelled()) {
            co_return;
        }
        rt::Instant last = start;
        if (activity) {
            last = std::max(last, activity());
        }
        const rt::Instant now = rt::clock().now();
        if (now >= last && now - last >= limit) {
            once->done = true;
            if (onTimeout) {
                onTimeout();
            }
            worker.cancel();
            shot.resolve(std::move(timedOut));
            co_return;
        }
    }
}

} // namespace deadline_detail

/// The last activity of a call that reports none: the distant past, so the idle time counts from the start.
inline rt::Instant noActivity() {
    return rt::Instant::min();
}

/// Runs a kit call under an idle deadline measured from the later of the start and `activity()` on the
/// monotonic clock (a wall-clock jump neither fires it early nor holds it off), and gives exactly one
/// result: the call's, or `timedOut` after running `onTimeout` once and cancelling the call. An empty
/// `activity` counts from the start. Main queue.
template <class T>
rt::Task<T> withReaderDeadline(double idle, std::function<rt::Instant()> activity,
                               std::function<void()> onTimeout, T timedOut,
                               std::function<rt::Task<T>()> call) {
    auto once = std::make_shared<DeadlineOnce>();
    const rt::Instant start = rt::clock().now();
    rt::OneShot<T> shot;
    const rt::TaskHandle<void> worker =
        rt::spawn(rt::mainQueue(), deadline_detail::work<T>(std::move(call), once, shot));
    rt::spawn(rt::mainQueue(), deadline_detail::watch<T>(idle, std::move(activity), std::move(onTimeout),
                                                         std::move(timedOut), once, shot, worker, start));
    co_return co_await shot.wait();
}

} // namespace tandro
