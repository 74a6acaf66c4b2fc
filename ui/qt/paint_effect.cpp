#include "ui/qt/paint_effect.hpp"

#include "ui/qt/node_view.hpp"

#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPointer>
#include <QSet>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

// What QGraphicsDropShadowEffect blurs with; QtWidgets exports it.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed = 0);

namespace tandro::ui::qt {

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

// The widths of blur around a shadow's shape (what Qt's drop shadow takes for a blur of that radius).
double blurOf(double radius) {
    // A blur radius covers about twice the shadow radius of the views.
    return std::max(radius, 0.0) * 2;
}

std::function<qint64()>& testClock() {
    static std::function<qint64()> clock;
    return clock;
}

qint64 nowMs() {
    if (testClock())
        return testClock()();
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

// Changes smaller than these do not show: a frame that would draw no other pixels is skipped.
constexpr double opacityStep = 1.0 / 255;
constexpr double shadowStep = 8.0 / 255;
constexpr double edgeStep = 0.125; // of a pixel

bool showsDifferently(const PaintLook& a, const PaintLook& b, QSizeF size) {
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

// What shows of a widget through what holds it, in its window.
QRect shownInWindow(const QWidget& w) {
    QRect r = w.rect();
    for (const QWidget* p = &w; !p->isWindow() && p->parentWidget(); p = p->parentWidget())
        r = r.translated(p->pos()) & p->parentWidget()->rect();
    return r;
}

// A clear picture of a size in points, at a pixel ratio: with an alpha channel, so that what is not drawn
// on it stays clear.
QPixmap clearPicture(QSizeF size, qreal ratio) {
    QPixmap p((size * ratio).toSize());
    p.setDevicePixelRatio(ratio);
    p.fill(Qt::transparent);
    return p;
}

// Draws a part of a widget with its corner at `at`: Qt puts the part's own corner at the offset it is given.
void renderAt(QWidget& w, QPainter& painter, QPoint at, const QRegion& part, QWidget::RenderFlags flags) {
    w.render(&painter, at + part.boundingRect().topLeft(), part, flags);
}

} // namespace

// Every animating layer's next frame, on one timer: each layer asks for the moment its look next shows
// differently, and what is not painted asks for no further frame.
class FrameClock final : public QObject {
public:
    static FrameClock& instance() {
        static QPointer<FrameClock> clock;
        if (!clock)
            clock = new FrameClock(QCoreApplication::instance());
        return *clock;
    }
    void request(PaintLayer* layer, qint64 dueMs) {
        auto it =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.first == layer; });
        if (it == waiting_.end())
            waiting_.push_back({layer, dueMs});
        else
            it->second = std::min(it->second, dueMs);
        arm();
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId())
            return QObject::timerEvent(event);
        timer_.stop();
        // What falls due within a few milliseconds goes in the same turn.
        const qint64 now = nowMs() + slackMs;
        QList<QPointer<PaintLayer>> due;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (!it->first) {
                it = waiting_.erase(it);
            } else if (it->second <= now) {
                due.push_back(it->first);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& layer : due)
            if (layer)
                layer->frame();
        arm();
    }

public:
    // Asks for the earliest frame waiting (at once for one already due).
    void arm() {
        qint64 next = -1;
        for (const auto& [layer, due] : waiting_)
            if (layer && (next < 0 || due < next))
                next = due;
        if (next < 0)
            return;
        timer_.start(static_cast<int>(std::max<qint64>(0, next - nowMs())), Qt::PreciseTimer, this);
    }

private:
    explicit FrameClock(QObject* parent) : QObject(parent) {}
    static constexpr qint64 slackMs = 4;
    QBasicTimer timer_;
    QList<std::pair<QPointer<PaintLayer>, qint64>> waiting_;
};

