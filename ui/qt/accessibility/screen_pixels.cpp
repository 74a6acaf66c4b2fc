#include "ui/qt/accessibility/screen_pixels.hpp"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScreen>

#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace tandro::ui::qt {

namespace {

// Never destroyed: Qt deletes the interfaces it still keeps after the program's statics have gone.
std::unordered_map<const QAccessibleInterface*, const OwnInterface*>& own() {
    static auto* const all = new std::unordered_map<const QAccessibleInterface*, const OwnInterface*>;
    return *all;
}

// Whether the bridge is answering a question in window coordinates (main thread only).
bool askedInWindow = false;

// Where the log says that the bridge was not found as expected (set once, with the first host's logger).
std::optional<log::Logger>& bridgeLog() {
    static auto* const logger = new std::optional<log::Logger>;
    return *logger;
}

// Says once that the answers in window coordinates stay Qt's own, and why.
void bridgeNotFound(const char* why) {
    static bool said = false;
    if (said)
        return;
    said = true;
    if (const auto& logger = bridgeLog())
        logger->error("accessibility bridge not found as expected (%{public}s): extents in window "
                      "coordinates are Qt's own, grown by the window's place",
                      why);
}

// The corners of the program's windows in the screen's pixels as the X server has them, by window. Qt keeps
// a window's place in its own pixels rounded to whole ones, so under its scaling the place it gives is up to
// a pixel away from the window's; asked once, each is kept until the X server says the window moved or
// changed (a ConfigureNotify, which the window manager also sends as it moves the frame).
class WindowCorners final : public QAbstractNativeEventFilter {
public:
    static WindowCorners& get() {
        // Never destroyed: the application holds it among its filters until it goes.
        static auto* const corners = [] {
            auto* c = new WindowCorners;
            if (qApp)
                qApp->installNativeEventFilter(c);
            return c;
        }();
        return *corners;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (known_.empty() || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CONFIGURE_NOTIFY || kind == XCB_REPARENT_NOTIFY || kind == XCB_MAP_NOTIFY ||
            kind == XCB_UNMAP_NOTIFY || kind == XCB_DESTROY_NOTIFY)
            known_.clear();
        return false;
    }

    // The corner of the window with this native window, none where the X server is not asked (no X11).
    std::optional<QPoint> corner(const QWindow* window) {
        if (!window || !window->handle())
            return std::nullopt;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return std::nullopt;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (const auto it = known_.find(id); it != known_.end())
            return it->second;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (!screen)
            return std::nullopt;
        auto* reply =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr);
        std::optional<QPoint> at;
        if (reply && reply->same_screen)
            at = QPoint(reply->dst_x, reply->dst_y);
        std::free(reply);
        if (at)
            known_[id] = *at;
        return at;
    }

private:
    std::unordered_map<xcb_window_t, QPoint> known_;
};

// A part of a window, in the screen's pixels: its place from the window's corner and the corner.
struct Placed {
    QRect inWindow;
    QPoint corner;
};

// `r` (in Qt's pixels on the screen) of a part of `w`, in the screen's pixels. Its distance from its window's
// corner is scaled (a side of no length keeps none, and the rest covers every pixel it touches), and the
// window's corner is where the X server has it; elsewhere the scaled distance of Qt's place from the
// screen's corner, which Qt keeps where the screen puts it. An element of no size still has its place.
Placed placed(const QRect& r, const QWidget* w) {
    const QWidget* window = w ? w->window() : nullptr;
    if (!window)
        return {r, {}};
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const double scale = unreportedScale(w);
    if (scale == 1)
        return {r.translated(-origin), origin};
    const QRect local = r.translated(-origin);
    const auto low = [scale](int at) { return static_cast<int>(std::floor(at * scale)); };
    const auto high = [scale](int at) { return static_cast<int>(std::ceil(at * scale)); };
    const int left = low(local.x());
    const int top = low(local.y());
    const int right = local.width() > 0 ? high(local.x() + local.width()) : left;
    const int bottom = local.height() > 0 ? high(local.y() + local.height()) : top;
    QPoint corner;
    if (const auto native = WindowCorners::get().corner(window->windowHandle())) {
        corner = *native;
    } else {
        const QPointF screen = window->screen()->geometry().topLeft();
        corner = (screen + (QPointF(origin) - screen) * scale).toPoint();
    }
    return {QRect(left, top, right - left, bottom - top), corner};
}

// AT-SPI's coordinate kinds: 0 the screen's, 1 the window's.
constexpr unsigned kWindowCoordinates = 1;

// Whether the call asks for a place in window coordinates.
bool inWindowCoordinates(const QDBusMessage& call) {
    if (call.interface() != QLatin1String("org.a11y.atspi.Component"))
        return false;
    const QString& member = call.member();
    int kindAt = -1;
    if (member == QLatin1String("GetExtents") || member == QLatin1String("GetPosition"))
        kindAt = 0;
    else if (member == QLatin1String("Contains"))
        kindAt = 2;
    const QList<QVariant> args = call.arguments();
    return kindAt >= 0 && args.size() > kindAt && args.at(kindAt).toUInt() == kWindowCoordinates;
}

