#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/qt/paint_effect.hpp"

// What the paint layer's files share: small rules of where things lie and how they are pictured.
namespace tandro::ui::qt::paint {

// The widths of blur around a shadow's shape (what Qt's drop shadow takes for a blur of that radius).
inline double blurOf(double radius) {
    // A blur radius covers about twice the shadow radius of the views.
    return std::max(radius, 0.0) * 2;
}

// What shows of a widget through what holds it, in its window.
inline QRect shownInWindow(const QWidget& w) {
    QRect r = w.rect();
    for (const QWidget* p = &w; !p->isWindow() && p->parentWidget(); p = p->parentWidget())
        r = r.translated(p->pos()) & p->parentWidget()->rect();
    return r;
}

// A clear picture of a size in points, at a pixel ratio: with an alpha channel, so that what is not drawn
// on it stays clear.
inline QPixmap clearPicture(QSizeF size, qreal ratio) {
    QPixmap p((size * ratio).toSize());
    p.setDevicePixelRatio(ratio);
    p.fill(Qt::transparent);
    return p;
}

// Draws a part of a widget with its corner at `at`: Qt puts the part's own corner at the offset it is given.
inline void renderAt(QWidget& w, QPainter& painter, QPoint at, const QRegion& part,
                     QWidget::RenderFlags flags) {
    w.render(&painter, at + part.boundingRect().topLeft(), part, flags);
}

// Changes smaller than these do not show: a frame that would draw no other pixels is skipped.
inline constexpr double opacityStep = 1.0 / 255;
inline constexpr double shadowStep = 8.0 / 255;
inline constexpr double edgeStep = 0.125; // of a pixel

inline bool showsDifferently(const PaintLook& a, const PaintLook& b, QSizeF size) {
    if (a.mode != b.mode || a.shadow.radius != b.shadow.radius ||
        a.shadow.color.rgb() != b.shadow.color.rgb() || a.anchor != b.anchor)
        return true;
    const double extent = std::max(size.width(), size.height()) / 2;
    return std::abs(a.opacity - b.opacity) >= opacityStep ||
           std::abs(a.scale - b.scale) * extent >= edgeStep ||
           (a.shift - b.shift).manhattanLength() >= edgeStep ||
           (a.shadow.offset - b.shadow.offset).manhattanLength() >= edgeStep ||
           std::abs(a.shadow.color.alphaF() - b.shadow.color.alphaF()) >= shadowStep;
}

} // namespace tandro::ui::qt::paint
