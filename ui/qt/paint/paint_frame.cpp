// A breath's frames: drawn in place, straight into the window's backing store from the layer's kept
// picture, its glow and the backdrop of its square, or else asked of Qt.
#include "ui/qt/paint/paint_effect.hpp"

#include "ui/qt/desktop/frame_sync.hpp"
#include "ui/qt/paint/frame_clock.hpp"
#include "ui/qt/paint/paint_backdrop.hpp"
#include "ui/qt/paint/paint_support.hpp"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace tandro::ui::qt {

using paint::shownInWindow;
using paint::showsDifferently;

namespace {

// Whether a window point is a whole number of device pixels. At a fractional ratio Qt's render of a square
// given in points leaves some of its outermost device pixels untouched, so a frame drawn from two renders
// would not be Qt's paint there: such a ratio is left to Qt.
bool wholePixels(qreal ratio) {
    return ratio >= 1 && std::abs(ratio - std::round(ratio)) < 1e-6;
}

} // namespace

void PaintLayer::forgetBackdrop() {
    backdrop_.reset();
    paintingFrame_ = false;
}

bool PaintLayer::paintComes() const {
    const PaintLayer* host = role_ == Role::inner ? hostAbove() : this;
    if (!host)
        return false;
    const QWidget& painted = host->widget_;
    if (!painted.window()->windowHandle() || !painted.isVisible())
        return false;
    // What shows of the look: it reaches past the widget, as far as what holds it lets it.
    const QWidget* room = host->reachView_ ? host->reachView_->parentWidget() : painted.parentWidget();
    const QRect reach =
        host->extent(painted.rect()).toAlignedRect().translated(painted.mapTo(painted.window(), QPoint()));
    return reach.intersects(shownInWindow(room ? *room : painted));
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
    if (!wholePixels(ratio))
        return false;
    // Only what shows of the look. What is scrolled out of sight is left to Qt, which does not paint it, so
    // the breath rests.
    const QPoint at = widget_.mapTo(window, QPoint());
    const QWidget& room = reachView_ ? *reachView_->parentWidget() : *widget_.parentWidget();
    const QRect square =
        extent(widget_.rect()).toAlignedRect().translated(at) & shownInWindow(room) & window->rect();
    if (square.isEmpty())
        return false;
    // The picture kept is taken afresh now and then all the same.
    if (pictureFrames_ + 1 > pictureFramesKept && !repicture(ratio))
        return false;
    if (!backdrop_)
        backdrop_ = std::make_unique<Backdrop>();
    const int renders = backdrop_->renders();
    const bool taken =
        backdrop_->take(*window, square, ratio, widget_, extent(widget_.rect()).toAlignedRect(), reachView_);
    backdrops_ += backdrop_->renders() - renders;
    if (!taken) {
        backdrop_.reset();
        return false;
    }
    ++pictureFrames_;
    Shadow* glow = look.shadow.shows() ? &shadowOf(picture_, look.shadow) : nullptr;
    const QRegion region(square);
    store->beginPaint(region);
    {
        QPainter p(store->paintDevice());
        p.setClipRegion(region);
        backdrop_->draw(p, [&](QPainter& q) {
            place(q, at, look);
            if (glow)
                drawShadow(q, *glow, look);
            q.drawPixmap(QPointF(), picture_);
        });
    }
    store->endPaint();
    sendFrame(*handle, [&] { store->flush(region, handle); });
    drawn(look);
    return true;
}

void PaintLayer::awaitShowing(QWindow& window) {
    if (awaitedWindow_ == &window)
        return;
    if (awaitedWindow_)
        awaitedWindow_->removeEventFilter(this);
    awaitedWindow_ = &window;
    window.installEventFilter(this);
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

void PaintLayer::frame() {
    const qint64 now = paintClockMs();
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
    if (now - paintedByQtMs_ < rideMs && role_ == Role::host && (!backdrop_ || backdrop_->mostlyStale()) &&
        keepsPicture()) {
        FrameClock::instance().request(this, paintedByQtMs_ + rideMs);
        return;
    }
    if (const PaintLook look = lookAt(now); showsDifferently(look, drawn_, widget_.size())) {
        // The window manager has not yet drawn the window's last frame: this one comes at the next.
        if (QWindow* handle = widget_.window()->windowHandle(); handle && frameWaits(*handle)) {
            FrameClock::instance().request(this, nextFrame(now));
            return;
        }
        // Qt paints the frame where it cannot be drawn in place. A look out of sight is not painted, and the
        // breath rests until Qt paints it again of its own. A window not on screen keeps what it is asked
        // to paint until it shows again; as a window put back from what it held is shown with no paint at
        // all, the breath goes on once its window is exposed again.
        if (!drawInPlace(look) && paintComes()) {
            paintingFrame_ = true;
            repaint(extent(widget_.rect()));
            if (QWindow* handle = widget_.window()->windowHandle(); handle && !handle->isExposed())
                awaitShowing(*handle);
        }
    } else
        FrameClock::instance().request(this, nextFrame(now));
}

} // namespace tandro::ui::qt
