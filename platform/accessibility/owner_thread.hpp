#pragma once

#include "base/async/system_clock.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tandro::platform {

/// One thread for a library that is not thread-safe: jobs run on it one at a time, and a caller on another
/// thread waits `bound` at most for its answer, else is answered none ("could not read").
///
/// A job has a budget well inside the bound (half of it): around every library call it passes `gate()`,
/// between two calls of a walk it asks `more()`; both note that the thread still makes calls. A thread is
/// left behind only once it has made no call for a whole bound (a library stuck inside its own dispatch
/// never comes back); a slow job that still makes calls keeps its thread, and the jobs behind it wait. When
/// the stuck call does come back, the next `gate()` ends its job there and then, so that it makes no more
/// calls and runs none of its code while the new thread is in the library; the thread then ends. `alive()`
/// asks the same without ending the job, for a destructor; `more()` is also false once the budget is spent,
/// so that a walk ends early. Once `spares` threads are stuck, calls are answered at once until a pause has
/// gone by; then one more thread is tried. Each tried thread that is stuck too doubles the next pause (up to
/// 96 bounds); a call answered again brings it back to the first (6 bounds). A job may outlive its caller: it
/// holds what it reads by value.
class OwnerThread {
public:
    /// Times are read on `clock`: the system's, since the library's own time-outs keep real time.
    explicit OwnerThread(std::chrono::milliseconds bound, int spares = 3,
                         rt::Clock& clock = rt::systemClock())
        : bound_(bound), budget_(bound / 2), spares_(spares), clock_(clock), firstPause_(bound * 6),
          pause_(firstPause_) {}
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;
    /// Lives as long as the process: an abandoned thread may still be inside a job.
    ~OwnerThread() = default;

    /// The job's answer; none when it did not come within the bound or no thread could take it.
    template <class F> auto run(F fn) -> std::optional<decltype(fn())> {
        using R = decltype(fn());
        if (onOwner()) {
            return fn();
        }
        struct Answer {
            std::mutex lock;
            std::atomic<bool> done = false;
            std::optional<R> value;
            bool dropped = false;
        };
        auto answer = std::make_shared<Answer>();
        const auto deadline = rt::after(clock_.now(), bound_);
        const bool queued = post([answer, fn = std::move(fn), clock = &clock_]() mutable {
            {
                std::lock_guard hold(answer->lock);
                if (answer->dropped) {
                    return;
                }
            }
            R value = fn();
            {
                std::lock_guard hold(answer->lock);
                if (answer->dropped) {
                    return; // nobody waits on the clock for it any more
                }
                answer->value = std::move(value);
                answer->done.store(true, std::memory_order_release);
            }
            clock->unpark();
        });
        if (!queued) {
            return std::nullopt;
        }
        clock_.park(&answer->done, deadline);
        std::unique_lock hold(answer->lock);
        if (answer->value) {
            // The answer itself, not the optional around it: GCC 12 reads a moved optional of an optional as
            // maybe unset.
            R value = std::move(*answer->value);
            hold.unlock();
            answered();
            return std::optional<R>(std::in_place, std::move(value));
        }
        answer->dropped = true;
        hold.unlock();
        abandonIfStuck();
        return std::nullopt;
    }

    /// Runs later without waiting; false when no thread can take it.
    bool post(std::function<void()> job) {
        std::lock_guard hold(lock_);
        if (!current_) {
            if (*stuck_ >= spares_ && clock_.now() < resumeAt_) {
                return false;
            }
            current_ = start();
        }
        {
            std::lock_guard queue(current_->lock);
            current_->jobs.push_back(std::move(job));
        }
        current_->wake.notify_one();
        return true;
    }

    /// How long calls are still answered at once without a thread (the pause after too many were stuck);
    /// zero when the next call is tried.
    rt::Duration pauseLeft() {
        std::lock_guard hold(lock_);
        const rt::Instant now = clock_.now();
        if (current_ || *stuck_ < spares_ || now >= resumeAt_) {
            return rt::Duration::zero();
        }
        return resumeAt_ - now;
    }

    /// Whether this thread is one of the owner's (a job that calls `run` runs its inner job in place).
    static bool onOwner() { return here() != nullptr; }

