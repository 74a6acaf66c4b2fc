/*
 * Builds shape outlines as painter paths and paints them with brushes from the colour resolver.
 * paintShape fills first and strokes second, so the stroke lies over the fill, and it hands inside
 * strokes to strokeInside. Both get their outlines from shapePath, so fill and stroke follow the
 * same geometry.
 */
#include "ui/qt/look/shape_path.hpp"

#include <algorithm>

#include "ui/qt/look/color_resolver.hpp"

namespace tandro::ui::qt {

namespace {

// How far along each edge a continuous corner of radius r reaches, and where its control points sit, as
// multiples of r. A circular arc would reach 1 with controls at 0.448 from the corner.
constexpr double continuousReach = 1.528;
constexpr double continuousControl = 0.36;

void continuousRoundedRect(QPainterPath& p, const QRectF& r, double radius) {
    // Half the shorter side is the most a corner may take, so two corners on one edge meet but do
    // not overlap.
    const double limit = std::min(r.width(), r.height()) / 2;
    // In a 100 by 40 rectangle the limit is 20. Radius 10 reaches 15.28 with controls 5.5 from the
    // corner; radius 16 would need 24.45, so it is cut to 20 and takes the circular 0.448, with
    // controls at 8.96.
    double reach = std::min(radius * continuousReach, limit);
    // A corner that would not fit eases less.
    const double control = reach * (reach < radius * continuousReach ? 0.448 : continuousControl);
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    p.moveTo(l + reach, t);
    p.lineTo(rt - reach, t);
    p.cubicTo(rt - control, t, rt, t + control, rt, t + reach);
    p.lineTo(rt, b - reach);
    p.cubicTo(rt, b - control, rt - control, b, rt - reach, b);
    p.lineTo(l + reach, b);
    p.cubicTo(l + control, b, l, b - control, l, b - reach);
    p.lineTo(l, t + reach);
    p.cubicTo(l, t + control, l + control, t, l + reach, t);
    p.closeSubpath();
}

} // namespace

// A rectangle without positive width and height gives an empty path, which draws nothing. Only
// roundedRectangle uses cornerRadius and continuous.
QPainterPath shapePath(ShapeKind kind, double cornerRadius, bool continuous, const QRectF& rect) {
    QPainterPath p;
    if (rect.isEmpty())
        return p;
    switch (kind) {
    case ShapeKind::rectangle:
        p.addRect(rect);
        break;
    case ShapeKind::roundedRectangle:
        if (cornerRadius <= 0)
            p.addRect(rect);
        else if (continuous)
            continuousRoundedRect(p, rect, cornerRadius);
        else {
            const double r = std::min(cornerRadius, std::min(rect.width(), rect.height()) / 2);
            p.addRoundedRect(rect, r, r);
        }
        break;
    case ShapeKind::capsule: {
        const double r = std::min(rect.width(), rect.height()) / 2;
        p.addRoundedRect(rect, r, r);
        break;
    }
    case ShapeKind::circle: {
        // The shorter side sets the diameter: an 80 by 24 rectangle holds a circle of 24, centred,
        // starting 28 from the left.
        const double d = std::min(rect.width(), rect.height());
        p.addEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
        break;
    }
    }
    return p;
}

QPainterPath shapePath(const ShapeSpec& shape, const QRectF& rect) {
    return shapePath(shape.kind, shape.cornerRadius, shape.continuous, rect);
}

void strokeInside(QPainter& painter, const ShapeSpec& shape, const QRectF& rect, const Paint& paint,
                  double width, ColorResolver& colors) {
    if (width <= 0)
        return;
    const double half = width / 2;
    // The outline moved inwards by half the width; corners shrink with it so the line keeps its curve.
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    // A radius of 10 with a width of 2 becomes 9 on the centre line, so the stroke's outer edge is
    // back at 10. A width of 4 in a rectangle 3 wide leaves inner at -1, and shapePath returns an
    // empty path.
    const QPainterPath path =
        shapePath(shape.kind, std::max(0.0, shape.cornerRadius - half), shape.continuous, inner);
    // The brush is laid out over rect, not inner, so a gradient border lines up with a fill of the
    // same bounds.
    QPen pen(colors.brush(paint, rect), width);
    // QPen bevels joins by default, which would cut the corners of a square outline.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(path, pen);
}

void paintShape(QPainter& painter, const ShapeSpec& shape, const QRectF& rect, ColorResolver& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape.fillPaint)
        painter.fillPath(shapePath(shape, rect), colors.brush(*shape.fillPaint, rect));
    if (shape.stroke) {
        if (shape.stroke->inside)
            strokeInside(painter, shape, rect, shape.stroke->paint, shape.stroke->width, colors);
        else
            painter.strokePath(shapePath(shape, rect),
                               QPen(colors.brush(shape.stroke->paint, rect), shape.stroke->width));
    }
    painter.restore();
}

} // namespace tandro::ui::qt
