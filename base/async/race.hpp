#pragma once

#include "base/async/task_group.hpp"

#include <vector>

namespace tandro::rt {

/// Runs the tasks side by side; the first to end (with a value or an exception) wins. The others are
/// cancelled and awaited before race returns, so nothing of theirs outlives the call.
template <class T> Task<T> race(std::vector<Task<T>> tasks) {
    if (tasks.empty()) {
        throw std::invalid_argument("race of no tasks");
    }
    TaskGroup<T> group;
    for (auto& task : tasks) {
        group.add(std::move(task));
    }
    auto first = co_await group.nextOutcome();
    group.cancelAll();
    co_await group.waitAll();
    if constexpr (std::is_void_v<T>) {
        first->take();
    } else {
        co_return first->take();
    }
}

template <class T> Task<T> race(Task<T> a, Task<T> b) {
    std::vector<Task<T>> tasks;
    tasks.push_back(std::move(a));
    tasks.push_back(std::move(b));
    return race<T>(std::move(tasks));
}

} // namespace tandro::rt
