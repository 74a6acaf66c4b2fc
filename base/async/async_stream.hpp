#pragma once

#include "base/async/spawn.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tandro::rt {

namespace detail {

template <class T> struct StreamState {
    std::mutex mutex;
    std::deque<T> buffer;
    bool ended = false;      // no more elements will come
    bool terminated = false; // the termination handler has been claimed
    std::exception_ptr error;
    std::function<void()> onTermination;
    std::shared_ptr<Wakeup> waiter;

    bool yield(T value) {
        std::shared_ptr<Wakeup> w;
        {
            std::lock_guard lock(mutex);
            if (ended) {
                return false;
            }
            buffer.push_back(std::move(value));
            w = std::move(waiter);
        }
        if (w) {
            w->fire(Woke::signal);
        }
        return true;
    }

    /// The producer's end: buffered elements are still read, then the error (if any) is thrown.
    void finish(std::exception_ptr e) { end(std::move(e), false); }
    /// The consumer's end (cancelled or gone): the buffer is dropped and further elements refused.
    void terminate() { end(nullptr, true); }

    void setOnTermination(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex);
            if (!terminated) {
                onTermination = std::move(fn);
                return;
            }
        }
        fn();
    }

private:
    void end(std::exception_ptr e, bool byConsumer) {
        std::function<void()> handler;
        std::shared_ptr<Wakeup> w;
        std::deque<T> dropped;
        {
            std::lock_guard lock(mutex);
            if (!ended) {
                ended = true;
                error = std::move(e);
            }
            if (byConsumer) {
                dropped.swap(buffer);
                error = nullptr;
            }
            if (!terminated) {
                terminated = true;
                handler = std::move(onTermination);
            }
            w = std::move(waiter);
        }
        if (handler) {
            handler();
        }
        if (w) {
            w->fire(Woke::signal);
        }
    }
};

template <class T> class StreamNext {
public:
    explicit StreamNext(std::shared_ptr<StreamState<T>> state) : state_(std::move(state)) {}

    bool ready() const { return false; }
    bool suspend(const Resumer& r) {
        if (r.token.stop_requested()) {
            state_->terminate();
            return false;
        }
        {
            std::lock_guard lock(state_->mutex);
            if (take()) {
                return false;
            }
            wakeup_ = std::make_shared<Wakeup>(r);
            state_->waiter = wakeup_;
        }
        arm_.arm(wakeup_, r, std::nullopt, true);
        wakeup_->release();
        return true;
    }
    std::optional<T> result() {
        arm_.disarm();
        if (wakeup_) {
            if (wakeup_->reason() == Woke::cancelled) {
                state_->terminate();
                return std::nullopt;
            }
            std::lock_guard lock(state_->mutex);
            take();
        }
        if (error_) {
            std::rethrow_exception(std::exchange(error_, nullptr));
        }
        return std::move(got_);
    }

private:
    // With the lock held: an element, or the end (with the producer's error once); false to wait.
    bool take() {
        if (!state_->buffer.empty()) {
            got_.emplace(std::move(state_->buffer.front()));
            state_->buffer.pop_front();
            return true;
        }
        if (state_->ended) {
            error_ = std::exchange(state_->error, nullptr);
            return true;
        }
        return false;
    }

    std::shared_ptr<StreamState<T>> state_;
    std::optional<T> got_;
    std::exception_ptr error_;
    std::shared_ptr<Wakeup> wakeup_;
    WaitArm arm_;
};

} // namespace detail

/// An unbounded stream of elements from a producer (any thread) to one consumer task.
///
///     auto [stream, out] = rt::AsyncStream<Event>::make();
///     out.yield(e); out.finish();                         // producer side, never blocks
///     while (auto e = co_await stream.next()) { ... }     // consumer side; throws the producer's error
///
/// The termination handler runs exactly once, whichever side ends the stream: the producer finishing, the
/// consumer's task cancelled while it waits (it then sees the end, without an error), or the consumer
/// dropping the stream. When every Continuation is gone the stream finishes by itself.
template <class T> class AsyncStream {
public:
    class Continuation {
    public:
        /// False when the stream has ended (the element is dropped).
        bool yield(T value) const { return producer_->state->yield(std::move(value)); }
        void finish() const { producer_->state->finish(nullptr); }
        void finish(std::exception_ptr error) const { producer_->state->finish(std::move(error)); }
        /// Runs fn once when the stream ends (at once when it already has). Keep it short: it runs on the
        /// thread that ended the stream.
        void onTermination(std::function<void()> fn) const {
            producer_->state->setOnTermination(std::move(fn));
        }
        bool ended() const {
            std::lock_guard lock(producer_->state->mutex);
            return producer_->state->ended;
        }

    private:
        friend class AsyncStream;
        struct Producer {
            explicit Producer(std::shared_ptr<detail::StreamState<T>> s) : state(std::move(s)) {}
            Producer(const Producer&) = delete;
            Producer& operator=(const Producer&) = delete;
            ~Producer() { state->finish(nullptr); }
            std::shared_ptr<detail::StreamState<T>> state;
        };
        explicit Continuation(std::shared_ptr<detail::StreamState<T>> state)
            : producer_(std::make_shared<Producer>(std::move(state))) {}
        std::shared_ptr<Producer> producer_;
    };

    static std::pair<AsyncStream, Continuation> make() {
        auto state = std::make_shared<detail::StreamState<T>>();
        return {AsyncStream(state), Continuation(state)};
    }

    /// A stream fed by a producer task: produce(Continuation) returns the Task<void> to run on `ex`. The
    /// stream finishes when the task ends (with its exception, if it throws), and ending the stream from
    /// the consumer's side cancels the task.
    template <class F> static AsyncStream withProducer(Executor& ex, F produce) {
        auto [stream, out] = make();
        Task<void> body = produce(out);
        const TaskHandle<void> handle = rt::spawn(ex, runProducer(std::move(body), out));
        out.onTermination([handle] { handle.cancel(); });
        return std::move(stream);
    }

    AsyncStream(AsyncStream&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::exchange(other.state_, nullptr);
        }
        return *this;
    }
    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;
    ~AsyncStream() { close(); }

    /// co_await stream.next(): the next element, or none at the end.
    detail::StreamNext<T> next() { return detail::StreamNext<T>(state_); }

private:
    explicit AsyncStream(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}

    void close() {
        if (state_) {
            state_->terminate();
            state_.reset();
        }
    }

    // The error is handed on after the handler has ended: finishing inside it would let the consumer's
    // thread rethrow (and free) the exception while this thread still holds it as the one being handled.
    static Task<void> runProducer(Task<void> body, Continuation out) {
        std::exception_ptr error;
        try {
            co_await std::move(body);
        } catch (...) {
            error = std::current_exception();
        }
        out.finish(std::move(error));
    }

    std::shared_ptr<detail::StreamState<T>> state_;
};

} // namespace tandro::rt
