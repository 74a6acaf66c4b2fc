#include "ui/qt/paint/paint_backdrop.hpp"

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/paint/paint_support.hpp"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <QVector>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tandro::ui::qt {

using paint::renderAt;

// Tells each backdrop when Qt paints anything in its square: what lies there has changed, or is drawn anew
// with the look. One filter for the application, there while a backdrop is kept.
class BackdropWatch final : public QObject {
public:
    static BackdropWatch* existing() { return watch(); }
    static BackdropWatch& instance() {
        if (!watch())
            watch() = new BackdropWatch(QCoreApplication::instance());
        return *watch();
    }
    void add(Backdrop* backdrop) {
        if (kept_.contains(backdrop))
            return;
        if (kept_.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        kept_.push_back(backdrop);
    }
    void remove(Backdrop* backdrop) {
        if (kept_.removeAll(backdrop) > 0 && kept_.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    // How many own pictures are being painted.
    static int& ownPaints() {
        static int n = 0;
        return n;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        if (event->type() != QEvent::Paint || ownPaints() > 0 || !watched->isWidgetType())
            return false;
        // A square Qt has painted all over since (as it scrolls) is pictured whole anyway.
        if (std::all_of(kept_.cbegin(), kept_.cend(), [](const Backdrop* b) { return b->allStale(); }))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Where the widget lies in its window, found on one way up.
        QPoint offset;
        const QWidget* window = w;
        for (; !window->isWindow() && window->parentWidget(); window = window->parentWidget())
            offset += window->pos();
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        QRect painted;
        for (Backdrop* backdrop : std::as_const(kept_)) {
            if (backdrop->window_ != window || backdrop->allStale())
                continue;
            if (painted.isNull())
                painted = region.boundingRect().translated(offset);
            // The square against each painted rectangle: a paint of two far apart may pass either side of it.
            if (painted.intersects(backdrop->square_) &&
                region.intersects(backdrop->square_.translated(-offset)))
                backdrop->disturbed(region.translated(offset));
        }
        return false;
    }

private:
    explicit BackdropWatch(QObject* parent) : QObject(parent) {}
    static QPointer<BackdropWatch>& watch() {
        static QPointer<BackdropWatch> w;
        return w;
    }
    QList<Backdrop*> kept_;
};

Backdrop::OwnPaints::OwnPaints() {
    ++BackdropWatch::ownPaints();
}

Backdrop::OwnPaints::~OwnPaints() {
    --BackdropWatch::ownPaints();
}

namespace {

// Whether no widget of a branch has a graphics effect or a native window of its own: Qt then draws the
// branch alone, as it draws it in the window.
bool drawnAlone(const QWidget& w) {
    if (w.graphicsEffect() || (!w.isWindow() && w.internalWinId()))
        return false;
    for (const QObject* o : w.children())
        if (const auto* c = qobject_cast<const QWidget*>(o);
            c && !c->isWindow() && c->isVisible() && !drawnAlone(*c))
            return false;
    return true;
}

// Where a host's look shows in a part of a window (its effect's reach, and its reach view), found on the way
// down to them; and whether the part can be pictured apart from the look: no other widget there has a
// graphics effect or a native window of its own.
class LookPlan {
public:
    LookPlan(const QRegion& clip, const QWidget& host, const QRect& hostReach, const QWidget* reach)
        : clip_(clip), host_(host), hostReach_(hostReach), reach_(reach) {
        for (const QWidget* w : {&host, reach})
            for (const QWidget* up = w ? w->parentWidget() : nullptr; up; up = up->parentWidget()) {
                onPath_.insert(up);
                if (up->isWindow())
                    break;
            }
    }

    bool find(QWidget& window) {
        walk(window, QPoint(), clip_);
        return !fails_;
    }
    [[nodiscard]] const QRegion& host() const { return host_look_; }
    [[nodiscard]] const QRegion& reach() const { return reach_look_; }

private:
    void walk(QWidget& w, QPoint at, const QRegion& clip) {
        if (fails_)
            return;
        // Qt clips a widget's effect to what holds the widget, not to the widget.
        if (&w == &host_) {
            host_look_ += clip & hostReach_.translated(at);
            return;
        }
        QRegion mine = clip & QRect(at, w.size());
        if (!w.mask().isEmpty())
            mine &= w.mask().translated(at);
        if (mine.isEmpty())
            return;
        if (&w == reach_) {
            reach_look_ += mine;
            return;
        }
        if (!onPath_.contains(&w)) {
            fails_ = !drawnAlone(w);
            return;
        }
        if (w.graphicsEffect() || (!w.isWindow() && w.internalWinId())) {
            fails_ = true;
            return;
        }
        for (QObject* o : w.children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible())
                walk(*c, at + c->pos(), mine);
    }

    QRegion clip_;
    const QWidget& host_;
    QRect hostReach_;
    const QWidget* reach_;
    QSet<const QWidget*> onPath_;
    QRegion host_look_, reach_look_;
    bool fails_ = false;
};

// The device pixels of a region of a window in a picture of the square at `origin`.
QVector<QRect> devicePixels(const QRegion& region, QPoint origin, qreal ratio, const QRect& bounds) {
    QVector<QRect> out;
    for (const QRect& r : region) {
        const QRect px = QRectF(QRectF(r.translated(-origin)).topLeft() * ratio, QSizeF(r.size()) * ratio)
                             .toAlignedRect() &
                         bounds;
        if (!px.isEmpty())
            out.push_back(px);
    }
    return out;
}

void copyPixels(QImage& to, const QImage& from, const QRect& px) {
    for (int y = px.top(); y <= px.bottom(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(from.constScanLine(y)) + px.left(), px.width(),
                    reinterpret_cast<QRgb*>(to.scanLine(y)) + px.left());
}

void fillPixels(QImage& image, const QRect& px, QRgb colour) {
    for (int y = px.top(); y <= px.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + px.left(), px.width(), colour);
}

} // namespace

// The render of a square under way: as Qt comes to the look in its order (the host's effect, the reach
// view), what it has drawn there so far is what lies under the look; the look's place is then laid with one
// colour, and what Qt draws there afterwards is what lies over it, drawn on that colour.
struct Backdrop::Capture {
    const QWidget* host;
    const QWidget* reach;
    QRegion hostLook, reachLook;
    QImage* target;
    QImage* under; // none for the second render
    QPoint origin;
    qreal ratio;
    QRgb colour;
    QRegion taken;

    void at(const QRegion& look) {
        const QRegion now = look - taken;
        taken += now;
        for (const QRect& px : devicePixels(now, origin, ratio, target->rect())) {
            if (under)
                copyPixels(*under, *target, px);
            fillPixels(*target, px, colour);
        }
    }
    static Capture*& current() {
        static Capture* c = nullptr;
        return c;
    }
};

bool Backdrop::capturesLookOf(const QWidget& w) {
    Capture* c = Capture::current();
    if (!c || (&w != c->host && &w != c->reach))
        return false;
    c->at(&w == c->host ? c->hostLook : c->reachLook);
    return true;
}

namespace {

// A picture of a square in points at a ratio, all zero: black, or clear where it has an alpha channel.
QImage blankImage(QSize size, qreal ratio, QImage::Format format) {
    QImage image((QSizeF(size) * ratio).toSize(), format);
    image.setDevicePixelRatio(ratio);
    image.fill(0);
    return image;
}

// What the picture on white lets through beyond that on black, channel by channel, in the device pixels of
// `rect`.
void letThrough(QImage& pass, const QImage& white, const QImage& black, const QRect& rect) {
    const QRect r = rect & pass.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(pass.scanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            out[x] = qRgb(std::max(qRed(w[x]) - qRed(b[x]), 0), std::max(qGreen(w[x]) - qGreen(b[x]), 0),
                          std::max(qBlue(w[x]) - qBlue(b[x]), 0));
    }
}

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& r : region)
        area += static_cast<qint64>(r.width()) * r.height();
    return area;
}

} // namespace

Backdrop::~Backdrop() {
    if (watched_)
        if (BackdropWatch* watch = BackdropWatch::existing())
            watch->remove(this);
}

void Backdrop::clear() {
    if (watched_)
        if (BackdropWatch* watch = BackdropWatch::existing())
            watch->remove(this);
    watched_ = false;
    window_ = nullptr;
    under_ = ink_ = white_ = pass_ = clear_ = {};
    look_ = over_ = stale_ = {};
    allStale_ = false;
    square_ = {};
}

bool Backdrop::take(QWidget& window, const QRect& square, qreal ratio, const QWidget& host,
                    const QRect& hostReach, const QWidget* reach) {
    if (window_ != &window || square_ != square || ratio_ != ratio || windowSize_ != window.size()) {
        clear();
        window_ = &window;
        square_ = square;
        ratio_ = ratio;
        windowSize_ = window.size();
        under_ = blankImage(square.size(), ratio, QImage::Format_ARGB32_Premultiplied);
        ink_ = blankImage(square.size(), ratio, QImage::Format_RGB32);
        white_ = blankImage(square.size(), ratio, QImage::Format_RGB32);
        pass_ = blankImage(square.size(), ratio, QImage::Format_RGB32);
        stale_ = QRegion(square);
    }
    const QRegion part = stale_ & square;
    stale_ = {};
    allStale_ = false;
    if (part.isEmpty())
        return true;
    LookPlan plan(part, host, hostReach, reach);
    if (!plan.find(window)) {
        clear();
        return false;
    }
    const QRegion look = plan.host() | plan.reach();
    ++renders_;
    // A window with an alpha channel leaves clear what it does not paint (a panel's shadow margin), and its
    // backing store is cleared there before Qt paints: what lies under the look is rendered on a clear
    // picture of its own, since the render on black would lay black there.
    // (The platform window's own format need not say so: on Wayland it has no alpha buffer size.)
    const bool seeThrough = window.testAttribute(Qt::WA_TranslucentBackground) ||
                            (window.windowHandle() && window.windowHandle()->requestedFormat().hasAlpha());
    if (seeThrough && clear_.isNull())
        clear_ = blankImage(square.size(), ratio, QImage::Format_ARGB32_Premultiplied);
    else if (!seeThrough)
        clear_ = {};
    QImage* underFrom = seeThrough ? &clear_ : &ink_;
    std::vector<QImage*> targets{&ink_, &white_};
    if (seeThrough)
        targets.insert(targets.begin(), &clear_);
    // The window rendered once on black and once on white where the look shows, in Qt's own order (and on
    // clear first where it has an alpha channel). Each starts from its colour: what Qt does not paint again
    // (a clear window's background) keeps nothing of the last render.
    const QPoint origin = square.topLeft();
    const auto colourOf = [&](const QImage* target) -> QRgb {
        return target == &clear_ ? qRgba(0, 0, 0, 0) : target == &ink_ ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    bool whole = true;
    {
        const OwnPaints own;
        for (QImage* target : targets) {
            for (const QRect& px : devicePixels(part, origin, ratio, target->rect()))
                fillPixels(*target, px, colourOf(target));
            Capture capture{&host,
                            reach,
                            plan.host(),
                            plan.reach(),
                            target,
                            target == underFrom ? &under_ : nullptr,
                            origin,
                            ratio,
                            colourOf(target),
                            {}};
            {
                const QScopedValueRollback<Capture*> now(Capture::current(), &capture);
                QPainter painter(target);
                painter.translate(-square.topLeft());
                renderAt(window, painter, QPoint(), part,
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
            // Qt came to the look everywhere it shows, or the square is not pictured apart from it.
            whole = whole && (look - capture.taken).isEmpty();
        }
    }
    if (!whole) {
        clear();
        return false;
    }
    // Where no look shows, what lies under is what the window shows.
    for (const QRect& px : devicePixels(part - look, origin, ratio, ink_.rect()))
        copyPixels(under_, *underFrom, px);
    // What lies over the look: where the two renders differ from their colours.
    QRegion over;
    for (const QRect& px : devicePixels(part & look, origin, ratio, ink_.rect())) {
        letThrough(pass_, white_, ink_, px);
        int left = px.right() + 1, right = px.left() - 1, top = px.bottom() + 1, bottom = px.top() - 1;
        for (int y = px.top(); y <= px.bottom(); ++y) {
            const auto* b = reinterpret_cast<const QRgb*>(ink_.constScanLine(y));
            const auto* w = reinterpret_cast<const QRgb*>(white_.constScanLine(y));
            for (int x = px.left(); x <= px.right(); ++x)
                if ((b[x] & 0xffffff) != 0 || (w[x] & 0xffffff) != 0xffffff) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        if (left > right)
            continue;
        const QRectF drawn(QPointF(left, top) / ratio, QSizeF(right - left + 1, bottom - top + 1) / ratio);
        over += QRegion(drawn.toAlignedRect().translated(origin)) & part & look;
    }
    look_ = (look_ - part) | look;
    over_ = (over_ - part) | over;
    if (!watched_) {
        BackdropWatch::instance().add(this);
        watched_ = true;
    }
    return true;
}

void Backdrop::draw(QPainter& painter, const std::function<void(QPainter&)>& look) const {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(square_.topLeft(), under_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.save();
    painter.setClipRegion(look_, Qt::IntersectClip);
    look(painter);
    painter.restore();
    if (!over_.isEmpty()) {
        painter.setClipRegion(over_, Qt::IntersectClip);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(square_.topLeft(), pass_);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.drawImage(square_.topLeft(), ink_);
    }
    painter.restore();
}

void Backdrop::disturbed(const QRegion& painted) {
    stale_ += painted & square_;
    allStale_ = (QRegion(square_) - stale_).isEmpty();
}

bool Backdrop::mostlyStale() const {
    return square_.isEmpty() || areaOf(stale_) * 2 >= areaOf(QRegion(square_));
}

} // namespace tandro::ui::qt
