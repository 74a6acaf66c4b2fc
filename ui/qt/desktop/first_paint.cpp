#include "ui/qt/desktop/first_paint.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace tandro::ui::qt {

namespace {

class FirstPaintWatch;

// The one filter of the application's events the watches share: at a paint, every watch waiting then runs
// once the paint is done, in the order they were asked for, so that what was asked for first (the start-up
// benchmark's mark, the earliest deferred work) is not held behind what came later.
class PaintWatches : public QObject {
public:
    static PaintWatches& instance() {
        if (!one())
            one() = new PaintWatches(QCoreApplication::instance());
        return *one();
    }
    // None once the application (and with it this) has gone.
    static PaintWatches* existing() { return one(); }

    void add(FirstPaintWatch* watch) {
        if (waiting_.empty())
            qApp->installEventFilter(this);
        waiting_.push_back(watch);
    }

    void remove(FirstPaintWatch* watch) {
        std::erase(waiting_, watch);
        if (waiting_.empty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PaintWatches(QObject* parent) : QObject(parent) {}
    static QPointer<PaintWatches>& one() {
        static QPointer<PaintWatches> watches;
        return watches;
    }

    std::vector<FirstPaintWatch*> waiting_;
    bool queued_ = false;
};

// One action waiting for the next paint (or its latest time), then gone.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* owner, std::function<void()> action, int latestMs)
        : owner_(owner), action_(std::move(action)) {
        PaintWatches::instance().add(this);
        QTimer::singleShot(latestMs, this, [this] { fire(); });
    }
    ~FirstPaintWatch() override {
        if (PaintWatches* watches = PaintWatches::existing(); watches && !done_)
            watches->remove(this);
    }

    void fire() {
        if (done_)
            return;
        done_ = true;
        if (PaintWatches* watches = PaintWatches::existing())
            watches->remove(this);
        if (owner_ && action_)
            action_();
        deleteLater();
    }

private:
    QPointer<QObject> owner_;
    std::function<void()> action_;
    bool done_ = false;
};

bool PaintWatches::eventFilter(QObject* watched, QEvent* event) {
    rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
    if (event->type() == QEvent::Paint && !queued_) {
        queued_ = true;
        // After the paint under way, not in the middle of it; those asked for while it runs wait for the
        // next.
        std::vector<QPointer<FirstPaintWatch>> painted(waiting_.begin(), waiting_.end());
        QTimer::singleShot(0, this, [this, painted = std::move(painted)] {
            queued_ = false;
            for (const auto& watch : painted)
                if (watch)
                    watch->fire();
        });
    }
    return QObject::eventFilter(watched, event);
}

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
