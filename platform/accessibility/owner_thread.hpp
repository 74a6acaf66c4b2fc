#pragma once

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
/// thread waits `bound` at most for its answer, else is answered `fallback` ("could not read"). A thread that
/// has been on one job for longer than the bound is abandoned (a library stuck inside its own dispatch never
/// comes back) and the next job starts a new one, up to `spares` times; then every call is answered at once.
/// A job may outlive its caller: it holds what it reads by value.
class OwnerThread {
public:
    explicit OwnerThread(std::chrono::milliseconds bound, int spares = 3) : bound_(bound), spares_(spares) {}
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;
    /// Lives as long as the process: an abandoned thread may still be inside a job.
    ~OwnerThread() = default;

    template <class F> auto run(F fn, decltype(fn()) fallback = {}) -> decltype(fn()) {
        using R = decltype(fn());
        if (onOwner()) {
            return fn();
        }
        struct Answer {
            std::mutex lock;
            std::condition_variable done;
            std::optional<R> value;
            std::optional<std::chrono::steady_clock::time_point> started;
            bool dropped = false;
        };
        auto answer = std::make_shared<Answer>();
        const auto asked = std::chrono::steady_clock::now();
        const bool queued = post([answer, fn = std::move(fn)]() mutable {
            {
                std::lock_guard hold(answer->lock);
                if (answer->dropped) {
                    return;
                }
                answer->started = std::chrono::steady_clock::now();
            }
            R value = fn();
            {
                std::lock_guard hold(answer->lock);
                answer->value = std::move(value);
            }
            answer->done.notify_all();
        });
        if (!queued) {
            return fallback;
        }
        std::unique_lock hold(answer->lock);
        if (answer->done.wait_for(hold, bound_, [&] { return answer->value.has_value(); })) {
            return std::move(*answer->value);
        }
        answer->dropped = true;
        // Stuck: on this job since it began, or on another since before this one was asked.
        const auto since = answer->started.value_or(asked);
        hold.unlock();
        abandonIfBusySince(since);
        return fallback;
    }

    /// Runs later without waiting; false when no thread can take it.
    bool post(std::function<void()> job) {
        std::lock_guard hold(lock_);
        if (!current_) {
            if (spares_ < 0) {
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

    /// Whether this thread is one of the owner's (a job that calls `run` runs its inner job in place).
    static bool onOwner() { return inJob(); }

private:
    struct Worker {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        std::optional<std::chrono::steady_clock::time_point> busySince;
        bool retired = false;
    };

    static bool& inJob() {
        thread_local bool on = false;
        return on;
    }

    static std::shared_ptr<Worker> start() {
        auto worker = std::make_shared<Worker>();
        std::thread([worker] {
            inJob() = true;
            while (true) {
                std::function<void()> job;
                {
                    std::unique_lock hold(worker->lock);
                    worker->wake.wait(hold, [&] { return worker->retired || !worker->jobs.empty(); });
                    if (worker->retired) {
                        return;
                    }
                    job = std::move(worker->jobs.front());
                    worker->jobs.pop_front();
                    worker->busySince = std::chrono::steady_clock::now();
                }
                job();
                std::lock_guard hold(worker->lock);
                worker->busySince.reset();
            }
        }).detach();
        return worker;
    }

    /// Leaves the thread behind when it has been on one job since `since` (a caller's whole bound); the jobs
    /// queued behind it go to a new one.
    void abandonIfBusySince(std::chrono::steady_clock::time_point since) {
        std::lock_guard hold(lock_);
        if (!current_) {
            return;
        }
        std::deque<std::function<void()>> waiting;
        {
            std::lock_guard queue(current_->lock);
            if (!current_->busySince || *current_->busySince > since) {
                return;
            }
            current_->retired = true;
            waiting = std::move(current_->jobs);
        }
        current_->wake.notify_one();
        current_.reset();
        if (--spares_ < 0) {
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
    std::mutex lock_;
    std::shared_ptr<Worker> current_;
    int spares_;
};

} // namespace tandro::platform
