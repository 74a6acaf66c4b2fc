#include "base/async/test_world.hpp"

#include "base/async/thread_executor.hpp"
#include "base/async/timer_queue.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tandro::rt::test {
namespace {

std::atomic<World*> installed{nullptr};

/// Moves time to `target` one deadline at a time, settling after each step so that what a step wakes has run
/// before time moves on.
template <class Settle, class Next, class SetNow>
void stepTo(Instant target, Settle settle, Next next, SetNow setNow) {
    while (true) {
        settle();
        const auto t = next();
        if (!t || *t > target) {
            break;
        }
        setNow(*t);
    }
    setNow(target);
    settle();
}

/// Virtual time. Threads that park on it wait for real until a flag is set or the test moves time past
/// their deadline; on the test thread a plain blocking sleep just moves time (nothing else could).
class VirtualClock final : public Clock {
public:
    VirtualClock(bool realThreads, Instant start, WallTime wallStart)
        : realThreads_(realThreads), home_(std::this_thread::get_id()),
          now_(start.time_since_epoch().count()), wall_(wallStart.time_since_epoch().count()) {}

    Instant now() override { return Instant(Duration(now_.load(std::memory_order_acquire))); }
    WallTime wall() override { return WallTime(Duration(wall_.load(std::memory_order_acquire))); }
    bool isVirtual() const override { return true; }

    bool park(const std::atomic<bool>* flag, Instant deadline) override {
        if (std::this_thread::get_id() == home_ && (!flag || !realThreads_)) {
            // Nothing else could move time for the test thread: the blocked time passes at once (real threads
            // catch up on the way, as they do when the test advances time).
            if (!(flag && flag->load(std::memory_order_acquire))) {
                if (deadline == kNever) {
                    throw std::logic_error("the test thread would block for ever on the virtual clock");
                }
                passUntil(deadline);
            }
            return flag && flag->load(std::memory_order_acquire);
        }
        std::unique_lock lock(mutex_);
        Waiter w{flag, deadline, detail::onWorkerThread()};
        if (!due(w)) {
            waiters_.push_back(&w);
            cv_.notify_all();
            cv_.wait(lock, [&] { return w.woken || due(w); });
            waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &w));
            cv_.notify_all();
        }
        return flag && flag->load(std::memory_order_acquire);
    }

    void unpark() override {
        std::lock_guard lock(mutex_);
        markWoken();
        cv_.notify_all();
    }

    void workerStarted() override {
        std::lock_guard lock(mutex_);
        ++workers_;
        cv_.notify_all();
    }
    void workerEnded() override {
        std::lock_guard lock(mutex_);
        --workers_;
        cv_.notify_all();
    }

    /// Forward only; the wall clock moves along.
    void setNow(Instant t) {
        std::lock_guard lock(mutex_);
        const int64_t target = t.time_since_epoch().count();
        const int64_t current = now_.load(std::memory_order_relaxed);
        if (target > current) {
            now_.store(target, std::memory_order_release);
            wall_.fetch_add(target - current, std::memory_order_acq_rel);
        }
        markWoken();
        cv_.notify_all();
    }
    void jumpWall(Duration d) { wall_.fetch_add(d.count(), std::memory_order_acq_rel); }

    std::optional<Instant> earliestParked() {
        std::lock_guard lock(mutex_);
        std::optional<Instant> best;
        for (auto* w : waiters_) {
            if (!w->woken && w->deadline != kNever && (!best || w->deadline < *best)) {
                best = w->deadline;
            }
        }
        return best;
    }

    void settle() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return parked(true) >= workers_; });
    }
    /// Moves time to `target`, first letting real threads run what is due on the way, in deadline order.
    void passUntil(Instant target) {
        stepTo(
            target, [&] { settle(); }, [&] { return earliestParked(); }, [&](Instant t) { setNow(t); });
    }
    void waitUntilParked(size_t n) {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return parked(false) >= n; });
    }

