#include "ui/qt/desktop/frame_sync.hpp"

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Xlib's names (None, Bool, Status...) clash with Qt's: its headers come last.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/sync.h>
// Qt's event of that name, not Xlib's.
#undef Expose

namespace tandro::ui::qt {

namespace {

// How long a frame waits for the window manager's word that the last one is on the screen before it is drawn
// all the same: a window manager that stopped answering holds the window back, never stops it.
constexpr int drawnBoundMs = 1000;
// The pause after a frame drawn before the next begins: a frame's time at 60 Hz, longer when the window
// manager draws its frame around the window anew.
constexpr int pauseMs = 16;
constexpr int framedPauseMs = 64;
// A frame held open while the window manager draws its frame around the window anew ends once that drawing
// has settled (no more of it for a few milliseconds), or at the bound if none comes.
constexpr int decorationSettleMs = 8;
constexpr int decorationBoundMs = 250;
// A resize the window manager waits on whose configure brought no paint (the size it had) is ended then.
constexpr int resizeBoundMs = 200;

class FrameSync;
// The program's one, once made.
FrameSync* speaking = nullptr;

class FrameSync : public QObject, public QAbstractNativeEventFilter {
public:
    FrameSync(QApplication& app, Display* d, xcb_connection_t* c)
        : QObject(&app), d_(d), c_(c), protocols_(x11Atom(c, "WM_PROTOCOLS")),
          syncRequest_(x11Atom(c, "_NET_WM_SYNC_REQUEST")),
          counters_(x11Atom(c, "_NET_WM_SYNC_REQUEST_COUNTER")), drawn_(x11Atom(c, "_NET_WM_FRAME_DRAWN")),
          timings_(x11Atom(c, "_NET_WM_FRAME_TIMINGS")), supported_(x11Atom(c, "_NET_SUPPORTED")) {
        int error = 0;
        if (!XDamageQueryExtension(d, &damageEvent_, &error))
            damageEvent_ = -1;
        app.installEventFilter(this);
        app.installNativeEventFilter(this);
    }
    ~FrameSync() override { speaking = nullptr; }

    bool waits(QWindow& window) const {
        const auto it = windows_.find(outermost(&window));
        return it != windows_.end() && it->second.awaitingDrawn;
    }

