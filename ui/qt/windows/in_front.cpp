#include "ui/qt/windows/in_front.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>

#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/server_time.hpp"

namespace tandro::ui::qt {

namespace {

// The last window brought up: only it asks, so that one brought before it (the first-run window before the
// question over it) never comes back over it.
std::uint64_t lastBrought = 0;

// Waits for the window's first exposure after it is shown (the window manager has mapped it), then asks,
// unless the window has had the keyboard meanwhile (where it went after that is the person's).
class Ask final : public QObject {
public:
    Ask(QWidget& widget, QWindow& window)
        : QObject(&window), widget_(&widget), window_(&window), order_(++lastBrought) {
        window.installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now && now == window_)
                done();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Expose || !window_->isExposed() || asked_)
            return false;
        asked_ = true;
        afterServerNow(*window_, [ask = QPointer<Ask>(this)] {
            if (ask && !ask->done_)
                ask->bring();
            if (ask)
                ask->done();
        });
        return false;
    }

private:
    void bring() {
        // A later window was brought up, the person went to another program meanwhile or types in a panel
        // floating over every window (the palette), or the window already has the keyboard.
        const QWindow* focus = QGuiApplication::focusWindow();
        if (order_ != lastBrought || !widget_ || !widget_->isVisible() || widget_->isActiveWindow() ||
            !focus || (focus->flags() & Qt::WindowStaysOnTopHint) || quitting())
            return;
        widget_->raise();
        widget_->activateWindow();
    }
    void done() {
        if (done_)
            return;
        done_ = true;
        if (window_)
            window_->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> widget_;
    QPointer<QWindow> window_;
    std::uint64_t order_;
    bool asked_ = false;
    bool done_ = false;
};

} // namespace

void comeInFront(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    for (QObject* child : handle->children())
        if (auto* ask = dynamic_cast<Ask*>(child))
            delete ask;
    new Ask(window, *handle);
}

} // namespace tandro::ui::qt