    /// For a job, before and after each library call: notes that its thread still makes calls; on a thread
    /// left behind, ends its job at once (unwinding it to the thread's loop). Nothing off the owner's
    /// threads.
    static void gate() {
        if (!note(false)) {
            throw LeftBehind{};
        }
    }

    /// As `gate` without ending the job, for a destructor: false once the thread has been left behind (it
    /// then makes no more calls). True off the owner's threads.
    static bool alive() { return note(false); }

    /// For a job, between two calls of a walk: as `alive`, and false once the job's budget is spent.
    static bool more() { return note(true); }

private:
    /// Thrown by `gate` on a thread left behind; caught only by its loop.
    struct LeftBehind {};

    struct Worker {
        explicit Worker(rt::Clock& c) : clock(c) {}
        rt::Clock& clock;
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool busy = false;
        rt::Instant lastCall{};
        rt::Instant jobEnds{};
        bool retired = false;
    };

    static Worker*& here() {
        thread_local Worker* worker = nullptr;
        return worker;
    }

    static bool note(bool withinBudget) {
        Worker* worker = here();
        if (!worker) {
            return true;
        }
        std::lock_guard hold(worker->lock);
        // A thread left behind reads no clock: its owner (and a test's clock) may be gone.
        if (worker->retired) {
            return false;
        }
        worker->lastCall = worker->clock.now();
        return !withinBudget || worker->lastCall < worker->jobEnds;
    }

    std::shared_ptr<Worker> start() {
        auto worker = std::make_shared<Worker>(clock_);
        std::thread([worker, budget = budget_, stuck = stuck_] {
            here() = worker.get();
            while (true) {
                std::function<void()> job;
                {
                    std::unique_lock hold(worker->lock);
                    worker->wake.wait(hold, [&] { return worker->retired || !worker->jobs.empty(); });
                    if (worker->retired) {
                        break;
                    }
                    job = std::move(worker->jobs.front());
                    worker->jobs.pop_front();
                    worker->busy = true;
                    worker->lastCall = worker->clock.now();
                    worker->jobEnds = rt::after(worker->lastCall, budget);
                }
                try {
                    job();
                } catch (const LeftBehind&) {
                    // Back from where it was stuck: its job ends here, and so does the thread below.
                }
                std::lock_guard hold(worker->lock);
                worker->busy = false;
            }
            // Only a thread left behind ends: it is back from where it was stuck, and no longer counts.
            --*stuck;
        }).detach();
        return worker;
    }

    /// The library answers again: a later stall is paused for as long as the first.
    void answered() {
        std::lock_guard hold(lock_);
        pause_ = firstPause_;
    }

    /// Leaves the thread behind when it is on a job and has made no call for a whole bound; the jobs queued
    /// behind it go to a new one, unless too many are stuck already.
    void abandonIfStuck() {
        std::lock_guard hold(lock_);
        if (!current_) {
            return;
        }
        std::deque<std::function<void()>> waiting;
        {
            std::lock_guard queue(current_->lock);
            if (current_->retired || !current_->busy || clock_.now() - current_->lastCall < bound_) {
                return;
            }
            current_->retired = true;
            waiting = std::move(current_->jobs);
        }
        current_->wake.notify_one();
        current_.reset();
        if (++*stuck_ >= spares_) {
            // Each thread tried after a pause that is stuck too makes the next pause longer.
            resumeAt_ = rt::after(clock_.now(), pause_);
            pause_ = std::min(pause_ * 2, bound_ * 96);
            return;
        }
        current_ = start();
        {
            std::lock_guard queue(current_->lock);
            current_->jobs = std::move(waiting);
        }
        current_->wake.notify_one();
    }

    const std::chrono::milliseconds bound_;
    const std::chrono::milliseconds budget_;
    const int spares_;
    rt::Clock& clock_;
    std::mutex lock_;
    std::shared_ptr<Worker> current_;
    /// The threads left behind that have not come back.
    std::shared_ptr<std::atomic<int>> stuck_ = std::make_shared<std::atomic<int>>(0);
    const std::chrono::milliseconds firstPause_;
    std::chrono::milliseconds pause_;
    rt::Instant resumeAt_{};
};

} // namespace tandro::platform
