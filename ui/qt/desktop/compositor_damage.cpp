#include "ui/qt/desktop/compositor_damage.hpp"

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace tandro::ui::qt {

namespace {

// How long after its paint a part is sent again: once the compositor's gap (a few milliseconds) has surely
// closed, and once more for a compositor a loaded machine holds up longer.
constexpr std::array<qint64, 2> againAfterMs{50, 400};
// Parts of one native window due this close together go in one sending.
constexpr qint64 togetherMs = 16;

// Whether the window puts OpenGL content together with its widgets (a web view, a QOpenGLWidget): Qt then
// makes its picture from textures, and the backing store alone holds no part of them.
bool drawsTextures(const QWidget& top) {
    const auto children = top.findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](const QWidget* w) {
        return w->inherits("QOpenGLWidget") || w->inherits("QQuickWidget");
    });
}

class RepeatedPaints : public QObject {
public:
    RepeatedPaints(QApplication& app, xcb_connection_t* c) : QObject(&app), c_(c) {
        clock_.start();
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] { sendDue(); });
        int screens = 0;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it))
            managers_.push_back(x11Atom(c_, ("_NET_WM_CM_S" + std::to_string(screens++)).c_str()));
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        if (event->type() != QEvent::Paint || sending_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The native window the widget draws in: its own, or its nearest ancestor's.
        QWidget* native = widget;
        while (!native->isWindow() && !native->windowHandle() && native->parentWidget())
            native = native->parentWidget();
        const QRegion painted =
            static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(native, QPoint()));
        const qint64 now = clock_.elapsed();
        for (const qint64 after : againAfterMs)
            add(native, painted, now + after);
        if (!timer_.isActive())
            arm();
        return false;
    }

private:
    struct Part {
        QPointer<QWidget> native;
        QRegion region;
        qint64 due = 0;
    };

    void add(QWidget* native, const QRegion& region, qint64 due) {
        for (Part& part : parts_)
            if (part.native == native && due - part.due < togetherMs && due >= part.due) {
                part.region += region;
                return;
            }
        parts_.push_back({native, region, due});
    }

    void arm() {
        if (parts_.empty())
            return;
        const auto first = std::min_element(parts_.begin(), parts_.end(),
                                            [](const Part& a, const Part& b) { return a.due < b.due; });
        timer_.start(static_cast<int>(std::max<qint64>(0, first->due - clock_.elapsed())));
    }

    void sendDue() {
        const qint64 now = clock_.elapsed();
        std::vector<Part> due;
        std::erase_if(parts_, [&](Part& part) {
            if (part.due > now)
                return false;
            due.push_back(std::move(part));
            return true;
        });
        if (!due.empty() && managerRuns()) {
            sending_ = true;
            for (const Part& part : due)
                if (part.native)
                    send(*part.native, part.region);
            sending_ = false;
        }
        arm();
    }

    // The part sent again as the window holds it.
    static void send(QWidget& native, const QRegion& region) {
        QWidget* top = native.window();
        QWindow* window = native.windowHandle();
        if (!top || !window || !window->isExposed() || !native.isVisible())
            return;
        const QPoint offset = native.mapTo(top, QPoint());
        const QRegion part = region & native.rect();
        if (part.isEmpty())
            return;
        if (drawsTextures(*top)) {
            top->repaint(part.translated(offset));
            return;
        }
        // Only what the store holds: a window grown since is painted (and sent) at its next paint.
        if (QBackingStore* store = top->backingStore())
            if (const QRegion held = part & QRect(-offset, store->size()); !held.isEmpty())
                store->flush(held, window, offset);
    }

    // A compositing manager holds the screen's selection; without one the X server draws each window itself.
    bool managerRuns() const {
        for (const xcb_atom_t selection : managers_) {
            if (selection == XCB_ATOM_NONE)
                continue;
            auto* reply = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
            const bool owned = reply && reply->owner != XCB_NONE;
            std::free(reply);
            if (owned)
                return true;
        }
        return false;
    }

    xcb_connection_t* c_;
    std::vector<xcb_atom_t> managers_;
    std::vector<Part> parts_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool sending_ = false;
};

} // namespace

void repeatPaintsForCompositor(QApplication& app) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        new RepeatedPaints(app, c);
}

} // namespace tandro::ui::qt
