/*
 * Runs the frames of all waiting layers from one timer set to the earliest due time. A request
 * queues a layer and arms the timer; when it fires, due layers leave the queue, draw, and may
 * request again before the timer is armed anew.
 */
#include "ui/qt/paint/frame_clock.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>

namespace tandro::ui::qt {

namespace {

std::function<qint64()>& testClock() {
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 paintClockMs() {
    if (testClock())
        return testClock()();
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

// Due times already waiting are kept and read against the new clock.
void usePaintClock(std::function<qint64()> clock) {
    testClock() = std::move(clock);
}

FrameClock& FrameClock::instance() {
    static QPointer<FrameClock> clock;
    // The clock is a child of the application; once that is gone the pointer reads null and the
    // next call makes a new one.
    if (!clock)
        clock = new FrameClock(QCoreApplication::instance());
    return *clock;
}

void FrameClock::request(Animated* layer, qint64 dueMs) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.first == layer; });
    if (it == waiting_.end())
        waiting_.push_back({layer, dueMs});
    else
        it->second = std::min(it->second, dueMs);
    arm();
}

void FrameClock::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId())
        return QObject::timerEvent(event);
    timer_.stop();
    // What falls due within a few milliseconds goes in the same turn.
    const qint64 now = paintClockMs() + slackMs;
    QList<QPointer<Animated>> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!it->first) {
            it = waiting_.erase(it);
        } else if (it->second <= now) {
            // Layers leave the queue before any frame runs, because a frame may call request,
            // which changes the queue. With the clock at 1000, entries due by 1004 go now.
            due.push_back(it->first);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& layer : due)
        if (layer)
            layer->frame();
    arm();
}

void FrameClock::arm() {
    qint64 next = -1;
    for (const auto& [layer, due] : waiting_)
        if (layer && (next < 0 || due < next))
            next = due;
    if (next < 0)
        return;
    // An overdue frame gives a delay of 0, and starting again replaces the running timer.
    timer_.start(static_cast<int>(std::max<qint64>(0, next - paintClockMs())), Qt::PreciseTimer, this);
}

} // namespace tandro::ui::qt
