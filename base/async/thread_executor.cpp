#include "base/async/thread_executor.hpp"

#include "base/async/alarm.hpp"
#include "base/async/clock.hpp"
#include "base/async/timer_queue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace tandro::rt::detail {

struct ThreadExecutor::Core {
    std::string label;
    bool virtualTime = false;
    unsigned limit = 1;
    Duration idleLimit{};
    std::mutex mutex;
    // Idle threads wait on `cv` for jobs. At most one thread (the watcher) waits on `alarm` for the
    // earliest deadline, so that setting a timer wakes one thread, not all of them. (Real time only.)
    std::condition_variable cv;
    std::unique_ptr<Alarm> alarm;
    std::condition_variable ended; // a thread ended while stopping
    std::deque<Job> jobs;
    TimerQueue<Job> timers;
    std::atomic<bool> hasWork{false};
    bool stopping = false;
    unsigned live = 0;    // running threads
    unsigned idle = 0;    // threads waiting on cv
    unsigned wakeups = 0; // of those, how many were told to get up
    bool watching = false;
    bool watcherTold = false; // the watcher was told to get up for a job
    Instant watched = kNever; // when the watcher gets up
    std::atomic<uint64_t> wakes{0};

    /// Under the lock: claims an idle thread that was not told to get up yet.
    bool claimIdle() {
        if (wakeups < idle) {
            ++wakeups;
            return true;
        }
        return false;
    }

    /// Under the lock: whether a new thread is to start for work nobody can take (counted as running).
    bool claimNew() {
        if (virtualTime || stopping || live >= limit) {
            return false;
        }
        ++live;
        return true;
    }

    void loop();
};

namespace {
thread_local const ThreadExecutor::Core* currentCore = nullptr;

// Starts a thread claimed with claimNew(); outside the lock.
void startThread(const std::shared_ptr<ThreadExecutor::Core>& core) {
    try {
        std::thread([core] { core->loop(); }).detach();
    } catch (const std::system_error&) {
        // No thread now: the running ones (or the next post) take the work.
        std::lock_guard lock(core->mutex);
        --core->live;
        core->ended.notify_all();
    }
}
} // namespace

void ThreadExecutor::Core::loop() {
    currentCore = this;
    setWorkerThread(true);
    pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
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
            // Deadlines are on the boot-time clock, and so is the alarm: one that passed while the system
            // slept ends the wait at the resume.
            watching = true;
            watched = deadline; // a timer due after that needs no wake-up
            lock.unlock();
            if (deadline > clock().now()) {
                alarm->wait(deadline);
                wakes.fetch_add(1, std::memory_order_relaxed);
            }
            lock.lock();
            watching = false;
            watcherTold = false;
        } else {
            ++idle;
            const bool told = cv.wait_for(lock, idleLimit, [&] { return wakeups > 0 || stopping; });
            wakes.fetch_add(1, std::memory_order_relaxed);
            --idle;
            if (wakeups > 0) {
                --wakeups;
            } else if (!told && jobs.empty() && (timers.empty() || watching)) {
                break; // idle long enough: let the thread go
            }
        }
    }
    lock.unlock();
    if (virtualTime) {
        clock().workerEnded();
    }
    setWorkerThread(false);
    currentCore = nullptr;
    lock.lock();
    --live;
    ended.notify_all();
}

ThreadExecutor::ThreadExecutor(std::string label, unsigned threads, Duration idleLimit)
    : core_(std::make_shared<Core>()) {
    core_->label = std::move(label);
    core_->virtualTime = clock().isVirtual();
    core_->limit = std::max(1u, threads);
    core_->idleLimit = idleLimit;
    if (!core_->virtualTime) {
        core_->alarm = std::make_unique<Alarm>();
        return; // threads start with the first work
    }
    for (unsigned i = 0; i < core_->limit; ++i) {
        clock().workerStarted(); // counted from now, so the test world waits for it to settle
        {
            std::lock_guard lock(core_->mutex);
            ++core_->live;
        }
        std::thread([core = core_] { core->loop(); }).detach();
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
    if (core_->alarm) {
        core_->alarm->wake();
    }
    // The last owner may let go from inside a job: that thread ends on its own afterwards.
    const unsigned self = isCurrent() ? 1 : 0;
    std::unique_lock lock(core_->mutex);
    core_->ended.wait(lock, [&] { return core_->live <= self; });
}

void ThreadExecutor::post(Job job) {
    bool idleThread = false;
    bool watcher = false;
    bool fresh = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->jobs.push_back(std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
        idleThread = core_->claimIdle();
        // Every other thread is busy: the watcher takes the job, unless it was told of one already.
        watcher = !idleThread && core_->watching && !core_->watcherTold;
        core_->watcherTold = core_->watcherTold || watcher;
        fresh = !idleThread && !watcher && core_->claimNew();
    }
    if (core_->virtualTime) {
        clock().unpark();
    } else if (idleThread) {
        core_->cv.notify_one();
    } else if (watcher) {
        core_->alarm->wake();
    } else if (fresh) {
        startThread(core_);
    }
}

TimerId ThreadExecutor::at(Instant when, Job job) {
    TimerId id;
    bool idleThread = false;
    bool watcher = false;
    bool fresh = false;
    {
        std::lock_guard lock(core_->mutex);
        id = core_->timers.add(when, std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
        if (core_->watching) {
            watcher = when < core_->watched; // it has to wake earlier
        } else if (when != kNever) {
            idleThread = core_->claimIdle(); // it becomes the watcher
            fresh = !idleThread && core_->claimNew();
        }
    }
    if (core_->virtualTime) {
        clock().unpark();
    } else if (idleThread) {
        core_->cv.notify_one();
    } else if (watcher) {
        core_->alarm->wake();
    } else if (fresh) {
        startThread(core_);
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

unsigned ThreadExecutor::threads() const {
    std::lock_guard lock(core_->mutex);
    return core_->live;
}

bool ThreadExecutor::isCurrent() const {
    return currentCore == core_.get();
}

} // namespace tandro::rt::detail
