#pragma once
// Waiting, in a test of Qt widgets, until the windows have settled: what the main thread was asked to do
// has been done, rather than some time has passed (which a loaded machine outlasts).

#include "base/async/executor.hpp"
#include "base/async/qt/posted_events.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/observe/changes_pending.hpp"
#include "ui/qt/paint/paint_effect.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <map>
#include <string>
#include <unordered_set>

namespace tandro::test {

namespace detail {

// Counts the events of the main thread that lay out, polish, show or paint a widget or a window, or run a
// queued call, as they are handled.
class WidgetWork final : public QObject {
public:
    WidgetWork() { QCoreApplication::instance()->installEventFilter(this); }
    ~WidgetWork() override {
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    WidgetWork(const WidgetWork&) = delete;
    WidgetWork& operator=(const WidgetWork&) = delete;

    std::map<std::string, int> seen;
    // Of those, the paints and the layers' own queued calls: what the frames of an animation post.
    std::map<std::string, int> frames;

    // Takes stock of the objects whose type the filter may ask (the windows' widgets and their layers), at
    // the start of a turn. The filter sees others' too, such as the web engine's own, made without type
    // information: it asks them nothing.
    void takeStock() {
        known_.clear();
        layers_.clear();
        for (QWidget* w : QApplication::allWidgets()) {
            known_.insert(w);
            for (auto* layer : w->findChildren<ui::qt::PaintLayer*>(Qt::FindDirectChildrenOnly)) {
                known_.insert(layer);
                layers_.insert(layer);
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        const QEvent::Type t = event->type();
        if (const char* kind = nameOf(t)) {
            // A queued call says whose it is, when it is to an object the stock knows.
            std::string name = kind;
            if (t == QEvent::MetaCall)
                name += known_.contains(watched) ? std::string(" to ") + watched->metaObject()->className()
                                                 : std::string(" to another object");
            ++seen[name];
            if (t == QEvent::UpdateRequest || t == QEvent::UpdateLater ||
                (t == QEvent::MetaCall && layers_.contains(watched)))
                ++frames[name];
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::unordered_set<const QObject*> known_;
    std::unordered_set<const QObject*> layers_;

    static const char* nameOf(QEvent::Type type) {
        switch (type) {
        case QEvent::LayoutRequest:
            return "layout request";
        case QEvent::UpdateRequest:
            return "update request";
        case QEvent::UpdateLater:
            return "update";
        case QEvent::Polish:
            return "polish";
        case QEvent::PolishRequest:
            return "polish request";
        case QEvent::Resize:
            return "resize";
        case QEvent::Move:
            return "move";
        case QEvent::Show:
            return "show";
        case QEvent::Expose:
            return "expose";
        case QEvent::MetaCall:
            return "queued call";
        default:
            return nullptr;
        }
    }
};

} // namespace detail

/// What still waits to run on the main thread besides the events just handled: jobs on the main queue (a
/// view's task waiting to start among them), property changes whose dependants have not heard, and rebuilds
/// queued in a window's views. Empty when nothing does.
inline std::string mainThreadPending() {
    std::string out;
    const auto add = [&](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
    if (auto* queue = dynamic_cast<rt::qt::QtMainExecutor*>(&rt::mainQueue()))
        if (const std::size_t jobs = queue->pending())
            add(std::to_string(jobs) + " job(s) on the main queue");
    if (rt::changesPending())
        add("property changes not yet delivered");
    int hosts = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* host = qobject_cast<ui::qt::ViewHost*>(w);
            host && (host->flushPending() || host->tree().pending()))
            ++hosts;
    if (hosts)
        add(std::to_string(hosts) + " window(s) with a rebuild queued");
    return out;
}

/// Whether a view of a window runs an animation that repeats for as long as it shows (a breath), whose
/// frames never end.
inline bool breathing() {
    for (QWidget* w : QApplication::allWidgets())
        for (const auto* layer : w->findChildren<ui::qt::PaintLayer*>(Qt::FindDirectChildrenOnly))
            if (layer->repeating() && w->isVisible())
                return true;
    return false;
}

/// Runs the main thread's turns until its windows have settled: two turns in a row handle no layout,
/// update, polish, move, resize, show, expose or queued call, and after them nothing waits
/// (`mainThreadPending`). While a view breathes (`breathing`), the paints and its layers' calls its frames
/// post go on and do not count; a layout does. Fails the test, naming what was still pending, when that
/// takes over `limit`; returns whether they settled. Work on another thread that has not posted its answer
/// yet is not seen: wait for what it brings first.
inline bool settle(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    detail::WidgetWork work;
    QElapsedTimer waited;
    waited.start();
    std::string last;
    for (int quiet = 0; quiet < 2;) {
        work.seen.clear();
        work.frames.clear();
        work.takeStock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (!work.frames.empty() && breathing())
            for (const auto& [name, count] : work.frames)
                if ((work.seen[name] -= count) == 0)
                    work.seen.erase(name);
        std::string pending;
        for (const auto& [name, count] : work.seen)
            pending += (pending.empty() ? "" : ", ") + std::to_string(count) + " " + name;
        if (const std::string waiting = mainThreadPending(); !waiting.empty())
            pending += (pending.empty() ? "" : ", ") + waiting;
        quiet = pending.empty() ? quiet + 1 : 0;
        if (!pending.empty())
            last = std::move(pending);
        if (quiet < 2 && waited.elapsed() > limit.count()) {
            ADD_FAILURE() << "the windows did not settle within " << limit.count() << " ms; still: " << last;
            return false;
        }
    }
    return true;
}

} // namespace tandro::test