private:
    struct Waiter {
        const std::atomic<bool>* flag;
        Instant deadline;
        bool worker;
        bool woken = false;
    };

    bool due(const Waiter& w) const {
        return (w.flag && w.flag->load(std::memory_order_acquire)) ||
               now_.load(std::memory_order_acquire) >= w.deadline.time_since_epoch().count();
    }
    void markWoken() {
        for (auto* w : waiters_) {
            if (due(*w)) {
                w->woken = true;
            }
        }
    }
    size_t parked(bool workersOnly) const {
        return static_cast<size_t>(std::count_if(waiters_.begin(), waiters_.end(), [&](const Waiter* w) {
            return !w->woken && !due(*w) && (!workersOnly || w->worker);
        }));
    }

    const bool realThreads_;
    const std::thread::id home_;
    std::atomic<int64_t> now_;
    std::atomic<int64_t> wall_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Waiter*> waiters_;
    size_t workers_ = 0;
};

// The runtime's own real threads (its timer threads, an idle pool thread) read whichever clock is installed
// and can still be inside the world's as it goes: like the system clock, a world's clock is never freed.
VirtualClock& keptClock(bool realThreads, Instant start, WallTime wallStart) {
    static std::mutex lock;
    static auto* const kept = new std::vector<std::unique_ptr<VirtualClock>>;
    std::lock_guard guard(lock);
    return *kept->emplace_back(std::make_unique<VirtualClock>(realThreads, start, wallStart));
}

} // namespace

struct World::Impl final : detail::ExecutorOverride, detail::RootRegistry {
    struct Strand;
    struct Entry {
        Strand* strand;
        Job job;
    };

    struct Strand final : Executor {
        Strand(Impl* world, bool isMain, bool serial = false)
            : world(world), isMain(isMain), serial(serial) {}
        ~Strand() override {
            if (serial && world) {
                world->release(this);
            }
        }
        void post(Job job) override { world->enqueue(this, std::move(job)); }
        TimerId at(Instant when, Job job) override {
            std::lock_guard lock(world->mutex);
            return world->timers.add(when, Entry{this, std::move(job)});
        }
        bool cancel(TimerId id) override {
            std::lock_guard lock(world->mutex);
            return world->timers.cancel(id);
        }
        bool isCurrent() const override {
            return std::this_thread::get_id() == world->home && world->running == this;
        }
        bool waitFor(const std::atomic<bool>& done, Instant deadline) override {
            return world->drainStrand(this, done, deadline);
        }

        // Cleared when the world ends before the queue does.
        Impl* world;
        const bool isMain;
        const bool serial;
    };

    Impl(Threads threads)
        : realThreads(threads == Threads::real), home(std::this_thread::get_id()),
          clock(keptClock(realThreads, Instant(std::chrono::hours(1)),
                          WallTime(std::chrono::sys_days(std::chrono::year(2025) / 1 / 6)) +
                              std::chrono::hours(9))),
          mainStrand(this, true), poolStrand(this, false) {}

    Executor& main() override { return mainStrand; }
    Executor& pool() override { return poolStrand; }
    std::shared_ptr<Executor> serial(const std::string& label) override {
        if (realThreads) {
            return std::make_shared<detail::ThreadExecutor>(label, 1);
        }
        auto strand = std::make_shared<Strand>(this, false, true);
        std::lock_guard lock(mutex);
        serials.insert(strand.get());
        return strand;
    }

    /// A serial queue went: as its own thread would, the strand runs the jobs already sent and drops its
    /// timers, so that nothing it was handed outlives the queue's owner.
    void release(Strand* strand) {
        {
            std::lock_guard lock(mutex);
            serials.erase(strand);
        }
        while (true) {
            std::optional<Entry> job;
            std::vector<Entry> dropped;
            {
                std::lock_guard lock(mutex);
                const auto it = std::find_if(ready.begin(), ready.end(),
                                             [&](const Entry& e) { return e.strand == strand; });
                if (it != ready.end()) {
                    job = std::move(*it);
                    ready.erase(it);
                } else {
                    dropped = timers.extractIf([&](const Entry& e) { return e.strand == strand; });
                }
            }
            if (job) {
                runEntry(*job);
            } else if (dropped.empty()) {
                return;
            }
            // Dropped jobs are destroyed outside the lock: what they own may post again.
        }
    }

