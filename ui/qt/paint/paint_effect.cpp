#include "ui/qt/paint/paint_effect.hpp"

#include "ui/qt/paint/frame_clock.hpp"
#include "ui/qt/paint/paint_backdrop.hpp"
#include "ui/qt/paint/paint_support.hpp"

#include <QEasingCurve>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tandro::ui::qt {

using paint::blurOf;
using paint::clearPicture;
using paint::renderAt;
using paint::shownInWindow;
using paint::showsDifferently;

namespace {

const QEasingCurve& easingOf(Curve c) {
    static const QEasingCurve linear(QEasingCurve::Linear), in(QEasingCurve::InQuad),
        out(QEasingCurve::OutQuad), spring(QEasingCurve::OutBack), inOut(QEasingCurve::InOutQuad);
    switch (c) {
    case Curve::linear:
        return linear;
    case Curve::easeIn:
        return in;
    case Curve::easeOut:
        return out;
    case Curve::spring:
        return spring;
    case Curve::easeInOut:
        break;
    }
    return inOut;
}

double between(double a, double b, double t) {
    return a + (b - a) * t;
}

QColor between(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(between(a.redF(), b.redF(), t)),
                            static_cast<float>(between(a.greenF(), b.greenF(), t)),
                            static_cast<float>(between(a.blueF(), b.blueF(), t)),
                            static_cast<float>(between(a.alphaF(), b.alphaF(), t)));
}

QColor clear(QColor c) {
    c.setAlpha(0);
    return c;
}

PaintShadow between(const PaintShadow& a, const PaintShadow& b, double t) {
    if (!a.shows() && !b.shows())
        return b;
    // A shadow that comes or goes fades from or to clear in the other's colour. The blur is the one of the
    // end, so that it is made once.
    const PaintShadow from = a.shows() ? a : PaintShadow{clear(b.color), b.radius, b.offset};
    const PaintShadow to = b.shows() ? b : PaintShadow{clear(a.color), a.radius, a.offset};
    return {between(from.color, to.color, t), to.radius, from.offset + (to.offset - from.offset) * t};
}

PaintLook between(const PaintLook& a, const PaintLook& b, double t) {
    PaintLook out = b;
    out.opacity = between(a.opacity, b.opacity, t);
    out.scale = between(a.scale, b.scale, t);
    out.shift = a.shift + (b.shift - a.shift) * t;
    out.shadow = between(a.shadow, b.shadow, t);
    return out;
}

// Where a rectangle of the widget lands under a look (its shadow included); `whole` is the widget's.
QRectF footprint(const PaintLook& l, const QRectF& rect, const QRectF& whole) {
    const QPointF a(whole.left() + whole.width() * l.anchor.x(), whole.top() + whole.height() * l.anchor.y());
    const double s = std::max(l.scale, 0.0);
    auto map = [&](const QRectF& r) { return QRectF(a + (r.topLeft() - a) * s + l.shift, r.size() * s); };
    QRectF out = map(rect);
    if (l.shadow.shows()) {
        const double pad = blurOf(l.shadow.radius);
        out |= map(rect.translated(l.shadow.offset).adjusted(-pad, -pad, pad, pad));
    }
    return out;
}

} // namespace

// Pictures a host's widget with the inner layers under it each drawn with its own look: what holds no inner
// layer is drawn by Qt whole; the widgets on the way to one are drawn one by one.
class PaintLayer::Compositor {
public:
    Compositor(const QList<PaintLayer*>& inner, QWidget& root, qreal ratio, qint64 now)
        : ratio_(ratio), now_(now) {
        for (PaintLayer* l : inner) {
            layers_.insert(&l->widget_, l);
            for (QWidget* w = l->widget_.parentWidget(); w && w != &root; w = w->parentWidget())
                onPath_.insert(w);
        }
        if (!inner.isEmpty())
            onPath_.insert(&root);
    }

