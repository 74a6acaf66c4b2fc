#pragma once

#include "base/async/task.hpp"

#include <functional>
#include <memory>

namespace tandro::rt {

namespace detail {

template <class T> Task<T> keepingWhile(std::unique_ptr<const std::function<Task<T>()>> make, Task<T> task) {
    // `make` is held by the frame, never read.
    static_cast<void>(make);
    // A local, so the task's frame goes before the closure it may point into.
    Task<T> running = std::move(task);
    co_return co_await std::move(running);
}

} // namespace detail

/// The task `make` makes, holding a copy of `make` for as long as the task runs. A closure that is itself a
/// coroutine keeps its captures in the closure, not in the coroutine's frame; whoever stores a closure and
/// starts its task later may drop the closure (a view built anew, a button replaced) while the task still
/// runs. `make` is called at once; the task runs where and as it is awaited or spawned.
template <class T> Task<T> taskOwning(const std::function<Task<T>()>& make) {
    auto held = std::make_unique<const std::function<Task<T>()>>(make);
    Task<T> task = (*held)();
    return detail::keepingWhile<T>(std::move(held), std::move(task));
}

} // namespace tandro::rt
