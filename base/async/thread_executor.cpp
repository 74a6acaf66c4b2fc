#include "base/async/thread_executor.hpp"

#include "base/async/clock.hpp"
#include "base/async/timer_queue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace tandro::rt::detail {

struct ThreadExecutor::Core {
    std::string label;
    bool virtualTime = false;
    std::mutex mutex;
    // Idle threads wait on `cv` for jobs. At most one thread (the watcher) waits on `timerCv` for the
    // earliest deadline, so that setting a timer wakes one thread, not all of them.
    std::condition_variable cv;
    std::condition_variable timerCv;
    std::deque<Job> jobs;
    TimerQueue<Job> timers;
    std::atomic<bool> hasWork{false};
    bool stopping = false;
    unsigned idle = 0;    // threads waiting on cv
    unsigned wakeups = 0; // of those, how many were told to get up
    bool watching = false;
    Instant watched = kNever; // the watcher's deadline
    std::atomic<uint64_t> wakes{0};
    std::vector<std::thread> threads;

    /// Under the lock: claims an idle thread that was not told to get up yet.
    bool claimIdle() {
        if (wakeups < idle) {
            ++wakeups;
            return true;
        }
        return false;
    }

    void loop();
};

namespace {
thread_local const ThreadExecutor::Core* currentCore = nullptr;
}

void ThreadExecutor::Core::loop() {
    currentCore = this;
    setWorkerThread(true);
    std::unique_lock lock(mutex);
    while (true) {
        while (auto due = timers.popDue(clock().now())) {
            jobs.push_back(std::move(*due));
        }
        if (!jobs.empty()) {
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // More jobs, or timers nobody watches while this thread is busy: hand them to an idle thread.
            const bool handOff =
                !virtualTime && (!jobs.empty() || (!timers.empty() && !watching)) && claimIdle();
            lock.unlock();
            if (handOff) {
                cv.notify_one();
            }
            runJob(job);
            job = Job();
            lock.lock();
            continue;
        }
        if (stopping) {
            break;
        }
        const Instant deadline = timers.earliest().value_or(kNever);
        if (virtualTime) {
            hasWork.store(false, std::memory_order_release);
            lock.unlock();
            clock().park(&hasWork, deadline);
            lock.lock();
        } else if (deadline != kNever && !watching) {
            watching = true;
            watched = deadline;
            const Duration left = deadline - clock().now();
            if (left > Duration::zero()) {
                // Deadlines are on the boot-time clock, the wait on the steady one: wait in slices and
                // re-read.
                timerCv.wait_for(lock, std::min(left, Duration(std::chrono::seconds(1))));
                wakes.fetch_add(1, std::memory_order_relaxed);
            }
            watching = false;
        } else {
            ++idle;
            cv.wait(lock, [&] { return wakeups > 0 || stopping; });
            wakes.fetch_add(1, std::memory_order_relaxed);
            --idle;
            if (wakeups > 0) {
                --wakeups;
            }
        }
    }
    lock.unlock();
    if (virtualTime) {
        clock().workerEnded();
    }
    setWorkerThread(false);
    currentCore = nullptr;
}

ThreadExecutor::ThreadExecutor(std::string label, unsigned threads) : core_(std::make_shared<Core>()) {
    core_->label = std::move(label);
    core_->virtualTime = clock().isVirtual();
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        if (core_->virtualTime) {
            clock().workerStarted(); // counted from now, so the test world waits for it to settle
        }
        core_->threads.emplace_back([core = core_] { core->loop(); });
        pthread_setname_np(core_->threads.back().native_handle(), core_->label.substr(0, 15).c_str());
    }
}

ThreadExecutor::~ThreadExecutor() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        core_->timers.clear();
        core_->hasWork.store(true, std::memory_order_release);
    }
    if (core_->virtualTime) {
        clock().unpark();
    }
    core_->cv.notify_all();
    core_->timerCv.notify_all();
    for (auto& t : core_->threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach(); // the last owner let go from inside a job: the thread ends on its own
        } else {
            t.join();
        }
    }
}

void ThreadExecutor::post(Job job) {
    bool idleThread = false;
    bool watcher = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->jobs.push_back(std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
        idleThread = core_->claimIdle();
        watcher = !idleThread && core_->watching;
    }
    if (core_->virtualTime) {
        clock().unpark();
    } else if (idleThread) {
        core_->cv.notify_one();
    } else if (watcher) {
        core_->timerCv.notify_one(); // every other thread is busy
    }
}

TimerId ThreadExecutor::at(Instant when, Job job) {
    TimerId id;
    bool idleThread = false;
    bool watcher = false;
    {
        std::lock_guard lock(core_->mutex);
        id = core_->timers.add(when, std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
        if (core_->watching) {
            watcher = when < core_->watched; // it has to wake earlier
        } else {
            idleThread = when != kNever && core_->claimIdle(); // it becomes the watcher
        }
    }
    if (core_->virtualTime) {
        clock().unpark();
    } else if (idleThread) {
        core_->cv.notify_one();
    } else if (watcher) {
        core_->timerCv.notify_one();
    }
    return id;
}

bool ThreadExecutor::cancel(TimerId id) {
    bool stale = false;
    bool cancelled = false;
    {
        std::lock_guard lock(core_->mutex);
        const auto earliest = core_->timers.earliest();
        cancelled = core_->timers.cancel(id);
        // On the virtual clock the parked thread's deadline counts as pending time: park it again with the
        // right one. (Real threads just wake at the old deadline and find nothing.)
        stale = cancelled && core_->virtualTime && core_->timers.earliest() != earliest;
        if (stale) {
            core_->hasWork.store(true, std::memory_order_release);
        }
    }
    if (stale) {
        clock().unpark();
    }
    return cancelled;
}

uint64_t ThreadExecutor::wakeups() const {
    return core_->wakes.load(std::memory_order_relaxed);
}

bool ThreadExecutor::isCurrent() const {
    return currentCore == core_.get();
}

} // namespace tandro::rt::detail
