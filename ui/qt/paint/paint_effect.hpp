#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ui/core/animation.hpp"
#include "ui/core/styles.hpp"
#include "ui/qt/paint/frame_clock.hpp"

namespace tandro::ui::qt {

// The shadow under a node's picture: its shape blurred by `radius`, in a colour, shifted by `offset`.
struct PaintShadow {
    QColor color{0, 0, 0, 0};
    double radius = 0;
    QPointF offset{};
    bool operator==(const PaintShadow&) const = default;
    [[nodiscard]] bool shows() const { return color.alpha() > 0; }
};

// How a node's picture lands on what lies under it: see-through, scaled about an anchor, shifted, with a
// blend mode and a shadow.
struct PaintLook {
    double opacity = 1;
    double scale = 1;
    QPointF anchor{0.5, 0.5}; // in the node's rectangle, 0 to 1
    QPointF shift{};
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    PaintShadow shadow{};
    bool operator==(const PaintLook&) const = default;
    [[nodiscard]] bool plain() const {
        return opacity == 1 && scale == 1 && shift.isNull() && mode == QPainter::CompositionMode_SourceOver &&
               !shadow.shows();
    }
};

namespace paint {

// Changes smaller than these do not show: a frame that would draw no other pixels is skipped.
inline constexpr double opacityStep = 1.0 / 255;
inline constexpr double shadowStep = 8.0 / 255;
inline constexpr double edgeStep = 0.125; // of a pixel

inline bool showsDifferently(const PaintLook& a, const PaintLook& b, QSizeF size) {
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

} // namespace paint

// Draws a blurred image into `at` (the painter's coordinates). Scaling it at every frame of a breath costs
// more than blending it, and a blur `blur` wide (in the painter's coordinates) changes by a few levels of
// colour at most when the image's size is off by a sixteenth of it: so under a scale it is scaled once for
// each such step of size, kept in `sized` (at most `blurredSizesKept`; a size beyond them is scaled as it
// is drawn), and drawn unscaled, on whole device pixels.
void drawBlurred(QPainter& painter, const QImage& image, const QRectF& at, double blur,
                 std::vector<QImage>& sized);
inline constexpr std::size_t blurredSizesKept = 4;

QPainter::CompositionMode compositionOf(BlendMode mode);

class PaintEffect;
class Backdrop;

// Draws a node's widget with its look; a new look is reached over an animation when one is given (one that
// repeats swings between the old look and the new one for as long as the look stays).
//
// Qt cannot draw a graphics effect inside another's source, so only the outermost widget with a look on a
// branch carries one (the layer is then its branch's host): it pictures its widget itself, drawing the
// layers inside it (inner ones) each with its own look. A shadow is blurred once for a picture and drawn
// again from that (paint_shadow.cpp), and what reaches past the widget's parent by a reach view
// (reach_view.cpp). A breath of a host draws its frames in place (paint_frame.cpp, over the backdrop of
// paint_backdrop.hpp), none of the widgets around it painted again. Animations follow the frame clock
// (frame_clock.hpp) and go on from one painted frame to the next, so that what is not painted (a minimized
// or hidden window, a view scrolled out of sight) does not animate.
class PaintLayer final : public Animated {
    Q_OBJECT
public:
    enum class Role { none, host, inner };

    explicit PaintLayer(QWidget& widget);
    ~PaintLayer() override;

    // `held`: the animation that set a breath going still holds (it is given again with the value it
    // followed), so a new look without one of its own moves the breath's ends and neither restarts nor
    // stops it.
    void setLook(const PaintLook& look, const std::optional<Animation>& animation, bool held = false);
    [[nodiscard]] const PaintLook& target() const { return to_; }
    // The look as of now.
    [[nodiscard]] PaintLook shown() const;
    [[nodiscard]] bool animating() const;
    // Whether its animation repeats for as long as the look stays (a breath): its frames never end.
    [[nodiscard]] bool repeating() const;
    [[nodiscard]] Role role() const { return role_; }
    // How many times a shadow was blurred for this layer (a new picture, size or colour).
    [[nodiscard]] int shadowBlurs() const { return blurs_; }
    // How many times the layer's widget was pictured afresh.
    [[nodiscard]] int picturesTaken() const { return pictures_; }
    // How many times what lies around a breath drawn in place was pictured (the window rendered for it).
    [[nodiscard]] int backdropsTaken() const { return backdrops_; }
    // What a widget shows has changed: the host around it pictures it afresh.
    static void contentChanged(QWidget& widget);
    // The clock the looks move by, in milliseconds: a test's own, or (when empty) the wall clock.
    static void useClock(std::function<qint64()> clock);
    // A test's clock has moved on: the frames that fall due are drawn at the next turn.
    static void clockMoved();

private:
    friend class PaintEffect;
    struct Motion {
        Animation animation;
        qint64 startMs = 0;
        // The looks it set out between.
        PaintLook rest, far;
    };
    struct Shadow {
        QImage source;
        double radius = -1;
        QRgb rgb = 0;
        qreal ratio = 1;
        QImage image;
        QPointF origin;
        // The image at the sizes it is drawn at, for `drawBlurred`.
        std::vector<QImage> sized;
        // The picture it was blurred from, while that picture is kept.
        qint64 pictureKey = 0;
    };
    class Compositor;

