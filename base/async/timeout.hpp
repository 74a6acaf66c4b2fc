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