// Tells a layer that keeps a backdrop when Qt paints anything in its square: what lies there has changed,
// or is drawn anew with the look. One filter for the application, there while such a layer breathes.
class BackdropWatch final : public QObject {
public:
    static BackdropWatch& instance() {
        if (!existing())
            existing() = new BackdropWatch(QCoreApplication::instance());
        return *existing();
    }
    // Forgets a layer, where there is a watch at all.
    static void forget(PaintLayer* layer) {
        if (existing())
            existing()->remove(layer);
    }
    void add(PaintLayer* layer) {
        if (layers_.contains(layer))
            return;
        if (layers_.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        layers_.push_back(layer);
    }
    void remove(PaintLayer* layer) {
        if (layers_.removeAll(layer) > 0 && layers_.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    // While set, the paints are the backdrop's own pictures.
    bool taking = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || taking || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Where the widget lies in its window, found on one way up.
        QPoint offset;
        const QWidget* window = w;
        for (; !window->isWindow() && window->parentWidget(); window = window->parentWidget())
            offset += window->pos();
        QRect painted;
        for (PaintLayer* layer : QList<PaintLayer*>(layers_)) {
            if (layer->widget_.window() != window)
                continue;
            if (painted.isNull())
                painted = static_cast<QPaintEvent*>(event)->region().boundingRect().translated(offset);
            if (layer->backdrop_ && painted.intersects(layer->backdrop_->square))
                layer->disturbed(painted);
        }
        return false;
    }

private:
    explicit BackdropWatch(QObject* parent) : QObject(parent) {}
    static QPointer<BackdropWatch>& existing() {
        static QPointer<BackdropWatch> watch;
        return watch;
    }
    QList<PaintLayer*> layers_;
};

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

PaintLayer::PaintLayer(QWidget& widget) : QObject(&widget), widget_(widget) {
    widget_.installEventFilter(this);
}

// The widget goes with its effect; nothing here touches it. Its reach view goes with it.
PaintLayer::~PaintLayer() {
    BackdropWatch::forget(this);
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
    return runningAt(nowMs());
}

bool PaintLayer::repeating() const {
    return motion_ && motion_->animation.repeatForever;
}

PaintLook PaintLayer::shown() const {
    return lookAt(nowMs());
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
    const qint64 now = nowMs();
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
        FrameClock::instance().request(this, nowMs());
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
        FrameClock::instance().request(this, nextFrame(nowMs()));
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

void PaintLayer::frame() {
    const qint64 now = nowMs();
    if (motion_ && !runningAt(now)) {
        forgetBackdrop();
        const QRectF before = extent(widget_.rect());
        motion_.reset();
        from_ = to_;
        changed(before);
        return;
    }
    if (!motion_)
        return;
    // While Qt paints the breath along with much that changes around it (a scroll), it goes on in those
    // paints, and what lies there is pictured again once they stop.
    if (now - paintedByQtMs_ < rideMs && role_ == Role::host && mostlyStale() && keepsPicture()) {
        FrameClock::instance().request(this, paintedByQtMs_ + rideMs);
        return;
    }
    if (const PaintLook look = lookAt(now); showsDifferently(look, drawn_, widget_.size())) {
        if (!drawInPlace(look)) {
            paintingFrame_ = true;
            repaint(extent(widget_.rect()));
        }
    } else
        FrameClock::instance().request(this, nextFrame(now));
}

PaintLayer::Shadow& PaintLayer::shadowOf(const QPixmap& picture, const PaintShadow& shadow) {
    const qreal ratio = picture.devicePixelRatio();
    const bool same = !shadow_.image.isNull() && shadow_.radius == shadow.radius &&
                      shadow_.rgb == shadow.color.rgb() && shadow_.ratio == ratio;
    if (same && shadow_.pictureKey == picture.cacheKey())
        return shadow_;
    const QImage image = picture.toImage();
    if (same && shadow_.source == image) {
        shadow_.pictureKey = picture.cacheKey();
        return shadow_;
    }
    ++blurs_;
    const int pad = static_cast<int>(std::ceil(blurOf(shadow.radius) * ratio));
    QImage shape(image.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    shape.fill(0);
    {
        QImage plain = image;
        plain.setDevicePixelRatio(1);
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(pad, pad, plain);
    }
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(0);
    {
        QPainter p(&blurred);
        qt_blurImage(&p, shape, blurOf(shadow.radius) * ratio, false, true);
    }
    {
        // In the colour at full strength: its alpha is the opacity it is drawn with.
        QPainter p(&blurred);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(blurred.rect(), QColor(shadow.color.rgb()));
    }
    blurred.setDevicePixelRatio(ratio);
    shadow_ = Shadow{image, shadow.radius,      shadow.color.rgb(),
                     ratio, std::move(blurred), QPointF(-pad, -pad) / ratio,
                     {},    picture.cacheKey()};
    return shadow_;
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

void drawBlurred(QPainter& painter, const QImage& image, const QRectF& at, double blur,
                 std::vector<QImage>& sized) {
    const QTransform device = painter.deviceTransform();
    // What the painter's own coordinates map through on to the device (its pixel ratio, a redirection).
    const QTransform base = painter.worldTransform().inverted() * device;
    const qreal ratio = base.m11();
    if (image.isNull() || device.type() > QTransform::TxScale || base.type() > QTransform::TxScale ||
        device.m11() <= 0 || device.m22() <= 0 || ratio <= 0 || base.m22() != ratio) {
        painter.drawImage(at, image);
        return;
    }
    const QRectF target = device.mapRect(at);
    // The width in steps the blur hides, counted from the image's own: a breath draws only a few sizes.
    const double step = std::max(1.0, blur * device.m11() / 16);
    const double width = image.width() + std::round((target.width() - image.width()) / step) * step;
    const double factor = width / image.width();
    const QSize size(static_cast<int>(std::lround(image.width() * factor)),
                     static_cast<int>(std::lround(image.height() * factor)));
    const auto fits = [&](const QImage& i) { return i.size() == size && i.devicePixelRatio() == ratio; };
    const QImage* drawn = fits(image) ? &image : nullptr;
    for (const QImage& kept : sized)
        if (!drawn && fits(kept))
            drawn = &kept;
    if (!drawn && sized.size() < blurredSizesKept && !size.isEmpty()) {
        QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        sized.push_back(std::move(scaled));
        drawn = &sized.back();
    }
    if (!drawn) {
        painter.drawImage(at, image);
        return;
    }
    // Centred where the scaled image would be, at a whole device pixel, where it is blended as it is.
    const QPointF corner(std::round(target.center().x() - size.width() / 2.0),
                         std::round(target.center().y() - size.height() / 2.0));
    painter.save();
    painter.setWorldTransform(QTransform());
    // Without a scale there is nothing to smooth, and Qt blends an unsmoothed image faster.
    if (ratio == 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(base.inverted().map(corner), *drawn);
    painter.restore();
}

void PaintLayer::drawShadow(QPainter& painter, Shadow& shadow, const PaintLook& look) const {
    painter.save();
    painter.setOpacity(painter.opacity() * look.shadow.color.alphaF());
    drawBlurred(painter, shadow.image,
                QRectF(shadow.origin + look.shadow.offset, shadow.image.deviceIndependentSize()),
                blurOf(look.shadow.radius), shadow.sized);
    painter.restore();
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

// Draws the part of a host layer's look (its shadow, its grown body) that falls outside what holds its
// widget, in an ancestor with room.
class ReachView final : public QWidget {
public:
    ReachView(PaintLayer& layer, QWidget& room) : QWidget(&room), layer_(&layer) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Until its layer places it anew, it may stand beside its widget's branch rather than above it.
        if (!layer_ || !parentWidget()->isAncestorOf(&layer_->widget_))
            return;
        // The look its widget was last drawn with: the two halves of one look, even a moment apart.
        const PaintLook& look = layer_->drawn_;
        if (look.opacity <= 0 || look.scale <= 0)
            return;
        const bool shadow = look.shadow.shows() && !layer_->shadow_.image.isNull();
        const bool body = !layer_->reached_.isNull();
        if (!shadow && !body)
            return;
        // Only what Qt cuts off the widget's own drawing: the rest is drawn there, in its place among the
        // views around it.
        const QWidget& widget = layer_->widget_;
        QPainter p(this);
        p.setClipRegion(layer_->cutOff(*this));
        layer_->place(p, widget.mapTo(parentWidget(), QPoint()) - pos(), look);
        if (shadow)
            layer_->drawShadow(p, layer_->shadow_, look);
        if (body)
            p.drawPixmap(QPointF(), layer_->reached_);
    }

private:
    QPointer<PaintLayer> layer_;
};

QRegion PaintLayer::cutOff(const QWidget& view) const {
    QRect seen = widget_.parentWidget()->rect();
    for (const QWidget* w = widget_.parentWidget(); w && w != view.parentWidget(); w = w->parentWidget())
        seen = (seen & w->rect()).translated(w->pos());
    return QRegion(view.rect()) - QRegion(seen.translated(-view.pos()));
}

QWidget* PaintLayer::holderFor(const QRect& reach) const {
    // Up to what clips: a clipped view, a scroll view's viewport, the window.
    QWidget* room = nullptr;
    QRect r = reach;
    // Only a view is a room: what a view's content holds may be placed by the content.
    for (QWidget* w = widget_.parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        const bool view = w->inherits("tandro::ui::qt::NodeView");
        if (view)
            room = w;
        const QWidget* up = w->parentWidget();
        if ((view && w->rect().contains(r)) || !w->mask().isEmpty() ||
            (up && up->inherits("QAbstractScrollArea")))
            break;
        r.translate(w->pos());
    }
    return room == widget_.parentWidget() ? nullptr : room;
}

void PaintLayer::placeReachView() {
    placing_ = false;
    QWidget* parent = widget_.parentWidget();
    QWidget* room = nullptr;
    QRect reach;
    if (role_ == Role::host && reachesOut() && parent && widget_.isVisible()) {
        reach = extent(widget_.rect()).toAlignedRect().translated(widget_.pos());
        if (!parent->rect().contains(reach))
            room = holderFor(reach);
    }
    if (reachView_ && reachView_->parentWidget() != room) {
        if (QWidget* old = reachView_->parentWidget())
            old->removeEventFilter(this);
        reachView_->hide();
        reachView_->deleteLater();
        reachView_ = nullptr;
        reached_ = {};
        // The widget's own effect draws the whole look again.
        widget_.update();
    }
    if (!room)
        return;
    const bool made = !reachView_;
    if (made) {
        reachView_ = new ReachView(*this, *room);
        room->installEventFilter(this);
    }
    const QRect place =
        QRect(widget_.mapTo(room, QPoint()) - widget_.pos() + reach.topLeft(), reach.size()) & room->rect();
    if (reachView_->geometry() != place)
        reachView_->setGeometry(place);
    // It covers only what it draws: drawn again, it has none of its widget drawn again under it.
    if (const QRegion mask = cutOff(*reachView_); reachView_->mask() != mask)
        reachView_->setMask(mask);
    // Just over the branch that holds the widget, under what comes after it. The reach views of the other
    // layers of the branch lie there too, in any order: each taking the place right over the branch from
    // the one before would restack them, and repaint them, for ever.
    QWidget* branch = &widget_;
    while (branch->parentWidget() != room)
        branch = branch->parentWidget();
    QList<QWidget*> order;
    for (QObject* o : room->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            order.push_back(w);
    const qsizetype at = order.indexOf(branch);
    qsizetype next = at + 1;
    while (next < order.size() && dynamic_cast<ReachView*>(order[next]))
        ++next;
    if (const qsizetype mine = order.indexOf(reachView_); mine <= at || mine >= next) {
        if (next < order.size())
            reachView_->stackUnder(order[next]);
        else
            reachView_->raise();
    }
    if (made) {
        reachView_->show();
        widget_.update();
    }
}

bool PaintLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &widget_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                event->type() == QEvent::Move || event->type() == QEvent::Resize))
        queuePlacing();
    // The reach view stays inside its room at once, and is placed anew once the room is laid out.
    if (reachView_ && watched == reachView_->parentWidget() && event->type() == QEvent::Resize) {
        reachView_->setGeometry(reachView_->geometry() & reachView_->parentWidget()->rect());
        queuePlacing();
    }
    return QObject::eventFilter(watched, event);
}

bool PaintLayer::reachesOut() const {
    const QRectF whole(widget_.rect());
    return !whole.contains(extent(whole));
}

void PaintLayer::queuePlacing() {
    if (placing_ || (!reachView_ && (role_ != Role::host || !reachesOut())))
        return;
    placing_ = true;
    QMetaObject::invokeMethod(this, &PaintLayer::placeReachView, Qt::QueuedConnection);
}

void PaintLayer::draw(QPainter& painter, PaintEffect& effect) {
    if (repicturing_) {
        effect.drawSource(&painter);
        return;
    }
    const qint64 now = nowMs();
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

namespace {

// Pictures what a window draws in a square, each widget alone and in the order Qt draws them, apart from one
// host's look: where the look shows (the host's effect and its reach view), what is drawn before it goes
// under and what after it over.
class BackdropPainter {
public:
    // Draws the part `clip` of the pictures anew; the pictures' corner lies at `origin` in the window.
    BackdropPainter(QPixmap& under, QPixmap& over, QPoint origin, const QRegion& clip, const QWidget& host,
                    const QRect& hostReach, const QWidget* reach)
        : clip_(clip), host_(host), hostReach_(hostReach), reach_(reach), underPainter_(&under),
          overPainter_(&over) {
        for (QPainter* p : {&underPainter_, &overPainter_}) {
            p->translate(-origin);
            p->setClipRegion(clip);
            p->setCompositionMode(QPainter::CompositionMode_Clear);
            p->fillRect(clip.boundingRect(), Qt::transparent);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->setClipping(false);
        }
    }

    // False where a widget there cannot be drawn alone (a graphics effect of its own, a native window).
    bool paint(QWidget& window) {
        walk(window, QPoint(), clip_);
        underPainter_.end();
        overPainter_.end();
        return !fails_;
    }
    // Where the look shows, of `clip`.
    [[nodiscard]] QRegion look() const { return look_; }

private:
    void walk(QWidget& w, QPoint at, const QRegion& clip) {
        if (fails_)
            return;
        // Qt clips a widget's effect to what holds the widget, not to the widget.
        if (&w == &host_) {
            look_ += clip & hostReach_.translated(at);
            return;
        }
        QRegion mine = clip & QRect(at, w.size());
        if (!w.mask().isEmpty())
            mine &= w.mask().translated(at);
        if (mine.isEmpty())
            return;
        if (&w == reach_) {
            look_ += mine;
            return;
        }
        if (w.graphicsEffect() || (!w.isWindow() && w.internalWinId())) {
            fails_ = true;
            return;
        }
        const QWidget::RenderFlags flags =
            w.isWindow() ? QWidget::RenderFlags(QWidget::DrawWindowBackground) : QWidget::RenderFlags();
        // Rendering a widget first brings its whole branch's geometry up to date: only what draws is.
        if (!drawsNothing(w)) {
            if (const QRegion below = mine - look_; !below.isEmpty())
                renderAt(w, underPainter_, at, below.translated(-at), flags);
            if (const QRegion above = mine & look_; !above.isEmpty())
                renderAt(w, overPainter_, at, above.translated(-at), flags);
        }
        for (QObject* o : w.children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible())
                walk(*c, at + c->pos(), mine);
    }

    // A plain container or node view paints nothing of its own, unless it fills its background or is what
    // a scroll view draws its content in.
    static bool drawsNothing(const QWidget& w) {
        // The widget's own class: one of Qt's meta objects may stand for a class that paints.
        const std::type_info& kind = typeid(w);
        const bool plain = kind == typeid(QWidget) || kind == typeid(NodeView);
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget());
        return plain && !w.isWindow() && !w.autoFillBackground() &&
               !w.testAttribute(Qt::WA_StyledBackground) && !(area && area->viewport() == &w);
    }

    QRegion clip_;
    const QWidget& host_;
    QRect hostReach_;
    const QWidget* reach_;
    QPainter underPainter_, overPainter_;
    QRegion look_;
    bool fails_ = false;
};

} // namespace

namespace {

// The fewest window points that make whole device pixels at a ratio (1 at 1x and 2x, 2 at 1.5x), or 0.
int pixelGrid(qreal ratio) {
    for (int n = 1; n <= 8; ++n)
        if (const double px = n * ratio; std::abs(px - std::round(px)) < 1e-6)
            return n;
    return 0;
}

// A rectangle grown (or, at a negative grid, shrunk) to whole steps of the grid.
QRect onGrid(const QRect& r, int grid) {
    if (grid == 0)
        return r;
    const int g = std::abs(grid);
    const auto down = [g](int v) { return static_cast<int>(std::floor(static_cast<double>(v) / g)) * g; };
    const auto up = [g](int v) { return static_cast<int>(std::ceil(static_cast<double>(v) / g)) * g; };
    const int x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width(), y2 = r.top() + r.height();
    return grid > 0 ? QRect(QPoint(down(x1), down(y1)), QPoint(up(x2) - 1, up(y2) - 1))
                    : QRect(QPoint(up(x1), up(y1)), QPoint(down(x2) - 1, down(y2) - 1));
}

} // namespace

bool PaintLayer::takeBackdrop(QWidget& window, const QRect& square, qreal ratio) {
    const bool whole = !backdrop_ || backdrop_->square != square || backdrop_->ratio != ratio ||
                       backdrop_->windowSize != window.size();
    if (whole) {
        backdrop_ = Backdrop{square,
                             window.size(),
                             ratio,
                             clearPicture(QSizeF(square.size()), ratio),
                             clearPicture(QSizeF(square.size()), ratio),
                             {},
                             QRegion(square)};
    }
    Backdrop& b = *backdrop_;
    const QRegion part = b.stale & square;
    b.stale = {};
    if (part.isEmpty())
        return true;
    BackdropPainter painter(b.under, b.over, square.topLeft(), part, widget_,
                            extent(widget_.rect()).toAlignedRect(), reachView_);
    BackdropWatch& watch = BackdropWatch::instance();
    watch.taking = true;
    const bool painted = painter.paint(window);
    watch.taking = false;
    if (!painted) {
        backdrop_.reset();
        return false;
    }
    b.look = (b.look - part) | painter.look();
    watch.add(this);
    return true;
}

void PaintLayer::disturbed(const QRect& painted) {
    if (backdrop_)
        backdrop_->stale += painted & backdrop_->square;
}

void PaintLayer::forgetBackdrop() {
    backdrop_.reset();
    paintingFrame_ = false;
    BackdropWatch::forget(this);
}

namespace {

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& r : region)
        area += static_cast<qint64>(r.width()) * r.height();
    return area;
}

} // namespace

bool PaintLayer::mostlyStale() const {
    return !backdrop_ || areaOf(backdrop_->stale) * 2 >= areaOf(QRegion(backdrop_->square));
}

bool PaintLayer::repicture(qreal ratio) {
    BackdropWatch& watch = BackdropWatch::instance();
    watch.taking = true;
    // Qt draws the widget through its effect when it is rendered outside a paint: the effect then draws
    // the widget alone.
    repicturing_ = true;
    Compositor compositor(innerLayers(), widget_, ratio, nowMs());
    const QPixmap picture = compositor.picture(widget_);
    repicturing_ = false;
    watch.taking = false;
    if (picture.isNull())
        return false;
    picture_ = picture;
    // The reach view draws the same picture when Qt paints it.
    reached_ = picture;
    pictureFrames_ = 0;
    ++pictures_;
    return true;
}

bool PaintLayer::drawInPlace(const PaintLook& look) {
    if (role_ != Role::host || placing_ || picture_.isNull() || !keepsPicture() || !widget_.isVisible() ||
        look.opacity <= 0 || look.scale <= 0)
        return false;
    QWidget* window = widget_.window();
    QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    const qreal ratio = picture_.devicePixelRatio();
    // A window whose widgets are composed with textures is drawn by Qt alone.
    if (!handle || !store || !handle->isExposed() || handle->surfaceType() != QSurface::RasterSurface ||
        window->devicePixelRatio() != ratio)
        return false;
    // Only what shows of the look, on whole device pixels so that the pictures land where Qt draws. What
    // is scrolled out of sight is left to Qt, which does not paint it, so the breath rests.
    const QPoint at = widget_.mapTo(window, QPoint());
    const QWidget& room = reachView_ ? *reachView_->parentWidget() : *widget_.parentWidget();
    const int grid = pixelGrid(ratio);
    const QRect shown = extent(widget_.rect()).toAlignedRect().translated(at) & shownInWindow(room);
    const QRect square = onGrid(shown, grid) & onGrid(window->rect(), -grid);
    if (grid == 0 || shown.isEmpty() || square.isEmpty())
        return false;
    // The picture kept is taken afresh now and then all the same.
    if (pictureFrames_ + 1 > pictureFramesKept && !repicture(ratio))
        return false;
    if (!takeBackdrop(*window, square, ratio))
        return false;
    ++pictureFrames_;
    Shadow* glow = look.shadow.shows() ? &shadowOf(picture_, look.shadow) : nullptr;
    const QRegion region(square);
    store->beginPaint(region);
    {
        QPainter p(store->paintDevice());
        p.setClipRegion(region);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(square.topLeft(), backdrop_->under);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.save();
        p.setClipRegion(backdrop_->look, Qt::IntersectClip);
        place(p, at, look);
        if (glow)
            drawShadow(p, *glow, look);
        p.drawPixmap(QPointF(), picture_);
        p.restore();
        p.drawPixmap(square.topLeft(), backdrop_->over);
    }
    store->endPaint();
    store->flush(region, handle);
    drawn(look);
    return true;
}

bool PaintLayer::keepsPicture() const {
    // Only for a motion that goes on (a breath): what holds interactive widgets shows their states at once.
    if (!motion_ || !motion_->animation.repeatForever)
        return false;
    for (const QWidget* w : widget_.findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus || w->hasMouseTracking() || w->testAttribute(Qt::WA_Hover))
            return false;
    return true;
}

void PaintLayer::useClock(std::function<qint64()> clock) {
    testClock() = std::move(clock);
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