    [[nodiscard]] PaintLook lookAt(qint64 ms) const;
    [[nodiscard]] bool runningAt(qint64 ms) const;
    [[nodiscard]] QRectF extent(const QRectF& rect) const;
    void draw(QPainter& painter, PaintEffect& effect);
    void composite(QPainter& painter, const QPixmap& picture, QPoint at, const PaintLook& look);
    Shadow& shadowOf(const QPixmap& picture, const PaintShadow& shadow);
    void drawn(const PaintLook& look);
    [[nodiscard]] qint64 nextFrame(qint64 now) const;
    void frame() override;
    // Draws a frame of a breath straight into the window's backing store, from the kept picture, glow and
    // backdrop, and shows it: none of the widgets in its square is painted again. False where it cannot
    // (the window is not shown, what lies around it is not pictured alike), and Qt paints the frame.
    bool drawInPlace(const PaintLook& look);
    // Pictures the widget afresh for a frame drawn in place.
    bool repicture(qreal ratio);
    void forgetBackdrop();
    // Whether Qt paints what a frame asks it to, now or once its window shows: some of the look in view.
    [[nodiscard]] bool paintComes() const;
    void changed(const QRectF& before);
    void resolve();
    void repaint(const QRectF& area);
    [[nodiscard]] PaintLayer* hostAbove() const;
    [[nodiscard]] QList<PaintLayer*> innerLayers() const;
    [[nodiscard]] bool keepsPicture() const;
    // Moves the look's place and size onto a painter at a widget's corner.
    void place(QPainter& painter, QPoint at, const PaintLook& look) const;
    void drawShadow(QPainter& painter, Shadow& shadow, const PaintLook& look) const;
    // A host's look reaching past what holds its widget (its shadow, its grown body) is drawn there by a
    // view of its own in an ancestor with room for it (Qt clips a widget to its parent); the widget's own
    // effect draws the rest.
    void placeReachView();
    // Whether the look reaches past the widget's rectangle.
    [[nodiscard]] bool reachesOut() const;
    [[nodiscard]] QWidget* holderFor(const QRect& extent) const;
    // The part of a reach view that Qt cuts off the widget's own drawing, in the view's coordinates.
    [[nodiscard]] QRegion cutOff(const QWidget& view) const;
    void queuePlacing();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks for a frame once `window` shows again.
    void awaitShowing(QWindow& window);
    friend class ReachView;

    QWidget& widget_;
    QPointer<QWidget> reachView_;
    // The picture last drawn, for the reach view to draw the part of it that Qt cuts off.
    QPixmap reached_;
    bool placing_ = false;
    // Where the widget was in its window, and how much of what holds it showed there, when it was last
    // placed.
    QRect placedAt_, placedIn_;
    PaintLook from_, to_, drawn_;
    std::optional<Motion> motion_;
    Role role_ = Role::none;
    PaintEffect* effect_ = nullptr;
    Shadow shadow_;
    int blurs_ = 0;
    // The picture of a breathing host, drawn again at each frame until its content changes; taken afresh
    // now and then all the same, for what changes inside without a sync (a picture loaded late).
    static constexpr int pictureFramesKept = 60;
    QPixmap picture_;
    std::unique_ptr<Backdrop> backdrop_;
    // When Qt last drew the layer in a paint of its own (not a frame's), and whether a frame Qt paints is
    // under way.
    qint64 paintedByQtMs_ = std::numeric_limits<qint64>::min() / 2;
    bool paintingFrame_ = false;
    bool repicturing_ = false;
    static constexpr qint64 rideMs = 100;
    // The window not on screen whose showing again a breath awaits (its expose), or none.
    QPointer<QWindow> awaitedWindow_;
    int pictureFrames_ = 0;
    int pictures_ = 0;
    int backdrops_ = 0;
};

// The graphics effect of a host layer's widget.
class PaintEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit PaintEffect(PaintLayer& layer);

    [[nodiscard]] PaintLayer& layer() const { return layer_; }
    [[nodiscard]] const PaintLook& target() const { return layer_.target(); }
    [[nodiscard]] PaintLook shown() const { return layer_.shown(); }
    [[nodiscard]] bool animating() const { return layer_.animating(); }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    friend class PaintLayer;
    PaintLayer& layer_;
};

} // namespace tandro::ui::qt