    QPixmap picture(QWidget& w) {
        if (w.size().isEmpty())
            return {};
        QPixmap pixmap = clearPicture(QSizeF(w.size()), ratio_);
        QPainter p(&pixmap);
        paint(p, w, QPoint(), QRegion(w.rect()));
        return pixmap;
    }

private:
    void paint(QPainter& p, QWidget& w, QPoint at, const QRegion& clip) {
        if (!onPath_.contains(&w)) {
            renderAt(w, p, at, clip, QWidget::DrawChildren);
            return;
        }
        renderAt(w, p, at, clip, {});
        QRegion inside = clip;
        if (!w.mask().isEmpty())
            inside &= w.mask();
        for (QObject* o : w.children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow() || c->isHidden())
                continue;
            if (PaintLayer* layer = layers_.value(c)) {
                const PaintLook look = layer->lookAt(now_);
                if (look.opacity <= 0 || look.scale <= 0)
                    continue;
                const QPixmap sub = picture(*c);
                layer->drawn(look);
                if (sub.isNull())
                    continue;
                p.save();
                p.setClipRegion(inside.translated(at), Qt::IntersectClip);
                layer->composite(p, sub, at + c->pos(), look);
                p.restore();
                continue;
            }
            const QRegion part = (inside & c->geometry()).translated(-c->pos());
            if (!part.isEmpty())
                paint(p, *c, at + c->pos(), part);
        }
    }

    qreal ratio_;
    qint64 now_;
    QHash<const QWidget*, PaintLayer*> layers_;
    QSet<const QWidget*> onPath_;
};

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

PaintLayer::PaintLayer(QWidget& widget) : Animated(&widget), widget_(widget) {
    widget_.installEventFilter(this);
}

// The widget goes with its effect; nothing here touches it. Its reach view goes with it.
PaintLayer::~PaintLayer() {
    if (reachView_) {
        reachView_->hide();
        reachView_->deleteLater();
    }
}

bool PaintLayer::runningAt(qint64 ms) const {
    if (!motion_)
        return false;
    return motion_->animation.repeatForever ||
           static_cast<double>(ms - motion_->startMs) < motion_->animation.duration * 1000;
}

bool PaintLayer::animating() const {
    return runningAt(paintClockMs());
}

bool PaintLayer::repeating() const {
    return motion_ && motion_->animation.repeatForever;
}

PaintLook PaintLayer::shown() const {
    return lookAt(paintClockMs());
}

PaintLook PaintLayer::lookAt(qint64 ms) const {
    if (!motion_ || !runningAt(ms))
        return to_;
    const Animation& a = motion_->animation;
    const double phase = static_cast<double>(ms - motion_->startMs) / (a.duration * 1000);
    const double swing = std::floor(phase);
    double t = easingOf(a.curve).valueForProgress(phase - swing);
    // Each swing eases in and out; every other one goes back.
    if (a.repeatForever && a.autoreverses && static_cast<long long>(swing) % 2 == 1)
        t = 1 - t;
    return between(from_, to_, t);
}

namespace {

// The near end of a breath that swung from `rest` to `far` and now swings to `now`: what takes the far end's
// value again swings from where it rested (a scale given back), anything else changed stands at its new
// value (a colour of another appearance, a scale reduce motion takes).
PaintLook swingFrom(const PaintLook& rest, const PaintLook& far, const PaintLook& now) {
    PaintLook out = now;
    if (now.opacity == far.opacity)
        out.opacity = rest.opacity;
    if (now.scale == far.scale)
        out.scale = rest.scale;
    if (now.shift == far.shift)
        out.shift = rest.shift;
    if (now.shadow.offset == far.shadow.offset)
        out.shadow.offset = rest.shadow.offset;
    // A colour's strength and its hue apart: the glow breathes in strength whatever its hue.
    if (now.shadow.color.alpha() == far.shadow.color.alpha())
        out.shadow.color.setAlpha(rest.shadow.color.alpha());
    return out;
}

} // namespace

void PaintLayer::setLook(const PaintLook& look, const std::optional<Animation>& animation, bool held) {
    // The breath goes on through a new look that brings no motion of its own: only its ends move.
    if (held && !animation && motion_ && motion_->animation.repeatForever) {
        if (look == to_)
            return;
        const QRectF before = extent(widget_.rect());
        to_ = look;
        from_ = swingFrom(motion_->rest, motion_->far, look);
        changed(before);
        return;
    }
    if (look == to_ && (animating() || !animation || !animation->repeatForever))
        return;
    const qint64 now = paintClockMs();
    const QRectF before = extent(widget_.rect());
    picture_ = {};
    from_ = lookAt(now);
    to_ = look;
    motion_.reset();
    if (animation && animation->duration > 0 && !(from_ == to_))
        motion_ = Motion{*animation, now, from_, to_};
    else
        from_ = to_;
    changed(before);
}

QRectF PaintLayer::extent(const QRectF& rect) const {
    // Qt asks for rectangles in the widget's coordinates and in its parent's: what the looks add to the
    // widget's own rectangle is added to any.
    const QRectF whole(widget_.rect());
    QRectF out = whole | footprint(to_, whole, whole);
    if (motion_) {
        out |= footprint(from_, whole, whole);
        // A spring goes past its end and back.
        if (motion_->animation.curve == Curve::spring)
            out |= footprint(between(from_, to_, 1.15), whole, whole);
    }
    return rect.adjusted(out.left() - whole.left(), out.top() - whole.top(), out.right() - whole.right(),
                         out.bottom() - whole.bottom());
}

