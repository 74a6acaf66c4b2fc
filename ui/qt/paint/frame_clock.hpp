#pragma once

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace tandro::ui::qt {

// What moves by the clock: it draws its next frame when the clock calls it.
class Animated : public QObject {
public:
    using QObject::QObject;

protected:
    friend class FrameClock;
    virtual void frame() = 0;
};

// The clock the looks move by, in milliseconds: a test's own, or (when none is given) the wall clock.
qint64 paintClockMs();
void usePaintClock(std::function<qint64()> clock);

// Every animating layer's next frame, on one timer: each layer asks for the moment its look next shows
// differently, and what is not painted asks for no further frame.
class FrameClock final : public QObject {
public:
    static FrameClock& instance();
    // The layer's next frame falls due at `dueMs` (the earlier of two asked).
    void request(Animated* layer, qint64 dueMs);
    // Asks for the earliest frame waiting (at once for one already due).
    void arm();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    explicit FrameClock(QObject* parent) : QObject(parent) {}
    static constexpr qint64 slackMs = 4;
    QBasicTimer timer_;
    QList<std::pair<QPointer<Animated>, qint64>> waiting_;
};

} // namespace tandro::ui::qt
