#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace tandro::ui::qt {

namespace {

bool frameless(const QWidget& w) {
    const Qt::WindowFlags f = w.windowFlags();
    return (f & Qt::FramelessWindowHint) || (f & Qt::WindowType_Mask) == Qt::Popup ||
           (f & Qt::WindowType_Mask) == Qt::ToolTip;
}

// The frame the window manager has given the window, once it has (nothing before it is shown, nor while it
// is being framed).
QMargins realFrame(const QWidget& w) {
    if (!w.isVisible() || !w.windowHandle())
        return {};
    // On X11 the window manager says what its frame takes (_NET_FRAME_EXTENTS), in pixels; Qt's own reading
    // walks the window tree, and reads a frame half made while the window manager is putting it together.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
        static const xcb_atom_t extents = x11Atom(c, "_NET_FRAME_EXTENTS");
        if (extents == XCB_ATOM_NONE)
            return {};
        const auto id = static_cast<xcb_window_t>(w.windowHandle()->winId());
        auto* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        QMargins m;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            // Left, right, top, bottom; a part of a point is a whole one, so that the last pixel row stays.
            const qreal dpr = w.windowHandle()->devicePixelRatio();
            const auto points = [dpr](std::uint32_t px) { return static_cast<int>(std::ceil(px / dpr)); };
            m = QMargins(points(v[0]), points(v[2]), points(v[1]), points(v[3]));
        }
        std::free(reply);
        return m;
    }
    return w.windowHandle()->frameMargins();
}

// The room an area leaves a window whose frame takes `frame`.
QSize roomIn(const QRect& area, const QMargins& frame) {
    return area.size().shrunkBy(frame).expandedTo({1, 1});
}

// A window's minimum is never more than the room it has.
void leastWithin(QWidget& w, QSize room) {
    if (w.minimumWidth() > room.width() || w.minimumHeight() > room.height())
        w.setMinimumSize(w.minimumSize().boundedTo(room));
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Puts the window's frame (taking `frame`) with its corner at `corner`. On X11 as QWidget::move does for a
// window not yet made: the window manager is told where the frame goes (north-west gravity), so that its
// own moves (a pager's, a tiling key's) place the frame too and keep it whole. Qt tells it the window's own
// corner again (static gravity) after each resize of a mapped window, so a placement after one says it anew.
void placeFrame(QWidget& w, QPoint corner, const QMargins& frame) {
    if (!onX11())
        w.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), w.size()));
    else if (QWindow* handle = w.windowHandle(); handle && w.isVisible())
        handle->setFramePosition(corner);
    else
        w.move(corner);
}

// Moves the window, frame and all, inside its screen's free area, by its frame's corner; one `resized`
// once framed is placed again where it is. Whether it was asked to move.
bool keepWhole(QWidget& w, bool resized) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return false;
    const QMargins m = frameOf(w);
    const QRect frame = w.geometry().marginsAdded(m);
    const int x = std::clamp(frame.x(), area.x(), std::max(area.x(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.y(), std::max(area.y(), area.bottom() + 1 - frame.height()));
    const bool moves = x != frame.x() || y != frame.y();
    if (moves || (resized && w.isVisible() && onX11() && !realFrame(w).isNull()))
        placeFrame(w, {x, y}, m);
    return moves;
}

// Sizes and places its window as it shows, and again, once, when the window manager has framed it: the
// frame as it is then (not as it was guessed) lies within the screen's free area. A window asked at a spot
// before the frame is known may be put there by its own corner, its title bar above it.
class FitOnScreen final : public QObject {
public:
    static FitOnScreen& of(QWidget& window) {
        // Without a meta-object of its own, it is known by its name.
        if (QObject* fit = window.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly))
            return *static_cast<FitOnScreen*>(fit);
        return *new FitOnScreen(window);
    }

    void want(QSize least, QSize ideal) {
        least_ = least;
        ideal_ = ideal;
        placed_ = false;
        size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == &window_ && type == QEvent::Show) {
            // Before the native window is mapped: where it opens is where it is first seen.
            if (!placed_) {
                placed_ = true;
                place();
            }
            framed_ = false;
            tries_ = 0;
            watchHandle();
            QMetaObject::invokeMethod(
                this, [this] { settle(); }, Qt::QueuedConnection);
            // The window manager says nothing the window hears when it has framed it: it is asked for the
            // frame a while.
            looks_ = 0;
            poll_.start();
        } else if (!framed_ && ((watched == &window_ && (type == QEvent::Move || type == QEvent::Resize)) ||
                                (watched == handle_ && type == QEvent::Expose))) {
            settle();
        }
        return false;
    }

