#pragma once

#include "base/async/wait.hpp"

#include <memory>

namespace tandro::rt {

/// A result delivered once, from any thread: the first resolve() or fail() wins, later ones are dropped.
/// Waiting tasks resume on their own executors (the resumption is posted there). Copies share the result.
template <class T = void> class OneShot {
public:
    OneShot() : state_(std::make_shared<detail::SharedOutcome<T>>()) {}

    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&>) bool resolve(U&& value) const {
        detail::Outcome<T> o;
        o.setValue(T(std::forward<U>(value)));
        return state_->set(std::move(o));
    }
    bool resolve() const requires std::is_void_v<T> {
        detail::Outcome<T> o;
        o.setValue(detail::Unit{});
        return state_->set(std::move(o));
    }
    bool fail(std::exception_ptr error) const {
        detail::Outcome<T> o;
        o.setError(std::move(error));
        return state_->set(std::move(o));
    }

    bool resolved() const { return state_->done(); }

    /// co_await shot.wait(): the value, or the failure rethrown. Cancellation does not cut it short.
    detail::AwaitValue<T> wait() const { return detail::AwaitValue<T>(state_); }
    /// co_await shot.waitUntil(deadline, onCancel): why the wait ended (signal, deadline, cancelled).
    detail::AwaitOutcome<T> waitUntil(std::optional<Instant> deadline, bool onCancel) const {
        return detail::AwaitOutcome<T>(state_, deadline, onCancel);
    }

private:
    std::shared_ptr<detail::SharedOutcome<T>> state_;
};

namespace detail {
template <class T, class F> class AwaitCallback {
public:
    explicit AwaitCallback(F start) : start_(std::move(start)), wait_(shot_.wait()) {}

    bool ready() const { return false; }
    bool suspend(const Resumer& r) {
        try {
            start_(shot_);
        } catch (...) {
            shot_.fail(std::current_exception());
        }
        return wait_.suspend(r);
    }
    T result() { return wait_.result(); }

private:
    F start_;
    OneShot<T> shot_;
    AwaitValue<T> wait_;
};
} // namespace detail

/// Bridges a callback API: co_await awaitCallback<T>(start) calls start(OneShot<T>) at once and resumes,
/// on the awaiting task's executor, when the callback resolves (or fails) the one-shot, from any thread.
/// The first answer wins. Cancellation does not cut the wait short; start may watch rt::stopToken().
template <class T, class F> detail::AwaitCallback<T, std::decay_t<F>> awaitCallback(F&& start) {
    return detail::AwaitCallback<T, std::decay_t<F>>(std::forward<F>(start));
}

} // namespace tandro::rt