    bool inTestBody() const override { return std::this_thread::get_id() == home && running == nullptr; }

    void add(detail::PromiseBase* root) override {
        std::lock_guard lock(rootsMutex);
        roots.insert(root);
    }
    void remove(detail::PromiseBase* root) override {
        std::lock_guard lock(rootsMutex);
        roots.erase(root);
    }

    void enqueue(Strand* strand, Job job) {
        {
            std::lock_guard lock(mutex);
            ready.push_back(Entry{strand, std::move(job)});
        }
        posted.notify_all();
    }

    bool runnable(const Entry& e) const { return !(e.strand->isMain && mainHeld); }

    /// Takes the next runnable entry: ready work first, then the earliest due timer.
    std::optional<Entry> next() {
        std::lock_guard lock(mutex);
        while (true) {
            const auto it =
                std::find_if(ready.begin(), ready.end(), [&](const Entry& e) { return runnable(e); });
            if (it != ready.end()) {
                Entry e = std::move(*it);
                ready.erase(it);
                return e;
            }
            auto due = timers.popDue(clock.now());
            if (!due) {
                return std::nullopt;
            }
            ready.push_back(std::move(*due));
        }
    }

    void runEntry(Entry& e) {
        Strand* saved = running;
        running = e.strand;
        detail::runJob(e.job);
        running = saved;
        e.job = Job();
    }

    /// Returns false when the budget ran out.
    bool runUntilIdle(size_t budget = SIZE_MAX) {
        while (auto e = next()) {
            if (budget-- == 0) {
                return false;
            }
            runEntry(*e);
        }
        return true;
    }

    bool hasRunnable() {
        std::lock_guard lock(mutex);
        if (std::any_of(ready.begin(), ready.end(), [&](const Entry& e) { return runnable(e); })) {
            return true;
        }
        const auto t = timers.earliest();
        return t && *t <= clock.now();
    }

    /// Runs everything that can run now, including what real threads hand back meanwhile.
    void quiesce() {
        while (true) {
            runUntilIdle();
            if (!realThreads) {
                return;
            }
            clock.settle();
            if (!hasRunnable()) {
                return;
            }
        }
    }

    std::optional<Instant> nextDeadline() {
        std::optional<Instant> t;
        {
            std::lock_guard lock(mutex);
            t = timers.earliest();
        }
        if (const auto parked = clock.earliestParked(); parked && (!t || *parked < *t)) {
            t = parked;
        }
        return t;
    }

    void advanceTo(Instant target) {
        stepTo(
            target, [&] { quiesce(); }, [&] { return nextDeadline(); }, [&](Instant t) { clock.setNow(t); });
    }

    /// A serial strand's syncFor: run that strand's work here until the job is done.
    bool drainStrand(Strand* strand, const std::atomic<bool>& done, Instant deadline) {
        if (std::this_thread::get_id() != home) {
            return clock.park(&done, deadline);
        }
        while (!done.load(std::memory_order_acquire)) {
            std::optional<Entry> e;
            {
                std::lock_guard lock(mutex);
                const auto it = std::find_if(ready.begin(), ready.end(),
                                             [&](const Entry& x) { return x.strand == strand; });
                if (it == ready.end()) {
                    break;
                }
                e = std::move(*it);
                ready.erase(it);
            }
            runEntry(*e);
        }
        return done.load(std::memory_order_acquire) && clock.now() <= deadline;
    }

    void dropQueued() {
        while (true) {
            std::deque<Entry> jobs;
            detail::TimerQueue<Entry> pending;
            {
                std::lock_guard lock(mutex);
                jobs.swap(ready);
                std::swap(pending, timers);
            }
            if (jobs.empty() && pending.empty()) {
                return;
            }
        }
    }