private:
    static QString name() { return QStringLiteral("tandro-fit-on-screen"); }

    explicit FitOnScreen(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(name());
        window.installEventFilter(this);
        poll_.setInterval(50);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            settle();
            if (framed_ || ++looks_ >= 40 || !window_.isVisible())
                poll_.stop();
        });
    }

    void watchHandle() {
        QWindow* handle = window_.windowHandle();
        if (handle == handle_)
            return;
        if (handle_)
            handle_->removeEventFilter(this);
        handle_ = handle;
        if (handle_)
            handle_->installEventFilter(this);
    }

    [[nodiscard]] QSize least() const {
        return least_.isValid() ? least_ : window_.minimumSizeHint().expandedTo(window_.minimumSize());
    }
    [[nodiscard]] QSize ideal() const { return ideal_.isValid() ? ideal_ : window_.sizeHint(); }

    // The least size is the window's minimum, as much of it as the screen has room for.
    void size() {
        const QSize room = roomFor(window_);
        if (least_.isValid())
            window_.setMinimumSize(least_.boundedTo(room));
        else
            leastWithin(window_, room);
        if (!window_.isVisible())
            window_.resize(ideal().expandedTo(least()).boundedTo(room));
    }

    void place() {
        size();
        const QRect area = freeArea(window_);
        if (!area.isValid())
            return;
        std::optional<QPoint> over;
        if (const QWidget* parent = window_.parentWidget(); parent && parent->window()->isVisible())
            over = parent->window()->frameGeometry().center();
        const QMargins frame = frameOf(window_);
        const QRect r = placement(least(), ideal(), frame, area, over);
        if (onWayland()) {
            window_.resize(r.size());
            return;
        }
        // Qt maps a window at its own rectangle, whatever it was told before (the frame around it); once it
        // is mapped, the window manager is told where the frame's corner is, the same spot.
        window_.setGeometry(r);
        if (!onX11())
            return;
        const QPoint corner = r.topLeft() - QPoint(frame.left(), frame.top());
        QMetaObject::invokeMethod(
            this,
            [this, corner, frame] {
                if (window_.isVisible())
                    placeFrame(window_, corner, frame);
            },
            Qt::QueuedConnection);
    }

    // Once the window manager has framed the window: its frame as it is fits the free area. A window manager
    // may place the window once more as it frames it, so a window moved back is looked at again, a few
    // times at most.
    void settle() {
        if (framed_ || !window_.isVisible())
            return;
        const QMargins frame = realFrame(window_);
        if (frame.isNull() && !frameless(window_) && !onWayland())
            return;
        const QSize room = roomFor(window_);
        leastWithin(window_, room);
        const QSize before = window_.size();
        if (window_.width() > room.width() || window_.height() > room.height())
            window_.resize(window_.size().boundedTo(room));
        const bool moved = !onWayland() && keepWhole(window_, window_.size() != before);
        framed_ = (!moved && window_.size() == before) || ++tries_ >= 6;
    }

    QWidget& window_;
    QPointer<QWindow> handle_;
    QSize least_;
    QSize ideal_;
    bool placed_ = false;
    bool framed_ = false;
    int tries_ = 0;
    QTimer poll_;
    int looks_ = 0;
};

} // namespace

QRect freeArea(const QWidget& w) {
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return {};
    QRect area = s->availableGeometry();
    // A Wayland compositor tells a client nothing of its panels: the whole output reads as free, and a
    // window that fills it is placed below the top bar, its last row off the screen. Room is kept for a
    // panel as tall as the common ones (GNOME's top bar, Plasma's panel, weston's).
    constexpr int panel = 48;
    if (onWayland() && area == s->geometry() && area.height() > 2 * panel)
        area.setHeight(area.height() - panel);
    return area;
}

QMargins frameOf(const QWidget& w) {
    if (frameless(w))
        return {};
    if (const QMargins m = realFrame(w); !m.isNull())
        return m;
    // Before the window manager has framed it, a window takes the frame it gave another of the program's
    // windows, else the style's title bar and thin edges: a guess on the large side, so that the window
    // has only to move once its frame is known, not to shrink.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &w && !frameless(*other))
            if (const QMargins m = realFrame(*other); !m.isNull())
                return m;
    const int edge = 4;
    return {edge, w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w) + edge, edge, edge * 2};
}

int titleRoom(const QWidget& w, const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    const int bar = std::max(w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w), 24);
    // A desktop's title font may be a little larger than the program's; the icon and three buttons each take
    // about a square of the bar's height.
    return text + text / 5 + 4 * bar;
}

QSize roomFor(const QWidget& w) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return roomIn(area, frameOf(w));
}

QRect placement(QSize least, QSize ideal, const QMargins& frame, const QRect& area,
                std::optional<QPoint> over) {
    const QSize room = roomIn(area, frame);
    const QSize size = ideal.expandedTo(least.boundedTo(room)).boundedTo(room).expandedTo({1, 1});
    const QSize outer = size.grownBy(frame);
    const QPoint middle = over.value_or(area.center());
    const auto along = [](int middle, int length, int start, int room) {
        return std::clamp(middle - length / 2, start, std::max(start, start + room - length));
    };
    const int x = along(middle.x(), outer.width(), area.x(), area.width());
    const int y = along(middle.y(), outer.height(), area.y(), area.height());
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

void openOnScreen(QWidget& w, QSize least, QSize ideal) {
    FitOnScreen::of(w).want(least, ideal);
}

void keepOnScreen(QWidget& w) {
    keepWhole(w, false);
}

void resizeOnScreen(QWidget& w, QSize size) {
    const QSize before = w.size();
    w.resize(size.boundedTo(roomFor(w)));
    if (!w.isVisible())
        return;
    // A Wayland compositor keeps a resized window where it has it, as X11 keeps its corner; hidden and shown
    // again, the window would be placed anew, away from where the person had it.
    if (!onWayland())
        keepWhole(w, w.size() != before);
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace tandro::ui::qt
