#pragma once

#include "base/async/clock.hpp"
#include "base/async/task.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

// Building blocks of the runtime's awaitables: one suspension that ends on whichever comes first of a signal,
// a deadline and a cancellation.
namespace tandro::rt::detail {

enum class Woke : int { none = 0, signal, deadline, cancelled };

/// Wakes one suspended task once. The wake is held back until the suspending side has finished arming
/// (release() is called by both: the first firing and the end of suspend()).
class Wakeup {
public:
    explicit Wakeup(Resumer r) : resumer_(std::move(r)) {}

    bool fire(Woke why) {
        int expected = 0;
        if (!reason_.compare_exchange_strong(expected, static_cast<int>(why), std::memory_order_acq_rel)) {
            return false;
        }
        release();
        return true;
    }
    void release() {
        if (gate_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            resumer_.resume();
        }
    }
    Woke reason() const { return static_cast<Woke>(reason_.load(std::memory_order_acquire)); }

private:
    Resumer resumer_;
    std::atomic<int> reason_{0};
    std::atomic<int> gate_{2};
};

struct FireOnStop {
    std::shared_ptr<Wakeup> wakeup;
    void operator()() const noexcept { wakeup->fire(Woke::cancelled); }
};

/// The deadline timer and the cancellation wake of one suspension. Lives in the awaitable.
class WaitArm {
public:
    WaitArm() = default;
    WaitArm(const WaitArm&) = delete;
    WaitArm& operator=(const WaitArm&) = delete;
    WaitArm(WaitArm&&) noexcept {} // never moved once armed
    ~WaitArm() { disarm(); }

    void arm(const std::shared_ptr<Wakeup>& w, const Resumer& r, std::optional<Instant> deadline,
             bool onCancel) {
        if (deadline) {
            executor_ = r.executor;
            timer_ = r.executor->at(*deadline, [w] { w->fire(Woke::deadline); });
        }
        if (onCancel) {
            stop_.emplace(r.token, FireOnStop{w});
        }
    }
    void disarm() {
        stop_.reset();
        if (executor_) {
            executor_->cancel(timer_);
            executor_ = nullptr;
        }
    }

private:
    Executor* executor_ = nullptr;
    TimerId timer_ = 0;
    std::optional<std::stop_callback<FireOnStop>> stop_;
};

struct Unit {
    bool operator==(const Unit&) const = default;
};
template <class T> using ValueOr = std::conditional_t<std::is_void_v<T>, Unit, T>;

/// The end of a piece of work: nothing yet, a value, or an exception.
template <class T> class Outcome {
public:
    bool has() const { return state_.index() != 0; }
    bool failed() const { return state_.index() == 2; }
    std::exception_ptr error() const { return failed() ? std::get<2>(state_) : nullptr; }
    void setValue(ValueOr<T> v) { state_.template emplace<1>(std::move(v)); }
    void setError(std::exception_ptr e) { state_.template emplace<2>(std::move(e)); }

    /// The value (copied when possible so that several waiters may read it) or the rethrown exception.
    T get() {
        if (failed()) {
            std::rethrow_exception(std::get<2>(state_));
        }
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>) {
                return std::get<1>(state_);
            } else {
                return std::move(std::get<1>(state_));
            }
        }
    }

    /// Like get(), but always moves the value out.
    T take() {
        if (failed()) {
            std::rethrow_exception(std::get<2>(state_));
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(std::get<1>(state_));
        }
    }

private:
    std::variant<std::monostate, ValueOr<T>, std::exception_ptr> state_;
};

/// A result that is set once from any thread and awaited by any number of tasks.
template <class T> class SharedOutcome {
public:
    bool set(Outcome<T> outcome) {
        std::vector<std::shared_ptr<Wakeup>> waiters;
        {
            std::lock_guard lock(mutex_);
            if (outcome_.has()) {
                return false;
            }
            outcome_ = std::move(outcome);
            at_ = clock().now();
            done_.store(true, std::memory_order_release);
            waiters.swap(waiters_);
        }
        clock().unpark(); // a thread may be parked on done()
        for (auto& w : waiters) {
            w->fire(Woke::signal);
        }
        return true;
    }
    bool done() const { return done_.load(std::memory_order_acquire); }
    const std::atomic<bool>& doneFlag() const { return done_; }
    /// When the outcome arrived (valid once done()).
    Instant at() {
        std::lock_guard lock(mutex_);
        return at_;
    }

    /// Registers a waiter; false when the outcome is already there (the waiter is then not kept).
    bool wait(const std::shared_ptr<Wakeup>& w) {
        std::lock_guard lock(mutex_);
        if (outcome_.has()) {
            return false;
        }
        waiters_.push_back(w);
        return true;
    }
    T get() {
        std::lock_guard lock(mutex_);
        return outcome_.get();
    }
    Outcome<T> outcome() {
        std::lock_guard lock(mutex_);
        return outcome_;
    }

private:
    std::mutex mutex_;
    Outcome<T> outcome_;
    Instant at_{};
    std::atomic<bool> done_{false};
    std::vector<std::shared_ptr<Wakeup>> waiters_;
};

/// Runs a task to its end and hands its outcome to sink (a callable taking Outcome<T>).
template <class T, class Sink> Task<void> runInto(Task<T> task, Sink sink) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.setValue(Unit{});
        } else {
            T value = co_await std::move(task);
            outcome.setValue(std::move(value));
        }
    } catch (...) {
        outcome.setError(std::current_exception());
    }
    sink(std::move(outcome));
}

/// Awaits a SharedOutcome, optionally also ending at a deadline or on cancellation; result() says why.
template <class T> class AwaitOutcome {
public:
    AwaitOutcome(std::shared_ptr<SharedOutcome<T>> state, std::optional<Instant> deadline, bool onCancel)
        : state_(std::move(state)), deadline_(deadline), onCancel_(onCancel) {}

    bool ready() const { return state_->done(); }
    bool suspend(const Resumer& r) {
        if (onCancel_ && r.token.stop_requested()) {
            why_ = Woke::cancelled;
            return false;
        }
        wakeup_ = std::make_shared<Wakeup>(r);
        if (!state_->wait(wakeup_)) {
            wakeup_.reset();
            return false;
        }
        arm_.arm(wakeup_, r, deadline_, onCancel_);
        wakeup_->release();
        return true;
    }
    Woke result() {
        arm_.disarm();
        const Woke why = wakeup_ ? wakeup_->reason() : why_;
        if (why == Woke::signal && deadline_ && state_->at() > *deadline_) {
            return Woke::deadline; // it came after the deadline, only the timer had not run yet
        }
        return why;
    }

private:
    std::shared_ptr<SharedOutcome<T>> state_;
    std::optional<Instant> deadline_;
    bool onCancel_;
    Woke why_ = Woke::signal;
    std::shared_ptr<Wakeup> wakeup_;
    WaitArm arm_;
};

/// Awaits a SharedOutcome and yields its value (or rethrows).
template <class T> class AwaitValue {
public:
    explicit AwaitValue(std::shared_ptr<SharedOutcome<T>> state)
        : state_(state), wait_(std::move(state), {}, false) {}
    bool ready() const { return wait_.ready(); }
    bool suspend(const Resumer& r) { return wait_.suspend(r); }
    T result() {
        wait_.result();
        return state_->get();
    }

private:
    std::shared_ptr<SharedOutcome<T>> state_;
    AwaitOutcome<T> wait_;
};

} // namespace tandro::rt::detail
