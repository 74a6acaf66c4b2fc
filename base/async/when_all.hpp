/*
 * Runs a list of tasks in one group and tags each result with its input position, because outcomes
 * arrive in the order the tasks end. The collecting loop drains the group even after a failure.
 * Only then does it rethrow or hand back the values.
 */
#pragma once

#include "base/async/task_group.hpp"

#include <vector>

namespace tandro::rt {

namespace detail {
template <class T> struct Tagged {
    size_t index;
    ValueOr<T> value;
};

template <class T> Task<Tagged<T>> tagged(Task<T> task, size_t index) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        co_return Tagged<T>{index, Unit{}};
    } else {
        T value = co_await std::move(task);
        co_return Tagged<T>{index, std::move(value)};
    }
}

template <class T> using AllOf = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
} // namespace detail

/// Runs every task side by side and gives their values in the order given. The first exception cancels the
/// others; it is rethrown once all have ended.
template <class T> Task<detail::AllOf<T>> whenAll(std::vector<Task<T>> tasks) {
    TaskGroup<detail::Tagged<T>> group(TaskGroupOptions{0, true});
    const size_t count = tasks.size();
    for (size_t i = 0; i < count; ++i) {
        group.add(detail::tagged<T>(std::move(tasks[i]), i));
    }
    // Optional slots need no default constructor of T and can be filled in any order: if task 2
    // ends first, slots[2] is set while 0 and 1 stay empty.
    std::vector<std::optional<detail::ValueOr<T>>> slots(count);
    std::exception_ptr error;
    while (true) {
        auto o = co_await group.nextOutcome();
        if (!o) {
            break;
        }
        if (o->failed()) {
            // Later failures, such as those of tasks that were cancelled, must not replace the
            // first.
            if (!error) {
                error = o->error();
            }
            continue;
        }
        detail::Tagged<T> t = o->take();
        slots[t.index].emplace(std::move(t.value));
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        std::vector<T> values;
        values.reserve(count);
        for (auto& slot : slots) {
            // With no error every slot has been filled, so the dereference is valid.
            values.push_back(std::move(*slot));
        }
        co_return values;
    }
}

} // namespace tandro::rt
