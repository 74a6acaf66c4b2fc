#pragma once

#include "base/async/wait.hpp"

#include <memory>

namespace tandro::rt {

namespace detail {

template <class T> struct SpawnState : SharedOutcome<T> { std::stop_source stop; };

template <class T> struct SetOutcome {
    std::shared_ptr<SharedOutcome<T>> out;
    void operator()(Outcome<T> outcome) const { out->set(std::move(outcome)); }
};

/// Runs a task to its end and hands its outcome over.
template <class T> Task<void> drive(Task<T> task, std::shared_ptr<SharedOutcome<T>> out) {
    return runInto<T>(std::move(task), SetOutcome<T>{std::move(out)});
}

} // namespace detail

/// The handle of a spawned task. Copies share the task; dropping every handle does not cancel it.
template <class T = void> class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::SpawnState<T>> state) : state_(std::move(state)) {}

    /// Asks the task to stop (cooperatively: its sleeps and waits wake up, rt::cancelled() turns true).
    void cancel() const {
        if (state_) {
            state_->stop.request_stop();
        }
    }
    bool cancelRequested() const { return state_ && state_->stop.stop_requested(); }
    bool done() const { return state_ && state_->done(); }
    explicit operator bool() const { return static_cast<bool>(state_); }
    bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

    /// co_await handle.join(): the task's value, or its exception rethrown. The joiner's own cancellation
    /// does not cut the wait short. A move-only value can be joined once.
    detail::AwaitValue<T> join() const { return detail::AwaitValue<T>(state_); }
    /// co_await handle.waitUntil(deadline, onCancel): why the wait ended (signal, deadline, cancelled);
    /// the value is then read with join().
    detail::AwaitOutcome<T> waitUntil(std::optional<Instant> deadline, bool onCancel) const {
        return detail::AwaitOutcome<T>(state_, deadline, onCancel);
    }

private:
    std::shared_ptr<detail::SpawnState<T>> state_;
};

/// Starts a task on `ex`. It is queued (never runs inline) and does not inherit the caller's cancellation.
template <class T> TaskHandle<T> spawn(Executor& ex, Task<T> task) {
    auto state = std::make_shared<detail::SpawnState<T>>();
    std::stop_source stop = state->stop;
    detail::launch(detail::drive<T>(std::move(task), state), ex, std::move(stop));
    return TaskHandle<T>(std::move(state));
}

/// Starts a task on the running task's executor (the main queue outside a task).
template <class T> TaskHandle<T> spawn(Task<T> task) {
    Executor* ex = currentExecutor();
    return spawn(ex ? *ex : mainQueue(), std::move(task));
}

/// A task that lives as long as this object: it is cancelled when the object goes (for view lifetimes).
class ScopedTask {
public:
    ScopedTask() = default;
    ScopedTask(Executor& ex, Task<void> task) : handle_(spawn(ex, std::move(task))) {}
    explicit ScopedTask(Task<void> task) : handle_(spawn(std::move(task))) {}
    ScopedTask(ScopedTask&&) noexcept = default;
    ScopedTask& operator=(ScopedTask&& other) noexcept {
        if (this != &other) {
            cancel();
            handle_ = std::move(other.handle_);
            other.handle_ = {};
        }
        return *this;
    }
    ~ScopedTask() { cancel(); }

    void cancel() const { handle_.cancel(); }
    bool done() const { return handle_.done(); }
    const TaskHandle<void>& handle() const { return handle_; }

private:
    TaskHandle<void> handle_;
};

} // namespace tandro::rt
