#pragma once

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/paint/paint_effect.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

// The clock animations move by, and the paints of a window, for the renderer's tests.
namespace tandro::test {

// The frames' clock, moved by the test: an animation goes on only as far as it is told.
struct PaintClock {
    PaintClock() {
        ui::qt::PaintLayer::useClock([this] { return ms; });
    }
    ~PaintClock() { ui::qt::PaintLayer::useClock({}); }
    PaintClock(const PaintClock&) = delete;
    PaintClock& operator=(const PaintClock&) = delete;
    // Moves the clock on and lets the frame that falls due be drawn.
    void advance(qint64 by) {
        ms += by;
        ui::qt::PaintLayer::clockMoved();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Moves the clock on a few milliseconds at a time until the window shows another picture (a second at
    // most): it then shows its animations as of the clock's moment.
    void toNextFrame(QWidget& window) {
        const auto shown = [&] { return window.screen()->grabWindow(window.winId()).toImage(); };
        const QImage before = shown();
        for (int waited = 0; waited < 1000 && shown() == before; waited += 4)
            advance(4);
    }
    qint64 ms = 1'000'000;
};

// Every paint of a widget of one window: how many, and what they covered in the window.
struct WindowPaints : QObject {
    explicit WindowPaints(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WindowPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        if (event->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == &window_) {
                const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
                area |= r.translated(w->mapTo(&window_, QPoint()));
                ++count;
            }
        return QObject::eventFilter(watched, event);
    }
    QRect area;
    int count = 0;

private:
    QWidget& window_;
};

} // namespace tandro::test