    void send(QWindow& window, const std::function<void()>& sending) {
        const auto it = windows_.find(outermost(&window));
        if (it == windows_.end() || it->second.drawing) {
            sending();
            return;
        }
        it->second.inTurn = true;
        begin(it->first, it->second);
        sending();
        it->second.inTurn = false;
        end(it->first);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        switch (event->type()) {
        case QEvent::PlatformSurface:
            if (watched->isWindowType())
                surfaceChanged(static_cast<QWindow*>(watched),
                               static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType());
            return false;
        case QEvent::UpdateRequest:
            // A turn that paints, or only sends again what the store holds, is a frame; the next waits for
            // the last to be drawn, and its update is made again then.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && watched != passing_)
                if (const auto it = windows_.find(outermost(static_cast<QWidget*>(watched)));
                    it != windows_.end()) {
                    if (it->second.awaitingDrawn || (it->second.drawing && !it->second.open->isActive())) {
                        hold(it->second, static_cast<QWidget*>(watched));
                        return true;
                    }
                    turn(it->first, static_cast<QWidget*>(watched), event);
                    return true;
                }
            return false;
        case QEvent::Show:
            // Sent before the window is mapped (the window system's own, after a map, is not): it is
            // mapped in a frame begun, as GTK's windows are, so that the window manager shows it once its
            // first picture is drawn, not the empty one it has before (whose damage it could clear unread,
            // leaving the window blank on the screen). A window put inside another is not the window
            // manager's to map: the one it is in goes on as it was.
            if (!event->spontaneous() && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow())
                if (const auto it = windows_.find(static_cast<QWidget*>(watched)->windowHandle());
                    it != windows_.end() && !it->second.drawing && it->second.value % 2 == 0) {
                    set(it->second, it->second.value + 1);
                    XFlush(d_);
                }
            return false;
        case QEvent::Expose:
        case QEvent::Resize:
            // Qt paints and sends an exposed or resized window as it takes the event (a resize the window
            // manager waits on ends at or past the value it asked, painted or not).
            if (watched->isWindowType())
                if (const auto it = windows_.find(outermost(static_cast<QWindow*>(watched)));
                    it != windows_.end())
                    begin(it->first, it->second);
            return false;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
            // The window manager draws its frame around the window anew, and takes the window's picture
            // then: a frame is held open meanwhile (what the window draws goes into it) until that drawing
            // is seen on the frame window, so that all of it is read once the frame ends; the next frame
            // after it waits longer.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                if (const auto it = windows_.find(outermost(static_cast<QWidget*>(watched)));
                    it != windows_.end()) {
                    Synced& w = it->second;
                    w.framed = true;
                    if (!w.awaitingDrawn && watchDecoration(w)) {
                        begin(it->first, w);
                        XFlush(d_);
                        w.open->start(decorationBoundMs);
                    }
                }
            return false;
        case QEvent::Paint:
            // Any other paint of a window's begins its frame, before anything of it reaches the X server.
            if (watched->isWidgetType())
                if (const auto it = windows_.find(outermost(static_cast<QWidget*>(watched)->window()));
                    it != windows_.end())
                    begin(it->first, it->second);
            return false;
        default:
            return false;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if (damageEvent_ >= 0 && (event->response_type & 0x7f) == damageEvent_ + XDamageNotify) {
            decorationDamaged(*reinterpret_cast<const xDamageNotifyEvent*>(event));
            return false;
        }
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (m->format != 32)
                return false;
            // Only the window manager's answers to our frames: Qt's platform knows neither.
            if (m->type == drawn_) {
                frameDrawn(m->window, std::uint64_t(m->data.data32[0]) | std::uint64_t(m->data.data32[1])
                                                                             << 32);
                return true;
            }
            if (m->type == timings_)
                return true;
            // A resize the window manager will wait on with the extended counter; Qt answers it on the basic.
            if (m->type == protocols_ && m->data.data32[0] == syncRequest_ && m->data.data32[4] != 0)
                if (Synced* w = byId(m->window))
                    w->requested = std::uint64_t(m->data.data32[2]) | std::uint64_t(m->data.data32[3]) << 32;
            return false;
        }
        case XCB_MAP_NOTIFY:
            if (Synced* w = byId(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window))
                w->mapped = true;
            return false;
        case XCB_UNMAP_NOTIFY:
            // The window manager draws no frame of a window it does not show: nothing waits for its word.
            if (Synced* w = byId(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window)) {
                w->mapped = false;
                release(w->window);
            }
            return false;
        case XCB_REPARENT_NOTIFY: {
            // A window put inside another of ours (a page's own window in its container) is no longer the
            // window manager's: it draws in the frames of the one it is in. The window manager's frame it
            // is put in is where the window manager draws around it.
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            for (auto it = windows_.begin(); it != windows_.end(); ++it)
                if (it->second.id == e->window) {
                    if (it->first->parent()) {
                        forget(it);
                    } else {
                        unwatchDecoration(it->second);
                        it->second.frame = e->parent == xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root
                                               ? 0
                                               : e->parent;
                    }
                    break;
                }
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (Synced* w = byId(e->window); w && w->requested != 0) {
                w->asked = std::max(w->asked, w->requested);
                w->requested = 0;
                QTimer::singleShot(resizeBoundMs, this, [this, window = w->window] { endResize(window); });
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    struct Synced {
        QWindow* window = nullptr;
        xcb_window_t id = 0;
        std::uint32_t basic = 0; // Qt's counter
        XSyncCounter counter = 0;
        std::uint64_t value = 0;     // the extended counter's, as last set
        std::uint64_t requested = 0; // a resize's value the window manager asked for, before its configure
        std::uint64_t asked = 0;     // and once its configure came: the next frame ends at or past it
        bool mapped = false;
        bool drawing = false;
        bool drawingMapped = false; // begun while the window manager shows the window: it will say it drawn
        bool inTurn = false;        // an update being made: its frame ends as it returns
        bool pacing = false;        // drawn, and the next frame waits out the pause after
        bool framed = false;        // the window manager draws the frame around the window anew
        bool awaitingDrawn = false;
        std::vector<QPointer<QWidget>> held; // windows whose update waits for the last frame to be drawn
        std::unique_ptr<QTimer> bound;
        std::unique_ptr<QTimer> open; // while it runs, the frame begun stays open
        xcb_window_t frame = 0;       // the window manager's frame the window is put in, if any
        QRect inFrame;                // the window's place in it, as the frame is drawn anew
        Damage decoration = 0;        // while the frame around the window is drawn anew: its drawing
    };

    // Follows what is drawn on the window's frame while a frame of the window is held open for it; false
    // where the window has no frame of the window manager's to draw.
    bool watchDecoration(Synced& w) {
        if (w.frame == 0 || damageEvent_ < 0)
            return false;
        // Where the window lies in the frame now: the window manager moves it there as it likes, with no
        // note of its own to the window.
        auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w.id), nullptr);
        if (!geometry)
            return false;
        w.inFrame = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        std::free(geometry);
        if (w.decoration == 0)
            w.decoration = XDamageCreate(d_, w.frame, XDamageReportRawRectangles);
        return true;
    }