    void teardown() {
        {
            std::lock_guard lock(rootsMutex);
            for (auto* root : roots) {
                root->stop.request_stop();
            }
        }
        {
            std::lock_guard lock(mutex);
            mainHeld = false;
        }
        if (realThreads) {
            clock.settle();
        }
        runUntilIdle(100000);
        dropQueued();
        while (true) {
            std::set<detail::PromiseBase*> left;
            {
                std::lock_guard lock(rootsMutex);
                left.swap(roots);
            }
            if (left.empty()) {
                break;
            }
            for (auto* root : left) {
                root->registry = nullptr;
                root->self.destroy();
            }
            dropQueued();
        }
        // Queues that outlive the world have nothing left to release. A connection's own thread can still set
        // a timer here as the world ends (its closing phase): that is taken out under the lock, so the queues
        // the world then frees are only ever this thread's.
        std::deque<Entry> lateJobs;
        detail::TimerQueue<Entry> lateTimers;
        std::lock_guard lock(mutex);
        for (auto* strand : serials) {
            strand->world = nullptr;
        }
        serials.clear();
        lateJobs.swap(ready);
        std::swap(lateTimers, timers);
    }

    const bool realThreads;
    const std::thread::id home;
    VirtualClock& clock;
    std::mutex mutex;
    std::condition_variable posted;
    std::chrono::milliseconds foreignWait{5000};
    std::deque<Entry> ready;
    detail::TimerQueue<Entry> timers;
    Strand mainStrand;
    Strand poolStrand;
    std::set<Strand*> serials;
    Strand* running = nullptr;
    bool mainHeld = false;
    std::mutex rootsMutex;
    std::set<detail::PromiseBase*> roots;
    Clock* previousClock = nullptr;
};

World::World(Threads threads) : impl_(std::make_unique<Impl>(threads)) {
    World* expected = nullptr;
    if (!installed.compare_exchange_strong(expected, this)) {
        throw std::logic_error("a test world is already installed");
    }
    impl_->previousClock = detail::installClock(&impl_->clock);
    detail::installExecutorOverride(impl_.get());
    detail::installRootRegistry(impl_.get());
}

World::~World() {
    impl_->teardown();
    detail::installRootRegistry(nullptr);
    detail::installExecutorOverride(nullptr);
    detail::installClock(impl_->previousClock);
    installed.store(nullptr);
}

World* World::current() {
    return installed.load(std::memory_order_acquire);
}

Executor& World::main() {
    return impl_->mainStrand;
}
Executor& World::pool() {
    return impl_->poolStrand;
}

void World::runUntilIdle() {
    impl_->quiesce();
}

void World::advance(Duration d) {
    impl_->advanceTo(after(impl_->clock.now(), d));
}

void World::runUntil(const std::function<bool()>& done) {
    while (true) {
        impl_->quiesce();
        if (done()) {
            return;
        }
        auto t = impl_->nextDeadline();
        if (!t) {
            // Another thread may still hand work over (a callback from a foreign thread): wait a while.
            std::unique_lock lock(impl_->mutex);
            impl_->posted.wait_for(lock, impl_->foreignWait, [&] { return !impl_->ready.empty(); });
            if (!impl_->ready.empty()) {
                continue;
            }
            throw std::logic_error("the task cannot finish: nothing is ready and no timer is set");
        }
        impl_->clock.setNow(std::max(*t, impl_->clock.now()));
    }
}

void World::setForeignWait(std::chrono::milliseconds realTime) {
    std::lock_guard lock(impl_->mutex);
    impl_->foreignWait = realTime;
}

void World::jumpWall(Duration d) {
    impl_->clock.jumpWall(d);
}

void World::holdMain(bool held) {
    std::lock_guard lock(impl_->mutex);
    impl_->mainHeld = held;
}

std::size_t World::mainWaiting() {
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(std::count_if(impl_->ready.begin(), impl_->ready.end(),
                                                  [](const Impl::Entry& e) { return e.strand->isMain; }));
}

std::optional<Instant> World::nextDeadline() {
    return impl_->nextDeadline();
}

Instant World::now() {
    return impl_->clock.now();
}
WallTime World::wall() {
    return impl_->clock.wall();
}

void World::waitUntilParked(size_t n) {
    impl_->clock.waitUntilParked(n);
}
void World::settle() {
    impl_->clock.settle();
}

} // namespace tandro::rt::test
