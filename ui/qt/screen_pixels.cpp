/*
 * Converts rectangles and points between Qt's coordinates and screen pixels, and keeps a registry
 * of interfaces derived from OwnInterface. The scale can differ from 1 only with a Qt before 6.5
 * on the xcb platform, and both conversions measure from the top-left corner of the widget's
 * screen, which stays fixed. An OwnInterface enters the registry when constructed and leaves it
 * when destroyed, so lookups there go by address alone.
 */
#include "ui/qt/screen_pixels.hpp"

#include <QGuiApplication>
#include <QPointF>
#include <QRectF>
#include <QScreen>

#include <unordered_map>

namespace tandro::ui::qt {

namespace {

// Never destroyed: Qt deletes the interfaces it still keeps after the program's statics have gone.
std::unordered_map<const QAccessibleInterface*, const OwnInterface*>& own() {
    static auto* const all = new std::unordered_map<const QAccessibleInterface*, const OwnInterface*>;
    return *all;
}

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
    // Width and height are added because QRect's own bottomRight lies one short. At scale 2 with
    // the screen's corner at (1920, 0), a 100 by 30 rectangle at (2020, 50) becomes 200 by 60 at
    // (2120, 100).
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
    // Null and interfaces outside the registry come back unchanged.
    const auto it = i ? own().find(i) : own().end();
    return it == own().end() ? i : it->second->standsFor(i);
}

} // namespace tandro::ui::qt
