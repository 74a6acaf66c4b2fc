#pragma once

#include "base/async/wait.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::rt {

namespace detail {
/// What a limited wait answers: the value, or none at the limit (for void work: true, or false at the limit).
template <class R> using Within = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

template <class R, class F> Outcome<R> capture(F& fn) {
    Outcome<R> outcome;
    try {
        if constexpr (std::is_void_v<R>) {
            fn();
            outcome.setValue(Unit{});
        } else {
            outcome.setValue(fn());
        }
    } catch (...) {
        outcome.setError(std::current_exception());
    }
    return outcome;
}

template <class R> Within<R> answer(SharedOutcome<R>& box) {
    if constexpr (std::is_void_v<R>) {
        box.get();
        return true;
    } else {
        return Within<R>(box.get());
    }
}

std::shared_ptr<Executor> makeSerialExecutor(const std::string& label);
} // namespace detail

/// A serial queue on a thread of its own, for blocking system calls. Jobs run one at a time in the order
/// they were sent. Waiting with a limit, or a waiting task's cancellation, never cancels the work: a stuck
/// job keeps the queue busy, and a late result is dropped. Going away runs the jobs already sent.
class SerialQueue final : public Executor {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    /// Queues fn and returns at once.
    void send(Job fn) { post(std::move(fn)); }

    /// Runs fn on the queue and blocks the calling thread for at most `limit`: fn's value (its exception
    /// rethrown), or none at the limit. Called on the queue itself it runs fn inline.
    template <class F> auto syncFor(Duration limit, F fn) -> detail::Within<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        if (isCurrent()) {
            if constexpr (std::is_void_v<R>) {
                fn();
                return true;
            } else {
                return detail::Within<R>(fn());
            }
        }
        auto box = std::make_shared<detail::SharedOutcome<R>>();
        const Instant deadline = after(clock().now(), limit);
        post([box, fn = std::move(fn)]() mutable { box->set(detail::capture<R>(fn)); });
        if (!impl_->waitFor(box->doneFlag(), deadline)) {
            return detail::Within<R>{};
        }
        return detail::answer<R>(*box);
    }

    /// The awaitable form: co_await queue.run(limit, fn) suspends (never blocks) until fn is done or the
    /// limit has passed. The caller's cancellation ends the wait at once with rt::Cancelled: fn still runs
    /// to its end on the queue, and its result wakes no one.
    template <class F> auto run(Duration limit, F fn) -> Task<detail::Within<std::invoke_result_t<F&>>> {
        return runWithin<std::invoke_result_t<F&>, F>(this, limit, std::move(fn));
    }

    void post(Job job) override { impl_->post(std::move(job)); }
    TimerId at(Instant when, Job job) override { return impl_->at(when, std::move(job)); }
    bool cancel(TimerId id) override { return impl_->cancel(id); }
    bool isCurrent() const override { return impl_->isCurrent(); }
    bool waitFor(const std::atomic<bool>& done, Instant deadline) override {
        return impl_->waitFor(done, deadline);
    }

private:
    template <class R, class F>
    static Task<detail::Within<R>> runWithin(SerialQueue* queue, Duration limit, F fn) {
        auto box = std::make_shared<detail::SharedOutcome<R>>();
        const Instant deadline = after(clock().now(), limit);
        queue->post([box, fn = std::move(fn)]() mutable { box->set(detail::capture<R>(fn)); });
        // A caller cancelled at quit must not be woken later by the work, when its own queue may be gone.
        const detail::Woke why = co_await detail::AwaitOutcome<R>(box, deadline, true);
        if (why == detail::Woke::cancelled) {
            throw Cancelled{};
        }
        if (why == detail::Woke::deadline) {
            co_return detail::Within<R>{};
        }
        co_return detail::answer<R>(*box);
    }

    std::string label_;
    std::shared_ptr<Executor> impl_;
};

} // namespace tandro::rt