    // A frame the window manager took away took its damage with it, and a second end would be an error.
    void unwatchDecoration(Synced& w) {
        if (w.decoration == 0)
            return;
        xcb_generic_error_t* gone = nullptr;
        auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w.frame), &gone);
        if (attributes)
            XDamageDestroy(d_, w.decoration);
        std::free(attributes);
        std::free(gone);
        w.decoration = 0;
    }

    // Drawn on the frame outside the window: the window manager's own drawing around it, which goes on a
    // few milliseconds at most.
    void decorationDamaged(const xDamageNotifyEvent& e) {
        for (auto& [window, w] : windows_)
            if (w.decoration != 0 && e.damage == w.decoration) {
                const QRect area(e.area.x, e.area.y, e.area.width, e.area.height);
                if (!w.inFrame.contains(area) && w.open->isActive())
                    w.open->start(decorationSettleMs);
                return;
            }
    }

    // The top-level window that shows a window's drawing: the window itself, or the one it is put in.
    static QWindow* outermost(QWindow* window) {
        while (window && window->parent())
            window = window->parent();
        return window;
    }
    static QWindow* outermost(QWidget* top) { return outermost(top ? top->windowHandle() : nullptr); }

    static void hold(Synced& w, QWidget* top) {
        if (std::find(w.held.begin(), w.held.end(), top) == w.held.end())
            w.held.emplace_back(top);
    }

