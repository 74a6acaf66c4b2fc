/*
 * Fits top-level windows, frame included, into their screen's free area. The area less the frame's
 * margins gives the room that bounds a size, and positions are worked out from the size that
 * results, so resizing comes before placing. The frame may be only an estimate until the window is
 * shown, so an event filter measures and fits again after that. On Wayland that later fit changes
 * sizes only.
 */
#include "ui/qt/window_fit.hpp"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace tandro::ui::qt {

namespace {

// Child of the window it watches, so Qt deletes it with the window and no one else holds it.
class FitOnScreen final : public QObject {
public:
    explicit FitOnScreen(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        // As soon as the window is on the screen, and again when the window manager has framed it (it moves
        // then, in a window system that frames windows after they are shown).
        if (event->type() == QEvent::Show) {
            armed_ = true;
            // Queued, so the fit runs from the event loop after the show has been handled; it is
            // dropped if this object goes first.
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        } else if (armed_ && event->type() == QEvent::Move && window_.isVisible()) {
            // Cleared before fitting, as the fit may itself move the window and so come back here.
            armed_ = false;
            fit();
        }
        return false;
    }

private:
    void fit() {
        if (!window_.isVisible())
            return;
        const QSize room = roomFor(window_);
        // The minimum comes down first, since Qt would hold the resize at the old one.
        if (window_.minimumWidth() > room.width() || window_.minimumHeight() > room.height())
            window_.setMinimumSize(window_.minimumSize().boundedTo(room));
        if (window_.width() > room.width() || window_.height() > room.height())
            window_.resize(window_.size().boundedTo(room));
        if (!onWayland())
            keepOnScreen(window_);
    }

    QWidget& window_;
    bool armed_ = false;
};

} // namespace

QRect freeArea(const QWidget& w) {
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget& w) {
    // Null margins count as not known yet and fall through to the estimate.
    if (w.isVisible() && w.windowHandle())
        if (const QMargins m = w.windowHandle()->frameMargins(); !m.isNull())
            return m;
    if (w.windowFlags() & Qt::FramelessWindowHint)
        return {};
    return {0, w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w), 0, 0};
}

QSize roomFor(const QWidget& w) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QMargins m = frameOf(w);
    return area.size().shrunkBy(m).expandedTo({1, 1});
}

void keepOnScreen(QWidget& w) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return;
    const QMargins m = frameOf(w);
    const QRect frame = w.geometry().marginsAdded(m);
    // QRect's right() is x + width - 1, hence the + 1. In an area from 0, 1920 wide, an 800 wide
    // frame at 1500 moves to 1120. For a frame wider than the area, max keeps the clamp's bounds
    // in order and the left edge wins.
    const int x = std::clamp(frame.x(), area.x(), std::max(area.x(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.y(), std::max(area.y(), area.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        w.move(x, y);
}

void centre(QWidget& w, QSize size) {
    const QSize room = roomFor(w);
    w.resize(size.boundedTo(room));
    const QRect area = freeArea(w);
    if (!area.isValid())
        return;
    const QMargins m = frameOf(w);
    const QSize frame = w.size().grownBy(m);
    w.move(area.x() + std::max(0, (area.width() - frame.width()) / 2),
           area.y() + std::max(0, (area.height() - frame.height()) / 2));
}

void resizeOnScreen(QWidget& w, QSize size) {
    const QSize before = w.size();
    w.resize(size.boundedTo(roomFor(w)));
    if (!w.isVisible())
        return;
    if (!onWayland()) {
        keepOnScreen(w);
        return;
    }
    if (w.width() > before.width() || w.height() > before.height()) {
        w.hide();
        w.show();
    }
}

void fitOnScreen(QWidget& window) {
    new FitOnScreen(window);
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace tandro::ui::qt
