#include "base/async/qt/qt_main_executor.hpp"

#include "base/async/qt/posted_events.hpp"

#include "base/async/clock.hpp"
#include "base/async/timer_queue.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>
#include <mutex>

namespace tandro::rt::qt {
namespace {

const QEvent::Type jobEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class JobEvent final : public QEvent {
public:
    JobEvent(Job job, std::atomic<std::size_t>& pending)
        : QEvent(jobEventType), job(std::move(job)), pending_(pending) {
        pending_.fetch_add(1, std::memory_order_relaxed);
        handOver(this);
    }
    ~JobEvent() override {
        takeOver(this);
        pending_.fetch_sub(1, std::memory_order_relaxed);
    }
    Job job;

private:
    std::atomic<std::size_t>& pending_;
};

class Receiver final : public QObject {
public:
    bool event(QEvent* e) override {
        takeOver(e); // before reading anything of it
        if (e->type() == jobEventType) {
            detail::runJob(static_cast<JobEvent*>(e)->job);
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

struct QtMainExecutor::Impl {
    // Job events posted and not yet run or dropped; above the receiver, which drops its events as it goes.
    std::atomic<std::size_t> pending{0};
    Receiver receiver;
    QTimer timer;
    std::mutex mutex;
    detail::TimerQueue<Job> timers;
    bool installed = false;
    // Set by close(), under its own lock so that no post is half made as it is set.
    std::mutex postMutex;
    bool closed = false;

    // Main thread only.
    void rearm() {
        std::optional<Instant> next;
        {
            std::lock_guard lock(mutex);
            next = timers.earliest();
        }
        if (!next) {
            timer.stop();
            return;
        }
        const Duration left = *next - clock().now();
        // Round up: a timer must never fire before its deadline.
        const int64_t ms = left <= Duration::zero() ? 0 : (left.count() + 999'999) / 1'000'000;
        timer.start(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
    }

    void fireDue() {
        while (true) {
            std::optional<Job> job;
            {
                std::lock_guard lock(mutex);
                job = timers.popDue(clock().now());
            }
            if (!job) {
                break;
            }
            detail::runJob(*job);
        }
        rearm();
    }
};

QtMainExecutor::QtMainExecutor() : impl_(std::make_unique<Impl>()) {
    impl_->timer.setSingleShot(true);
    impl_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&impl_->timer, &QTimer::timeout, &impl_->receiver,
                     [impl = impl_.get()] { impl->fireDue(); });
}

QtMainExecutor::~QtMainExecutor() {
    close();
}

void QtMainExecutor::close() {
    // As a queue that goes, the jobs posted still run and the timers are dropped. The program's owners
    // cancel their tasks as they go, after the event loop has ended: the resumption that lets such a task
    // finish, and free what its frame holds, is one of these jobs. Posted during a pass, a job waits for
    // the next; a chain that never ends is cut off.
    for (int pass = 0;
         QCoreApplication::instance() && pass < 1000 && impl_->pending.load(std::memory_order_relaxed) > 0;
         ++pass) {
        QCoreApplication::sendPostedEvents(&impl_->receiver, jobEventType);
    }
    {
        std::lock_guard lock(impl_->postMutex);
        if (impl_->closed)
            return;
        impl_->closed = true;
    }
    if (impl_->installed) {
        installMainExecutor(nullptr);
    }
    impl_->timer.stop();
}

void QtMainExecutor::install() {
    impl_->installed = true;
    installMainExecutor(this);
}

void QtMainExecutor::post(Job job) {
    {
        std::lock_guard lock(impl_->postMutex);
        if (!impl_->closed) {
            QCoreApplication::postEvent(&impl_->receiver, new JobEvent(std::move(job), impl_->pending));
            return;
        }
    }
    // Closed: dropped, outside the lock (what the job holds may post as it goes).
    job = Job();
}

TimerId QtMainExecutor::at(Instant when, Job job) {
    TimerId id;
    bool earliest;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->timers.add(when, std::move(job));
        earliest = impl_->timers.earliest() == when;
    }
    if (earliest) {
        // The timer object belongs to the main thread: re-arm it there.
        post([impl = impl_.get()] { impl->rearm(); });
    }
    return id;
}

bool QtMainExecutor::cancel(TimerId id) {
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.cancel(id);
}

std::size_t QtMainExecutor::pending() const {
    return impl_->pending.load(std::memory_order_relaxed);
}

bool QtMainExecutor::isCurrent() const {
    return QThread::currentThread() == impl_->receiver.thread();
}

} // namespace tandro::rt::qt
