#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "ui/core/shape.hpp"

namespace tandro::ui::qt {

class ColorResolver;

// The outline of a shape in a rectangle. Continuous rounded corners ease into the straight edges (the curve
// starts further along the edge than a circular arc would), as the product's cards and buttons are drawn.
QPainterPath shapePath(ShapeKind kind, double cornerRadius, bool continuous, const QRectF& rect);
QPainterPath shapePath(const ShapeSpec& shape, const QRectF& rect);

// Fills and strokes a shape: an inside stroke lies wholly within the outline, a centred one straddles it.
void paintShape(QPainter& painter, const ShapeSpec& shape, const QRectF& rect, ColorResolver& colors);

// Strokes a shape's outline with its width inside the edge (a border).
void strokeInside(QPainter& painter, const ShapeSpec& shape, const QRectF& rect, const Paint& paint,
                  double width, ColorResolver& colors);

} // namespace tandro::ui::qt
