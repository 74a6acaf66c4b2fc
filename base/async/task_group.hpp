#pragma once

#include "base/async/wait.hpp"

#include <deque>
#include <memory>
#include <optional>

namespace tandro::rt {

struct TaskGroupOptions {
    /// At most this many children run at once (0: no limit); the others wait their turn in order.
    size_t limit = 0;
    /// The first child that throws cancels the others and drops those not yet started.
    bool failFast = false;
};

namespace detail {

template <class T> struct GroupState : std::enable_shared_from_this<GroupState<T>> {
    std::mutex mutex;
    Executor* executor = nullptr;
    std::stop_source stop;
    TaskGroupOptions options;
    std::deque<Task<T>> queued;
    size_t running = 0;
    bool failed = false;
    std::deque<Outcome<T>> finished;
    std::shared_ptr<Wakeup> waiter;

    void start(Task<T> child);
    void childDone(Outcome<T> outcome) {
        std::optional<Task<T>> next;
        std::deque<Task<T>> dropped;
        std::shared_ptr<Wakeup> w;
        bool stopAll = false;
        {
            std::lock_guard lock(mutex);
            --running;
            if (options.failFast && outcome.failed() && !failed) {
                failed = true;
                stopAll = true;
                dropped.swap(queued);
            }
            finished.push_back(std::move(outcome));
            if (!queued.empty() && (options.limit == 0 || running < options.limit)) {
                next.emplace(std::move(queued.front()));
                queued.pop_front();
                ++running;
            }
            w = std::move(waiter);
        }
        if (stopAll) {
            stop.request_stop();
        }
        if (next) {
            start(std::move(*next));
        }
        if (w) {
            w->fire(Woke::signal);
        }
    }
};

template <class T> struct ChildDone {
    std::shared_ptr<GroupState<T>> group;
    void operator()(Outcome<T> outcome) const { group->childDone(std::move(outcome)); }
};

template <class T> void GroupState<T>::start(Task<T> child) {
    launch(runInto<T>(std::move(child), ChildDone<T>{this->shared_from_this()}), *executor, stop);
}

/// The next finished child's outcome in completion order; none when nothing is left (or at the deadline).
template <class T> class GroupNext {
public:
    GroupNext(std::shared_ptr<GroupState<T>> group, std::optional<Instant> deadline)
        : group_(std::move(group)), deadline_(deadline) {}

    bool ready() const { return false; }
    bool suspend(const Resumer& r) {
        {
            std::lock_guard lock(group_->mutex);
            if (take()) {
                return false;
            }
            if (group_->running == 0 && group_->queued.empty()) {
                return false;
            }
            wakeup_ = std::make_shared<Wakeup>(r);
            group_->waiter = wakeup_;
        }
        arm_.arm(wakeup_, r, deadline_, false);
        wakeup_->release();
        return true;
    }
    std::optional<Outcome<T>> result() {
        arm_.disarm();
        if (wakeup_) {
            std::lock_guard lock(group_->mutex);
            if (group_->waiter == wakeup_) {
                group_->waiter.reset();
            }
            take();
        }
        return std::move(got_);
    }

private:
    bool take() {
        if (group_->finished.empty()) {
            return false;
        }
        got_.emplace(std::move(group_->finished.front()));
        group_->finished.pop_front();
        return true;
    }

    std::shared_ptr<GroupState<T>> group_;
    std::optional<Instant> deadline_;
    std::optional<Outcome<T>> got_;
    std::shared_ptr<Wakeup> wakeup_;
    WaitArm arm_;
};

template <class T> class GroupValue {
public:
    explicit GroupValue(std::shared_ptr<GroupState<T>> group) : next_(std::move(group), std::nullopt) {}
    bool ready() const { return false; }
    bool suspend(const Resumer& r) { return next_.suspend(r); }
    auto result() {
        auto o = next_.result();
        if constexpr (std::is_void_v<T>) {
            if (!o) {
                return false;
            }
            o->get();
            return true;
        } else {
            if (!o) {
                return std::optional<T>();
            }
            return std::optional<T>(o->take());
        }
    }

private:
    GroupNext<T> next_;
};

template <class T> Task<void> drainGroup(std::shared_ptr<GroupState<T>> group) {
    while (true) {
        auto o = co_await GroupNext<T>(group, std::nullopt);
        if (!o) {
            break;
        }
    }
}

} // namespace detail

/// Children running side by side on the owner's executor, tied to the owner's cancellation. Results come
/// in completion order. Drain the group (next() until none, or waitAll()) before it goes: going away
/// cancels the children still running, which then end on their own.
template <class T = void> class TaskGroup {
public:
    using Options = TaskGroupOptions;

    TaskGroup() : TaskGroup(Options{}) {}
    explicit TaskGroup(Options options) {
        Executor* ex = currentExecutor();
        init(options, ex ? *ex : mainQueue());
    }
    TaskGroup(Options options, Executor& ex) { init(options, ex); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    ~TaskGroup() { cancelAll(); }

    /// Adds a child; it starts now (queued, never inline) or, at the limit, when a running one ends.
    void add(Task<T> child) {
        bool startNow = false;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->failed) {
                return;
            }
            if (state_->options.limit == 0 || state_->running < state_->options.limit) {
                ++state_->running;
                startNow = true;
            } else {
                state_->queued.push_back(std::move(child));
            }
        }
        if (startNow) {
            state_->start(std::move(child));
        }
    }

    /// co_await group.next(): the next child's value in completion order (a child's exception is rethrown);
    /// none (false for void) when every child has been read.
    detail::GroupValue<T> next() { return detail::GroupValue<T>(state_); }
    /// The raw outcome instead of the value (for combinators); at the deadline, none.
    detail::GroupNext<T> nextOutcome(std::optional<Instant> deadline = std::nullopt) {
        return detail::GroupNext<T>(state_, deadline);
    }
    /// Waits until every child has ended; their results are dropped.
    Task<void> waitAll() { return detail::drainGroup<T>(state_); }

    /// Cancels the running children and drops those not yet started.
    void cancelAll() {
        std::deque<Task<T>> dropped;
        {
            std::lock_guard lock(state_->mutex);
            dropped.swap(state_->queued);
        }
        state_->stop.request_stop();
    }

    size_t running() const {
        std::lock_guard lock(state_->mutex);
        return state_->running;
    }

private:
    void init(Options options, Executor& ex) {
        state_ = std::make_shared<detail::GroupState<T>>();
        state_->executor = &ex;
        state_->options = options;
        const std::stop_token parent = stopToken();
        if (parent.stop_possible()) {
            link_.emplace(parent, detail::RequestStop{state_->stop});
        }
    }

    std::shared_ptr<detail::GroupState<T>> state_;
    std::optional<std::stop_callback<detail::RequestStop>> link_;
};

} // namespace tandro::rt
