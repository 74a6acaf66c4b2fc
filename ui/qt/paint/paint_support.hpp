#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

} // namespace tandro::ui::qt::paint
