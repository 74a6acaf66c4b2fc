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
    std::condition_variable cv;
    std::deque<Job> jobs;
    TimerQueue<Job> timers;
    std::atomic<bool> hasWork{false};
    bool stopping = false;
    std::vector<std::thread> threads;

    void wake() {
        if (virtualTime) {
            clock().unpark();
        } else {
            cv.notify_one();
        }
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
            lock.unlock();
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
        } else if (deadline == kNever) {
            cv.wait(lock);
        } else {
            const Duration left = deadline - clock().now();
            if (left > Duration::zero()) {
                cv.wait_for(lock, std::min(left, Duration(std::chrono::seconds(1))));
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
    for (auto& t : core_->threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach(); // the last owner let go from inside a job: the thread ends on its own
        } else {
            t.join();
        }
    }
}

void ThreadExecutor::post(Job job) {
    {
        std::lock_guard lock(core_->mutex);
        core_->jobs.push_back(std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
    }
    core_->wake();
}

TimerId ThreadExecutor::at(Instant when, Job job) {
    TimerId id;
    {
        std::lock_guard lock(core_->mutex);
        id = core_->timers.add(when, std::move(job));
        core_->hasWork.store(true, std::memory_order_release);
    }
    if (core_->virtualTime) {
        clock().unpark();
    } else {
        core_->cv.notify_all(); // a sleeping thread may have to wake earlier
    }
    return id;
}

bool ThreadExecutor::cancel(TimerId id) {
    std::lock_guard lock(core_->mutex);
    return core_->timers.cancel(id);
}

bool ThreadExecutor::isCurrent() const {
    return currentCore == core_.get();
}

} // namespace tandro::rt::detail
