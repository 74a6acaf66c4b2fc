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

// Waits for the window's first exposure after it is shown (the window manager has mapped it), then asks.
class Ask final : public QObject {
public:
    Ask(QWidget& widget, QWindow& window)
        : QObject(&window), widget_(&widget), window_(&window), order_(++lastBrought) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Expose || !window_->isExposed())
            return false;
        window_->removeEventFilter(this);
        afterServerNow(*window_, [w = widget_, order = order_] {
            // A later window was brought up, the person went to another program meanwhile or types in a
            // panel floating over every window (the palette), or the window already has the keyboard.
            const QWindow* focus = QGuiApplication::focusWindow();
            if (order != lastBrought || !w || !w->isVisible() || w->isActiveWindow() || !focus ||
                (focus->flags() & Qt::WindowStaysOnTopHint) || quitting())
                return;
            w->raise();
            w->activateWindow();
        });
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> widget_;
    QPointer<QWindow> window_;
    std::uint64_t order_;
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
