#pragma once

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <optional>

#include "ui/core/animation.hpp"
#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// How a node's picture lands on what lies under it: see-through, scaled about an anchor, shifted, and with
// a blend mode.
struct PaintLook {
    double opacity = 1;
    double scale = 1;
    QPointF anchor{0.5, 0.5}; // in the node's rectangle, 0 to 1
    QPointF shift{};
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool operator==(const PaintLook&) const = default;
    [[nodiscard]] bool plain() const { return *this == PaintLook{}; }
};

QPainter::CompositionMode compositionOf(BlendMode mode);

// Draws a node's widget with its look; a new look is reached over an animation when one is given (one
// that repeats swings between the old look and the new one for as long as the look stays).
class PaintEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit PaintEffect(QObject* parent);

    void setLook(const PaintLook& look, const std::optional<Animation>& animation);
    [[nodiscard]] const PaintLook& target() const { return to_; }
    [[nodiscard]] const PaintLook& shown() const { return shown_; }
    [[nodiscard]] bool animating() const;

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void show(const PaintLook& look);

    PaintLook from_, to_, shown_;
    QPointer<QVariantAnimation> animation_;
};

} // namespace tandro::ui::qt