    // Qt's basic counter alone again, and ours gone.
    void forget(std::map<QWindow*, Synced>::iterator it) {
        Synced& w = it->second;
        unwatchDecoration(w);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w.id, counters_, XCB_ATOM_CARDINAL, 32, 1, &w.basic);
        XSyncDestroyCounter(d_, w.counter);
        XFlush(d_);
        const std::vector<QPointer<QWidget>> held = std::move(w.held);
        windows_.erase(it);
        repost(held);
    }

    static void repost(const std::vector<QPointer<QWidget>>& held) {
        for (const QPointer<QWidget>& top : held)
            if (top)
                QCoreApplication::postEvent(top, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    Synced* byId(xcb_window_t id) {
        for (auto& [window, synced] : windows_)
            if (synced.id == id)
                return &synced;
        return nullptr;
    }

    void surfaceChanged(QWindow* window, QPlatformSurfaceEvent::SurfaceEventType change) {
        if (change == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            if (const auto it = windows_.find(window); it != windows_.end()) {
                unwatchDecoration(it->second);
                XSyncDestroyCounter(d_, it->second.counter);
                XFlush(d_);
                const std::vector<QPointer<QWidget>> held = std::move(it->second.held);
                windows_.erase(it);
                repost(held);
            }
            return;
        }
        // Only the windows the window manager frames: a menu or a tooltip is not its to wait on.
        const Qt::WindowType type = window->type();
        if (type == Qt::ForeignWindow || type == Qt::Popup || type == Qt::ToolTip || window->parent() ||
            window->flags().testFlag(Qt::BypassWindowManagerHint))
            return;
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                top = w;
        if (!top || !windowManagerDrawsFrames())
            return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        // Qt's counter, first: the one it keeps for resizes, which a window manager without frames reads.
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, id, counters_, XCB_ATOM_CARDINAL, 0, 2), nullptr);
        const bool one = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4;
        const std::uint32_t basic =
            one ? *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) : 0;
        std::free(reply);
        if (!one)
            return; // Qt speaks no frame sync here (no SYNC extension): nor do we
        XSyncValue zero;
        XSyncIntToValue(&zero, 0);
        Synced synced;
        synced.window = window;
        synced.id = id;
        synced.basic = basic;
        synced.counter = XSyncCreateCounter(d_, zero);
        const std::uint32_t both[2] = {basic, static_cast<std::uint32_t>(synced.counter)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, counters_, XCB_ATOM_CARDINAL, 32, 2, both);
        xcb_flush(c_);
        synced.bound = std::make_unique<QTimer>();
        synced.bound->setSingleShot(true);
        connect(synced.bound.get(), &QTimer::timeout, this, [this, window] { release(window); });
        synced.open = std::make_unique<QTimer>();
        synced.open->setSingleShot(true);
        connect(synced.open.get(), &QTimer::timeout, this, [this, window] {
            if (const auto it = windows_.find(window); it != windows_.end())
                unwatchDecoration(it->second);
            end(window);
        });
        windows_.insert_or_assign(window, std::move(synced));
    }

    // Asked as each window is made: the window manager can change while the program runs.
    bool windowManagerDrawsFrames() const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root, supported_, XCB_ATOM_ATOM, 0, 4096), nullptr);
        bool drawsFrames = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            drawsFrames = std::find(atoms, atoms + xcb_get_property_value_length(reply) / 4, drawn_) !=
                          atoms + xcb_get_property_value_length(reply) / 4;
        }
        std::free(reply);
        return drawsFrames && drawn_ != XCB_ATOM_NONE;
    }

    void set(Synced& w, std::uint64_t value) {
        w.value = value;
        XSyncValue v;
        XSyncIntsToValue(&v, static_cast<unsigned>(value & 0xffffffffU), static_cast<int>(value >> 32));
        XSyncSetCounter(d_, w.counter, v);
    }

    // An update's paint and the sending of its picture, made here so that its frame ends as soon as that is
    // sent. The frame begins at its first paint, once Qt has waited for the X server to take the last
    // picture from the store: the odd value then reaches the X server with the drawing, and the window
    // manager reads no picture of the window in between, which would leave damage it never reads again.
    // Without paint, what the window sends is composed with textures: its frame begins at once.
    void turn(QWindow* window, QWidget* top, QEvent* event) {
        Synced& w = windows_.at(window);
        w.inTurn = true;
        if (window->surfaceType() != QSurface::RasterSurface)
            begin(window, w);
        QObject* const outer = std::exchange(passing_, top);
        QCoreApplication::sendEvent(top, event);
        passing_ = outer;
        if (const auto it = windows_.find(window); it != windows_.end()) {
            it->second.inTurn = false;
            end(window);
        }
    }

    // Odd: the window manager leaves the window's picture alone until it is even again. A resize it waits on
    // ends at or past the value it asked for.
    void begin(QWindow* window, Synced& w) {
        if (w.drawing)
            return;
        std::uint64_t from = std::max(w.value, w.asked);
        w.asked = 0;
        // Odd already, between frames, only as the window was shown: its first frame goes on.
        if (from != w.value || from % 2 == 0) {
            if (from % 2 != 0)
                ++from;
            set(w, from + 1);
        }
        w.drawing = true;
        w.drawingMapped = w.mapped;
        // Posted, outside an update: it runs once the turn that paints has sent its picture to the X server.
        if (!w.inTurn)
            QMetaObject::invokeMethod(
                this, [this, window] { end(window); }, Qt::QueuedConnection);
    }

    void end(QWindow* window) {
        const auto it = windows_.find(window);
        if (it == windows_.end() || !it->second.drawing || it->second.open->isActive())
            return;
        Synced& w = it->second;
        set(w, w.value + 1);
        XFlush(d_);
        w.drawing = false;
        // A frame of a window the window manager does not show is never drawn by it (GTK waits only for a
        // frame sent while its window is mapped).
        if (!w.drawingMapped || !w.mapped) {
            repost(std::exchange(w.held, {}));
            return;
        }
        w.awaitingDrawn = true;
        w.bound->start(drawnBoundMs);
    }

    void endResize(QWindow* window) {
        const auto it = windows_.find(window);
        if (it != windows_.end() && it->second.asked != 0 && !it->second.drawing)
            begin(window, it->second);
    }

    // The next frame begins a frame's time after the window manager said the last drawn, as GTK's frame
    // clock does: the window manager may paint again of its own meanwhile (its frame around the window, drawn
    // anew after a title or a focus changed, for longer), and takes the window's picture then. It clears the
    // window's damage on another connection after that, so a frame drawn in between would be cleared unseen.
    void frameDrawn(xcb_window_t id, std::uint64_t serial) {
        for (auto& [window, w] : windows_)
            if (w.id == id && serial >= w.value && w.awaitingDrawn && !w.pacing) {
                w.pacing = true;
                w.bound->start(std::exchange(w.framed, false) ? framedPauseMs : pauseMs);
            }
    }

    void release(QWindow* window) {
        const auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        Synced& w = it->second;
        w.awaitingDrawn = false;
        w.pacing = false;
        w.bound->stop();
        repost(std::exchange(w.held, {}));
    }

    Display* d_;
    xcb_connection_t* c_;
    QObject* passing_ = nullptr; // the window whose update is being made
    xcb_atom_t protocols_, syncRequest_, counters_, drawn_, timings_, supported_;
    int damageEvent_ = -1;
    std::map<QWindow*, Synced> windows_;
};

} // namespace

void speakFrameSync(QApplication& app) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    Display* d = x11 ? x11->display() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // The counters go on the connection Qt paints on (its display is Xlib over the same socket), so the X
    // server takes a frame's drawing before the even value that ends it; on another connection it could
    // take the value first.
    if (d && c && XConnectionNumber(d) == xcb_get_file_descriptor(c) &&
        XSyncQueryExtension(d, &event, &error) && XSyncInitialize(d, &major, &minor))
        speaking = new FrameSync(app, d, c);
}

bool frameWaits(QWindow& window) {
    return speaking && speaking->waits(window);
}

void sendFrame(QWindow& window, const std::function<void()>& send) {
    if (speaking)
        speaking->send(window, send);
    else
        send();
}

} // namespace tandro::ui::qt
