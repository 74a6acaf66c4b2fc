#pragma once

#include "base/async/serial_queue.hpp"
#include "base/error.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tandro::voice {

/// A job waited for on the audio control queue did not finish in time.
class LiveAudioControlError : public Error {
public:
    explicit LiveAudioControlError(std::string label)
        : Error("The audio engine didn't " + label + " in time."), label(std::move(label)) {}
    std::string label;
};

/// The one place where audio-engine work runs: labelled jobs one at a time on a serial queue, waits with a
/// deadline, and a watchdog that counts and reports jobs that run too long (never interrupting them).
class LiveAudioControl {
public:
    static constexpr double watchdogSeconds = 1.0;

    /// The result of a waited-for job: its value, or none when the deadline passed first.
    template <class T> struct Outcome {
        std::optional<T> done;
        bool timedOut() const { return !done.has_value(); }
    };
    using StallHandler = std::function<void(const std::string& label, double seconds)>;

    LiveAudioControl(std::string label, double watchdog);

    /// Queues the job under the watchdog and returns at once.
    void async(std::string label, std::function<void()> job);

    /// Runs the job on the queue and waits at most `timeout` seconds; on the queue itself it runs at once.
    template <class F>
    auto sync(std::string label, double timeout, F job) -> Outcome<std::invoke_result_t<F&>> {
        using T = std::invoke_result_t<F&>;
        if (isCurrent()) {
            return {job()};
        }
        auto result = queue_.syncFor(rt::secs(timeout), [this, label, job = std::move(job)]() mutable {
            std::optional<T> value;
            run(label, [&] { value.emplace(job()); });
            return std::move(*value);
        });
        if (!result) {
            timedOutLine(label, timeout);
            return {};
        }
        return {std::move(*result)};
    }

    /// The awaitable form of `sync`: suspends (never blocks) until the job is done or the timeout passed,
    /// and resumes on the awaiting task's executor. The control queue must outlive the wait.
    template <class F>
    static auto awaitJob(LiveAudioControl* self, std::string label, double timeout, F job)
        -> rt::Task<Outcome<std::invoke_result_t<F&>>> {
        using T = std::invoke_result_t<F&>;
        if (self->isCurrent()) {
            co_return Outcome<T>{job()};
        }
        // Named first: the job and the wait must not be temporaries of the co_await expression.
        std::function<T()> body = [self, label, job = std::move(job)]() mutable {
            std::optional<T> value;
            self->run(label, [&] { value.emplace(job()); });
            return std::move(*value);
        };
        auto wait = self->queue_.run(rt::secs(timeout), std::move(body));
        auto result = co_await std::move(wait);
        if (!result) {
            timedOutLine(label, timeout);
            co_return Outcome<T>{};
        }
        co_return Outcome<T>{std::move(*result)};
    }

    /// Waits until every job queued before the call has run; false when the timeout came first.
    bool drain(double timeout);
    bool isCurrent() const { return queue_.isCurrent(); }
    std::int64_t stalls() const;
    std::optional<std::string> lastStall() const;
    StallHandler onStall() const;
    void setOnStall(StallHandler handler);
    double watchdog() const { return watchdog_; }

private:
    struct Books {
        std::mutex mutex;
        std::int64_t stallCount = 0;
        std::optional<std::string> lastStallLabel;
        StallHandler onStall;
    };

    void run(const std::string& label, const std::function<void()>& job);
    static void timedOutLine(const std::string& label, double timeout);

    std::shared_ptr<Books> books_ = std::make_shared<Books>();
    double watchdog_;
    rt::SerialQueue queue_;
};

} // namespace tandro::voice
