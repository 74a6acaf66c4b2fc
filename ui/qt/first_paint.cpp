#include "ui/qt/first_paint.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tandro::ui::qt {

namespace {

// Watches the application's events for the first paint, then runs the action once and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* owner, std::function<void()> action, int latestMs)
        : owner_(owner), action_(std::move(action)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            // After the paint under way, not in the middle of it.
            QTimer::singleShot(0, this, [this] { fire(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fire() {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        if (owner_ && action_)
            action_();
        deleteLater();
    }

    QPointer<QObject> owner_;
    std::function<void()> action_;
    bool queued_ = false;
    bool done_ = false;
};

} // namespace

void afterFirstPaint(QObject* owner, std::function<void()> action, int latestMs) {
    if (!qApp) {
        action();
        return;
    }
    // Parented to the owner, so that it goes with it.
    auto* watch = new FirstPaintWatch(owner, std::move(action), latestMs);
    watch->setParent(owner);
}

} // namespace tandro::ui::qt