// Where Qt's bridge answers for every element of the program, on the connection it joins the
// accessibility bus with.
constexpr const char* kElementsPath = "/org/a11y/atspi/accessible";
constexpr const char* kBridgeConnection = "a11y";

// Stands in front of the bridge's answers: each question in window coordinates is answered with the mark
// on, the others with it off.
class CoordinateAnswers final : public QDBusVirtualObject {
public:
    explicit CoordinateAnswers(QDBusVirtualObject* bridge) : bridge_(bridge) {}

    QString introspect(const QString& path) const override {
        return bridge_ ? bridge_->introspect(path) : QString();
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!bridge_)
            return false;
        askedInWindow = inWindowCoordinates(message);
        const bool handled = bridge_->handleMessage(message, connection);
        askedInWindow = false;
        return handled;
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

// Puts the answers in front of the bridge once it has joined the bus, where it answers for every element.
void standInFrontOfBridge() {
    static QPointer<CoordinateAnswers> standing;
    if (!qApp || QThread::currentThread() != qApp->thread() || standing)
        return;
    QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    if (!bus.isConnected()) {
        bridgeNotFound("no connection named \"a11y\"");
        return;
    }
    const QString path = QString::fromLatin1(kElementsPath);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(path));
    if (!bridge) {
        bridgeNotFound("no tree at /org/a11y/atspi/accessible");
        return;
    }
    auto* answers = new CoordinateAnswers(bridge);
    answers->setParent(bridge);
    bus.unregisterObject(path, QDBusConnection::UnregisterTree);
    if (!bus.registerVirtualObject(path, answers, QDBusConnection::SubPath)) {
        // Back as it was: the bridge answers, as Qt gives them, the rectangles in window coordinates.
        bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
        delete answers;
        bridgeNotFound("its tree could not be answered in front of");
        return;
    }
    standing = answers;
}

// The bridge turns accessibility on as it joins the accessibility bus and registers its elements right
// after, in the same turn of the event loop: the answers stand in front of it in the next turn, before the
// bus has been told of the program, so before any question in window coordinates can come.
class BridgeWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active && qApp)
            QMetaObject::invokeMethod(qApp, &standInFrontOfBridge, Qt::QueuedConnection);
    }
};

BridgeWatch* bridgeWatch = nullptr;

} // namespace

double unreportedScale(const QWidget* w) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Elsewhere (Wayland) the display server scales, and the rectangles are its own.
    static const bool scaledByQt = QGuiApplication::platformName() == QLatin1String("xcb");
    const QScreen* screen = w ? w->screen() : nullptr;
    return scaledByQt && screen ? screen->devicePixelRatio() : 1;
#else
    (void)w;
    return 1;
#endif
}

QRect inScreenPixels(const QRect& r, const QWidget* w) {
    if (unreportedScale(w) == 1)
        return r;
    const Placed p = placed(r, w);
    return p.inWindow.translated(p.corner);
}

QPoint fromScreenPixels(const QPoint& p, const QWidget* w) {
    const double scale = unreportedScale(w);
    const QWidget* window = w ? w->window() : nullptr;
    if (scale == 1 || !window)
        return p;
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QPoint corner = placed(QRect(origin, QSize()), window).corner;
    return origin + (QPointF(p - corner) / scale).toPoint();
}

QRect toldRect(const QRect& r, const QWidget* w, const QAccessibleInterface* self) {
    if (!askedInWindow || !w)
        return inScreenPixels(r, w);
    const Placed p = placed(r, w);
    // As Qt's bridge finds the window it tells an element in.
    const QWidget* told = nullptr;
    for (const QAccessibleInterface* i = self; i && !told; i = i->parent())
        if (i->role() == QAccessible::Window)
            told = qobject_cast<const QWidget*>(i->object());
    if (!told || told->window() == w->window())
        return p.inWindow;
    const QWidget* window = told->window();
    const QPoint corner = placed(QRect(window->mapToGlobal(QPoint(0, 0)), QSize()), window).corner;
    return p.inWindow.translated(p.corner - corner);
}

void logCoordinateQuestionsTo(const log::Logger& logger) {
    if (!bridgeLog())
        bridgeLog() = logger;
}

void watchCoordinateQuestions() {
    // Held here for the process's life: Qt's list of observers goes before the process ends.
    if (!bridgeWatch) {
        bridgeWatch = new BridgeWatch;
        QAccessible::installActivationObserver(bridgeWatch);
    }
    if (QAccessible::isActive() && qApp)
        QMetaObject::invokeMethod(qApp, &standInFrontOfBridge, Qt::QueuedConnection);
}

OwnInterface::OwnInterface(const QAccessibleInterface* self) : self_(self) {
    own()[self] = this;
}

OwnInterface::~OwnInterface() {
    own().erase(self_);
}

bool OwnInterface::is(const QAccessibleInterface* i) {
    return i && own().contains(i);
}

const QAccessibleInterface* OwnInterface::unwrapped(const QAccessibleInterface* i) {
    const auto it = i ? own().find(i) : own().end();
    return it == own().end() ? i : it->second->standsFor(i);
}

} // namespace tandro::ui::qt
