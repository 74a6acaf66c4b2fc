#pragma once

#include "base/async/spawn.hpp"

namespace tandro::rt {

/// A place for at most one current task: replace() cancels the previous one and starts the new one.
/// Going away cancels nothing (a released model's tasks end by themselves).
class TaskSlot {
public:
    TaskHandle<void> replace(Executor& ex, Task<void> task) {
        handle_.cancel();
        handle_ = spawn(ex, std::move(task));
        return handle_;
    }
    /// On the running task's executor (the main queue outside a task).
    TaskHandle<void> replace(Task<void> task) {
        Executor* ex = currentExecutor();
        return replace(ex ? *ex : mainQueue(), std::move(task));
    }

    /// Cancels the current task and empties the slot.
    void cancel() {
        handle_.cancel();
        handle_ = {};
    }

    bool empty() const { return !handle_; }
    bool running() const { return handle_ && !handle_.done(); }
    const TaskHandle<void>& handle() const { return handle_; }

private:
    TaskHandle<void> handle_;
};

} // namespace tandro::rt