void PaintLayer::changed(const QRectF& before) {
    const Role was = role_;
    resolve();
    if (effect_)
        effect_->updateBoundingRect();
    queuePlacing();
    // What the old look covered and what the new one covers.
    repaint(before | extent(widget_.rect()));
    if (was != role_ && role_ == Role::none && widget_.parentWidget())
        widget_.parentWidget()->update(
            widget_.geometry().united(before.translated(widget_.pos()).toAlignedRect()));
    if (motion_)
        FrameClock::instance().request(this, paintClockMs());
}

PaintLayer* PaintLayer::hostAbove() const {
    for (QWidget* w = widget_.parentWidget(); w; w = w->parentWidget()) {
        if (auto* effect = qobject_cast<PaintEffect*>(w->graphicsEffect()))
            return &effect->layer();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QList<PaintLayer*> PaintLayer::innerLayers() const {
    QList<PaintLayer*> out;
    const QWidget* window = widget_.window();
    for (PaintLayer* l : widget_.findChildren<PaintLayer*>())
        if (l != this && l->role_ == Role::inner && l->widget_.window() == window)
            out.push_back(l);
    return out;
}

void PaintLayer::resolve() {
    const bool needed = !to_.plain() || motion_.has_value();
    PaintLayer* above = needed ? hostAbove() : nullptr;
    const Role want = !needed ? Role::none : above ? Role::inner : Role::host;
    if (want == role_)
        return;
    const Role was = role_;
    role_ = want;
    const QWidget* window = widget_.window();
    if (was == Role::host) {
        effect_ = nullptr;
        widget_.setGraphicsEffect(nullptr);
        // The inner layers below find a host of their own: the outermost of them, or one above.
        for (PaintLayer* l : widget_.findChildren<PaintLayer*>())
            if (l != this && l->role_ == Role::inner && l->widget_.window() == window) {
                l->role_ = Role::none;
                l->resolve();
            }
    }
    if (want == Role::host) {
        for (PaintLayer* l : widget_.findChildren<PaintLayer*>())
            if (l != this && l->role_ == Role::host && l->widget_.window() == window) {
                l->effect_ = nullptr;
                l->widget_.setGraphicsEffect(nullptr);
                l->role_ = Role::inner;
            }
        effect_ = new PaintEffect(*this);
        widget_.setGraphicsEffect(effect_);
    }
}

void PaintLayer::repaint(const QRectF& area) {
    if (role_ != Role::inner) {
        widget_.update(area.toAlignedRect());
        if (reachView_)
            reachView_->update();
        return;
    }
    PaintLayer* host = hostAbove();
    if (!host)
        return;
    host->picture_ = {};
    // Up to the host, through the looks of the inner layers on the way.
    QRectF r = area;
    for (QWidget* w = &widget_; w && w != &host->widget_; w = w->parentWidget()) {
        r.translate(w->pos());
        QWidget* parent = w->parentWidget();
        if (parent && parent != &host->widget_)
            if (auto* l = parent->findChild<PaintLayer*>(QString(), Qt::FindDirectChildrenOnly);
                l && l->role_ == Role::inner)
                r = l->extent(r);
    }
    host->widget_.update(r.toAlignedRect());
}

void PaintLayer::drawn(const PaintLook& look) {
    drawn_ = look;
    // The branch may have moved in the room its shadow is drawn in: placed anew only then, not at every
    // frame of a breath.
    const QRect placedAt(widget_.mapTo(widget_.window(), QPoint()), widget_.size());
    // How much of what holds it shows, in the window: what its reach view leaves to it.
    const QWidget* parent = widget_.parentWidget();
    const QRect seen = parent ? shownInWindow(*parent) : QRect();
    if (placedAt != placedAt_ || seen != placedIn_) {
        placedAt_ = placedAt;
        placedIn_ = seen;
        queuePlacing();
    }
    // The next frame, or the end of the motion.
    if (motion_)
        FrameClock::instance().request(this, nextFrame(paintClockMs()));
}

qint64 PaintLayer::nextFrame(qint64 now) const {
    // The first frame that would draw other pixels than the last one, a frame's time apart.
    constexpr qint64 frameMs = 16;
    constexpr qint64 longestMs = 500;
    for (qint64 t = now + frameMs; t < now + longestMs; t += frameMs)
        if (!runningAt(t) || showsDifferently(lookAt(t), drawn_, widget_.size()))
            return t;
    return now + longestMs;
}

void PaintLayer::place(QPainter& painter, QPoint at, const PaintLook& look) const {
    const QRectF whole(widget_.rect());
    const QPointF a(whole.width() * look.anchor.x(), whole.height() * look.anchor.y());
    painter.translate(at);
    painter.setOpacity(painter.opacity() * look.opacity);
    painter.setCompositionMode(look.mode);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(a + look.shift);
    painter.scale(look.scale, look.scale);
    painter.translate(-a);
}

void PaintLayer::composite(QPainter& painter, const QPixmap& picture, QPoint at, const PaintLook& look) {
    painter.save();
    place(painter, at, look);
    if (look.shadow.shows()) {
        const int blurs = blurs_;
        drawShadow(painter, shadowOf(picture, look.shadow), look);
        if (reachView_ && blurs != blurs_ && !paintingFrame_)
            reachView_->update();
    }
    painter.drawPixmap(QPointF(), picture);
    painter.restore();
    // What Qt cuts off of it is drawn by the reach view, from the same picture: drawn again with each new
    // picture. The reach view covers only what it draws, none of the widget, so drawing it again does not
    // have the widget drawn again under it. A frame of a breath has it drawn later in the same paint.
    if (reachView_ && role_ == Role::host && reached_.cacheKey() != picture.cacheKey()) {
        reached_ = picture;
        if (!paintingFrame_)
            reachView_->update();
    }
}

void PaintLayer::draw(QPainter& painter, PaintEffect& effect) {
    if (Backdrop::capturesLookOf(widget_))
        return;
    if (repicturing_) {
        effect.drawSource(&painter);
        return;
    }
    const qint64 now = paintClockMs();
    // The rest of this paint is the frame's too.
    if (paintingFrame_)
        QMetaObject::invokeMethod(
            this, [this] { paintingFrame_ = false; }, Qt::QueuedConnection);
    else
        paintedByQtMs_ = now;
    const PaintLook look = lookAt(now);
    if (look.opacity > 0 && look.scale > 0) {
        const qreal ratio =
            painter.device() ? painter.device()->devicePixelRatio() : widget_.devicePixelRatio();
        if (picture_.isNull() || picture_.devicePixelRatio() != ratio ||
            picture_.deviceIndependentSize() != QSizeF(widget_.size()) ||
            ++pictureFrames_ > pictureFramesKept) {
            picture_ = {};
            const QList<PaintLayer*> inner = innerLayers();
            if (inner.isEmpty() && look.plain()) {
                effect.drawSource(&painter);
                reached_ = {};
            } else {
                Compositor compositor(inner, widget_, ratio, now);
                const QPixmap picture = compositor.picture(widget_);
                if (!picture.isNull())
                    composite(painter, picture, QPoint(), look);
                if (keepsPicture())
                    picture_ = picture;
                pictureFrames_ = 0;
                ++pictures_;
            }
        } else {
            composite(painter, picture_, QPoint(), look);
        }
    }
    drawn(look);
}

bool PaintLayer::repicture(qreal ratio) {
    QPixmap picture;
    {
        const Backdrop::OwnPaints own;
        // Qt draws the widget through its effect when it is rendered outside a paint: the effect then draws
        // the widget alone.
        repicturing_ = true;
        Compositor compositor(innerLayers(), widget_, ratio, paintClockMs());
        picture = compositor.picture(widget_);
        repicturing_ = false;
    }
    if (picture.isNull())
        return false;
    picture_ = picture;
    // The reach view draws the same picture when Qt paints it.
    reached_ = picture;
    pictureFrames_ = 0;
    ++pictures_;
    return true;
}

void PaintLayer::useClock(std::function<qint64()> clock) {
    usePaintClock(std::move(clock));
}

void PaintLayer::clockMoved() {
    FrameClock::instance().arm();
}

void PaintLayer::contentChanged(QWidget& widget) {
    for (QWidget* w = &widget; w; w = w->parentWidget()) {
        if (auto* effect = qobject_cast<PaintEffect*>(w->graphicsEffect())) {
            effect->layer().picture_ = {};
            return;
        }
        if (w->isWindow())
            return;
    }
}

PaintEffect::PaintEffect(PaintLayer& layer) : QGraphicsEffect(&layer.widget_), layer_(layer) {}

QRectF PaintEffect::boundingRectFor(const QRectF& rect) const {
    return layer_.extent(rect);
}

void PaintEffect::draw(QPainter* painter) {
    layer_.draw(*painter, *this);
}

} // namespace tandro::ui::qt
