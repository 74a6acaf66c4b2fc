// A breath's frames: drawn in place, straight into the window's backing store from the layer's kept
// picture, its glow and the backdrop of its square, or else asked of Qt.
#include "ui/qt/paint_effect.hpp"

#include "ui/qt/frame_clock.hpp"
#include "ui/qt/paint_backdrop.hpp"
#include "ui/qt/paint_support.hpp"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace tandro::ui::qt {

using paint::shownInWindow;
using paint::showsDifferently;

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

void PaintLayer::forgetBackdrop() {
    backdrop_.reset();
    paintingFrame_ = false;
}

bool PaintLayer::paintComes() const {
    const PaintLayer* host = role_ == Role::inner ? hostAbove() : this;
    if (!host)
        return false;
    const QWidget& painted = host->widget_;
    const QWindow* handle = painted.window()->windowHandle();
    if (!handle || !handle->isExposed() || !painted.isVisible())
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
        // Qt paints the frame where it cannot be drawn in place; a window not on screen, or a look out of
        // sight, is not painted, and the breath rests until Qt paints it again of its own.
        if (!drawInPlace(look) && paintComes()) {
            paintingFrame_ = true;
            repaint(extent(widget_.rect()));
        }
    } else
        FrameClock::instance().request(this, nextFrame(now));
}

} // namespace tandro::ui::qt
