#pragma once

#include "base/async/spawn.hpp"
#include "base/async/task_group.hpp"
#include "base/error.hpp"

namespace tandro::rt {

/// The work did not end within its limit.
class TimedOut : public tandro::Error {
public:
    explicit TimedOut(Duration limit);
    Duration limit() const { return limit_; }

private:
    Duration limit_;
};

/// Structured: runs the work as a child; at the limit asks it to stop, waits for it to end and throws
/// TimedOut. The work's own value or exception passes through when it ends in time.
template <class T> Task<T> withTimeout(Duration limit, Task<T> work) {
    const Instant deadline = after(clock().now(), limit);
    TaskGroup<T> group;
    group.add(std::move(work));
    auto o = co_await group.nextOutcome(deadline);
    if (!o) {
        group.cancelAll();
        co_await group.waitAll();
        throw TimedOut(limit);
    }
    if constexpr (std::is_void_v<T>) {
        o->take();
    } else {
        co_return o->take();
    }
}

namespace detail {
struct LimitState {
    std::stop_source stop;
    std::atomic<bool> over{false};
};
struct StopAtLimit {
    std::shared_ptr<LimitState> state;
    void operator()() const {
        state->over.store(true, std::memory_order_release);
        state->stop.request_stop();
    }
};
} // namespace detail

/// Like withTimeout, but the work runs within the calling task (no task of its own, so nothing is posted to
/// start it or to come back from it): at the limit the work is asked to stop and, once it has ended,
/// TimedOut is thrown whatever it gave. The caller's own cancellation reaches the work as well.
template <class T> Task<T> withTimeoutInline(Duration limit, Task<T> work) {
    auto state = std::make_shared<detail::LimitState>();
    Executor* ex = currentExecutor();
    const TimerId timer = ex->at(after(clock().now(), limit), detail::StopAtLimit{state});
    std::optional<std::stop_callback<detail::RequestStop>> link;
    if (const std::stop_token parent = stopToken(); parent.stop_possible()) {
        link.emplace(parent, detail::RequestStop{state->stop});
    }
    std::exception_ptr failure;
    std::optional<detail::ValueOr<T>> value;
    try {
        Task<T> bound = std::move(work).withStop(state->stop);
        if constexpr (std::is_void_v<T>) {
            co_await std::move(bound);
            value.emplace();
        } else {
            T got = co_await std::move(bound);
            value.emplace(std::move(got));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    ex->cancel(timer);
    link.reset();
    if (state->over.load(std::memory_order_acquire)) {
        throw TimedOut(limit);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*value);
    }
}

/// Unstructured: the work runs as a task of its own. At the deadline this returns at once by throwing
/// TimedOut, after asking the work to stop; whatever the work delivers later is dropped. A cancelled
/// caller likewise gets Cancelled at once.
template <class T> Task<T> withDeadlineUnstructured(Duration limit, Task<T> work) {
    const Instant deadline = after(clock().now(), limit);
    const TaskHandle<T> handle = spawn(std::move(work));
    const detail::Woke why = co_await handle.waitUntil(deadline, true);
    if (why == detail::Woke::deadline) {
        handle.cancel();
        throw TimedOut(limit);
    }
    if (why == detail::Woke::cancelled) {
        handle.cancel();
        throw Cancelled{};
    }
    if constexpr (std::is_void_v<T>) {
        co_await handle.join();
    } else {
        T value = co_await handle.join();
        co_return value;
    }
}

} // namespace tandro::rt
