#include "ui/qt/paint_effect.hpp"

#include <QEasingCurve>

namespace tandro::ui::qt {

namespace {

QEasingCurve easingOf(Curve c) {
    switch (c) {
    case Curve::linear:
        return QEasingCurve::Linear;
    case Curve::easeIn:
        return QEasingCurve::InQuad;
    case Curve::easeOut:
        return QEasingCurve::OutQuad;
    case Curve::spring:
        return QEasingCurve::OutBack;
    case Curve::easeInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}

double between(double a, double b, double t) {
    return a + (b - a) * t;
}

PaintLook between(const PaintLook& a, const PaintLook& b, double t) {
    PaintLook out = b;
    out.opacity = between(a.opacity, b.opacity, t);
    out.scale = between(a.scale, b.scale, t);
    out.shift = a.shift + (b.shift - a.shift) * t;
    return out;
}

} // namespace

QPainter::CompositionMode compositionOf(BlendMode mode) {
    switch (mode) {
    case BlendMode::plusLighter:
        return QPainter::CompositionMode_Plus;
    case BlendMode::multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::normal:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

PaintEffect::PaintEffect(QObject* parent) : QGraphicsEffect(parent) {}

bool PaintEffect::animating() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void PaintEffect::setLook(const PaintLook& look, const std::optional<Animation>& animation) {
    if (look == to_ && (animating() || !animation || !animation->repeatForever))
        return;
    if (animation_)
        animation_->stop();
    from_ = shown_;
    to_ = look;
    if (!animation || animation->duration <= 0 || from_ == to_) {
        show(to_);
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        QObject::connect(animation_, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& t) { show(between(from_, to_, t.toDouble())); });
    }
    const int ms = static_cast<int>(animation->duration * 1000);
    animation_->setEasingCurve(easingOf(animation->curve));
    if (animation->autoreverses) {
        // There and back in one loop.
        animation_->setKeyValues({{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
        animation_->setDuration(ms * 2);
    } else {
        animation_->setKeyValues({{0.0, 0.0}, {1.0, 1.0}});
        animation_->setDuration(ms);
    }
    animation_->setLoopCount(animation->repeatForever ? -1 : 1);
    animation_->start();
}

void PaintEffect::show(const PaintLook& look) {
    shown_ = look;
    updateBoundingRect();
    update();
}

QRectF PaintEffect::boundingRectFor(const QRectF& rect) const {
    const PaintLook& l = shown_;
    const QPointF a(rect.left() + rect.width() * l.anchor.x(), rect.top() + rect.height() * l.anchor.y());
    const double s = std::max(l.scale, 0.0);
    const QRectF scaled(a + (rect.topLeft() - a) * s + l.shift, rect.size() * s);
    return rect.united(scaled);
}

void PaintEffect::draw(QPainter* painter) {
    if (shown_.plain()) {
        drawSource(painter);
        return;
    }
    if (shown_.opacity <= 0 || shown_.scale <= 0)
        return;
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF a(source.left() + source.width() * shown_.anchor.x(),
                    source.top() + source.height() * shown_.anchor.y());
    painter->save();
    painter->setOpacity(painter->opacity() * shown_.opacity);
    painter->setCompositionMode(shown_.mode);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(a + shown_.shift);
    painter->scale(shown_.scale, shown_.scale);
    painter->translate(-a);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace tandro::ui::qt
