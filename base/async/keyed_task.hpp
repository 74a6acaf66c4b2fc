#pragma once

#include "base/async/spawn.hpp"

#include <optional>

namespace tandro::rt {

/// One task per key: update() with a different key cancels the running task and starts a new one; the same
/// key again leaves things as they are (also after the task ended). Cancels its task when it goes.
/// Debounce by starting the task with a sleep.
template <class K> class KeyedTask {
public:
    KeyedTask() = default; // runs on the main queue (resolved when a task starts)
    explicit KeyedTask(Executor& ex) : executor_(&ex) {}
    KeyedTask(const KeyedTask&) = delete;
    KeyedTask& operator=(const KeyedTask&) = delete;
    ~KeyedTask() { handle_.cancel(); }

    /// make(const K&) returns the Task<void> to run for the key. True when a new task was started.
    template <class F> bool update(K key, F&& make) {
        if (key_ && *key_ == key) {
            return false;
        }
        handle_.cancel();
        key_ = std::move(key);
        Task<void> task = make(*key_);
        handle_ = spawn(executor_ ? *executor_ : mainQueue(), std::move(task));
        return true;
    }

    /// Cancels the task and forgets the key (the next update() starts afresh).
    void reset() {
        handle_.cancel();
        handle_ = {};
        key_.reset();
    }

    const std::optional<K>& key() const { return key_; }
    const TaskHandle<void>& handle() const { return handle_; }

private:
    Executor* executor_ = nullptr;
    std::optional<K> key_;
    TaskHandle<void> handle_;
};

} // namespace tandro::rt
