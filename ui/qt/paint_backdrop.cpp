#include "ui/qt/paint_backdrop.hpp"

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/paint_support.hpp"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
        auto* w = static_cast<QWidget*>(watched);
        // Where the widget lies in its window, found on one way up.
        QPoint offset;
        const QWidget* window = w;
        for (; !window->isWindow() && window->parentWidget(); window = window->parentWidget())
            offset += window->pos();
        QRect painted;
        for (Backdrop* backdrop : QList<Backdrop*>(kept_)) {
            if (backdrop->window_ != window)
                continue;
            if (painted.isNull())
                painted = static_cast<QPaintEvent*>(event)->region().boundingRect().translated(offset);
            if (painted.intersects(backdrop->square_))
                backdrop->disturbed(painted);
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

// Pictures what a window draws in a square, in the order Qt draws it, apart from one host's look: where the
// look shows (the host's effect and its reach view), what is drawn before it goes under and what after it
// over. A branch that holds neither the host nor its reach view is drawn by Qt whole, in one go (Qt brings a
// widget's whole branch up to date each time it draws one); only the widgets on the way to them are drawn
// one by one, without their children.
class BackdropPainter {
public:
    // Draws the part `clip` of the pictures anew; the pictures' corner lies at `origin` in the window.
    BackdropPainter(QImage& under, QImage& ink, QImage& white, QPoint origin, const QRegion& clip,
                    const QWidget& host, const QRect& hostReach, const QWidget* reach)
        : clip_(clip), host_(host), hostReach_(hostReach), reach_(reach), under_(&under), ink_(&ink),
          white_(&white) {
        const std::pair<QPainter*, QColor> fills[] = {
            {&under_, Qt::transparent}, {&ink_, Qt::black}, {&white_, Qt::white}};
        for (const auto& [p, colour] : fills) {
            p->translate(-origin);
            p->setClipRegion(clip);
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->fillRect(clip.boundingRect(), colour);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->setClipping(false);
        }
        for (const QWidget* w : {&host, reach})
            for (const QWidget* up = w ? w->parentWidget() : nullptr; up; up = up->parentWidget()) {
                onPath_.insert(up);
                if (up->isWindow())
                    break;
            }
    }

    // False where a widget there cannot be drawn alone (a graphics effect of its own, a native window).
    bool paint(QWidget& window) {
        walk(window, QPoint(), clip_);
        under_.end();
        ink_.end();
        white_.end();
        return !fails_;
    }
    // Where the look shows, and where what is drawn over it, of `clip`.
    [[nodiscard]] QRegion look() const { return look_; }
    [[nodiscard]] QRegion over() const { return over_; }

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
        if (!onPath_.contains(&w)) {
            if (!drawnAlone(w)) {
                fails_ = true;
                return;
            }
            draw(w, at, mine, QWidget::DrawChildren);
            return;
        }
        if (w.graphicsEffect() || (!w.isWindow() && w.internalWinId())) {
            fails_ = true;
            return;
        }
        if (!NodeView::paintsNothing(w))
            draw(w, at, mine,
                 w.isWindow() ? QWidget::RenderFlags(QWidget::DrawWindowBackground) : QWidget::RenderFlags());
        for (QObject* o : w.children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible())
                walk(*c, at + c->pos(), mine);
    }

    void draw(QWidget& w, QPoint at, const QRegion& mine, QWidget::RenderFlags flags) {
        if (const QRegion below = mine - look_; !below.isEmpty())
            renderAt(w, under_, at, below.translated(-at), flags);
        if (const QRegion above = mine & look_; !above.isEmpty()) {
            renderAt(w, ink_, at, above.translated(-at), flags);
            renderAt(w, white_, at, above.translated(-at), flags);
            over_ += above;
        }
    }

    QRegion clip_;
    const QWidget& host_;
    QRect hostReach_;
    const QWidget* reach_;
    QSet<const QWidget*> onPath_;
    QPainter under_, ink_, white_;
    QRegion look_, over_;
    bool fails_ = false;
};

// An opaque picture of a square in points at a ratio.
QImage opaqueImage(QSize size, qreal ratio, QImage::Format format) {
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
    under_ = ink_ = white_ = pass_ = {};
    look_ = over_ = stale_ = {};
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
        under_ = opaqueImage(square.size(), ratio, QImage::Format_ARGB32_Premultiplied);
        ink_ = opaqueImage(square.size(), ratio, QImage::Format_RGB32);
        white_ = opaqueImage(square.size(), ratio, QImage::Format_RGB32);
        pass_ = opaqueImage(square.size(), ratio, QImage::Format_RGB32);
        stale_ = QRegion(square);
    }
    const QRegion part = stale_ & square;
    stale_ = {};
    if (part.isEmpty())
        return true;
    bool painted = false;
    QRegion look, over;
    {
        BackdropPainter painter(under_, ink_, white_, square.topLeft(), part, host, hostReach, reach);
        const OwnPaints own;
        painted = painter.paint(window);
        look = painter.look();
        over = painter.over();
    }
    if (!painted) {
        clear();
        return false;
    }
    for (const QRect& r : over)
        letThrough(pass_, white_, ink_,
                   QRectF(QRectF(r.translated(-square.topLeft())).topLeft() * ratio, QSizeF(r.size()) * ratio)
                       .toAlignedRect());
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

void Backdrop::disturbed(const QRect& painted) {
    stale_ += painted & square_;
}

bool Backdrop::mostlyStale() const {
    return square_.isEmpty() || areaOf(stale_) * 2 >= areaOf(QRegion(square_));
}

} // namespace tandro::ui::qt
