#include "ui/qt/accessibility/screen_pixels.hpp"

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
    if (!bus.isConnected())
        return;
    const QString path = QString::fromLatin1(kElementsPath);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(path));
    if (!bridge)
        return;
    auto* answers = new CoordinateAnswers(bridge);
    answers->setParent(bridge);
    bus.unregisterObject(path, QDBusConnection::UnregisterTree);
    if (!bus.registerVirtualObject(path, answers, QDBusConnection::SubPath)) {
        // Back as it was: the bridge answers, as Qt gives them, the rectangles in window coordinates.
        bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
        delete answers;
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
    const double scale = unreportedScale(w);
    if (scale == 1 || !r.isValid())
        return r;
    const QPointF corner = w->screen()->geometry().topLeft();
    const QPointF topLeft = corner + (QPointF(r.topLeft()) - corner) * scale;
    const QPointF bottomRight =
        corner + (QPointF(r.topLeft() + QPoint(r.width(), r.height())) - corner) * scale;
    return QRectF(topLeft, bottomRight).toAlignedRect();
}

QPoint fromScreenPixels(const QPoint& p, const QWidget* w) {
    const double scale = unreportedScale(w);
    if (scale == 1)
        return p;
    const QPointF corner = w->screen()->geometry().topLeft();
    return (corner + (QPointF(p) - corner) / scale).toPoint();
}

QRect toldRect(const QRect& r, const QWidget* w) {
    const QRect screen = inScreenPixels(r, w);
    if (!askedInWindow || !w || !screen.isValid())
        return screen;
    const QWidget* window = w->window();
    const QPoint corner =
        inScreenPixels(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), window).topLeft();
    return screen.translated(-corner);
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
