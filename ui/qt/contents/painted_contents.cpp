/*
 * Paints pictures, shapes, progress, lines and placeholder tiles in small private widgets, and
 * lays out spacers and labels. A painting content creates its widget in the constructor; its sync
 * then settles the colours and expanding_ from the node and what it inherits, and passes the
 * values on through the widget's set. That call stores them and asks for a repaint, and paintEvent
 * draws from what was stored. The static_casts of widget_ hold because the constructor made
 * exactly that type. A label instead keeps a ChildList of node views in a row, refilled when the
 * list reports a change.
 */
#include "ui/qt/contents/painted_contents.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

class ImageWidget : public QWidget {
public:
    ImageWidget(RenderContext& ctx) : ctx_(ctx) {}

    void set(const ImageProps& props, QColor tint, double pointSize, bool resizable) {
        props_ = props;
        tint_ = tint;
        pointSize_ = pointSize;
        resizable_ = resizable;
        // A QR code comes as its picture, one pixel per module.
        if (props.source == ImageProps::Source::bytes ||
            (props.source == ImageProps::Source::qr && props.bytes)) {
            // Compares the pointers, not the contents, so syncing the same buffer again does not
            // decode it again. Bytes that fail to decode leave a null image, which is not retried
            // until another buffer comes.
            if (props.bytes != decodedFrom_) {
                decodedFrom_ = props.bytes;
                decoded_ = props.bytes
                               ? QImage::fromData(props.bytes->data(), static_cast<int>(props.bytes->size()))
                               : QImage();
            }
        } else {
            // Both are reset together: with decodedFrom_ left set, a return to the same bytes
            // would skip the decoding and find no picture.
            decoded_ = QImage();
            decodedFrom_.reset();
        }
        // The size hints depend on the picture, the symbol's name and the point size, so the
        // layout has to ask again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        if (!decoded_.isNull())
            return decoded_.size();
        if (props_.source == ImageProps::Source::symbol) {
            // Rounded up, so that a symbol 14.2 wide gets 15 and loses no edge.
            const QSizeF s = ctx_.symbols.naturalSize(props_.name, symbolHeight());
            return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
        }
        // A square as high as a symbol, also for bytes that could not be decoded.
        return {static_cast<int>(symbolHeight()), static_cast<int>(symbolHeight())};
    }
    // A resizable image may be squeezed to nothing; another keeps its natural size as its minimum.
    QSize minimumSizeHint() const override { return resizable_ ? QSize(0, 0) : sizeHint(); }

    // The shape the picture is cut to, in its parent's coordinates (the node's widget), drawn with
    // antialiasing as Qt draws a rounded shape.
    void setClip(std::optional<QPainterPath> clip) {
        if (clip == clip_)
            return;
        clip_ = std::move(clip);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF box = rect();
        if (clip_) {
            p.setRenderHint(QPainter::Antialiasing);
            // From the parent's coordinates to our own: with the widget at (10, 4), the clip's
            // point (10, 4) becomes (0, 0).
            p.setClipPath(clip_->translated(-pos()));
        }
        // The largest centred square: in a box of 100 by 60 the side is 60 and the code starts at
        // x = 20. A code without a picture goes on to the tile at the end.
        if (props_.source == ImageProps::Source::qr && !decoded_.isNull()) {
            // Scaled without smoothing, so that every module stays a sharp square.
            const double side = std::min(box.width(), box.height());
            p.drawImage(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                        decoded_);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (props_.source == ImageProps::Source::bytes && !decoded_.isNull()) {
            QSizeF s = decoded_.size();
            // Fitted whole and centred: a picture of 40 by 20 in a box of 100 by 100 is drawn 100
            // by 50, starting at y = 25.
            s.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2,
                                s.width(), s.height());
            p.drawImage(target, decoded_);
            return;
        }
        if (props_.source == ImageProps::Source::symbol) {
            QColor tint = tint_;
            // A disabled symbol keeps 45% of its tint's opacity; the copy leaves tint_ as it was
            // for when the widget is enabled again.
            if (!isEnabled())
                tint.setAlphaF(tint.alphaF() * 0.45f);
            const QPixmap pm = ctx_.symbols.pixmap(props_.name, box.size(), tint, devicePixelRatioF());
            p.drawPixmap(QPointF(0, 0), pm);
            return;
        }
        // QR codes and bundled pictures arrive with their own subsystems; until then a neutral tile.
        const QPixmap pm = SymbolImages::placeholder(box.size(), tint_, devicePixelRatioF());
        p.drawPixmap(QPointF(0, 0), pm);
    }

private:
    // For the default size of 13 this is 14.3, rounded to 14.
    double symbolHeight() const { return std::round(pointSize_ * 1.1); }

    RenderContext& ctx_;
    ImageProps props_;
    QColor tint_;
    double pointSize_ = 13;
    bool resizable_ = false;
    QImage decoded_;
    // Owned, not just remembered: while it is held, no new buffer can turn up at the same address
    // and pass for the one already decoded.
    std::shared_ptr<const std::vector<std::uint8_t>> decodedFrom_;
    std::optional<QPainterPath> clip_;
};

// Has no size of its own: both hints are zero, and the shape is drawn into whatever rectangle the
// layout gives.
class ShapeWidget : public QWidget {
public:
    ShapeWidget(RenderContext& ctx) : ctx_(ctx) {}
    void set(ShapeSpec shape) {
        if (shape == shape_)
            return;
        shape_ = std::move(shape);
        update();
    }
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The spec may hold a colour role instead of a fixed colour, so the colours are passed
        // along at each paint.
        paintShape(p, shape_, QRectF(rect()), ctx_.colors);
    }

private:
    RenderContext& ctx_;
    ShapeSpec shape_;
};

// Has two forms: a bar when there is a value, turning spokes when there is none. The spokes turn
// in a loop of paint, timer and update, with no step queued beyond the next.
class SpinnerWidget : public QWidget {
public:
    SpinnerWidget() {
        // The next turn comes after a painted one: a spinner that is not painted (minimized, hidden, scrolled
        // away) does not turn.
        timer_.setSingleShot(true);
        // Twelve steps of 80 ms make one turn in a little under a second, plus the wait for each
        // repaint.
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            // Stays within 0 to 11, which the age of a spoke below relies on.
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }
    void set(std::optional<double> value, int diameter, QColor color, QColor track) {
        value_ = value;
        diameter_ = diameter;
        color_ = color;
        track_ = track;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override { return value_ ? QSize(160, 6) : QSize(diameter_, diameter_); }
    QSize minimumSizeHint() const override { return value_ ? QSize(20, 6) : sizeHint(); }

protected:
    // Drops the pending step; the first paint after the widget is shown again starts the timer
    // anew.
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The bar returns before the timer is started, so it stands still. A step still pending
        // from the spokes costs one more repaint and then ends.
        if (value_) {
            const QRectF bar(0, (height() - 6) / 2.0, width(), 6);
            QPainterPath track;
            track.addRoundedRect(bar, 3, 3);
            p.fillPath(track, track_);
            QPainterPath done;
            // Values outside 0 to 1 draw as an empty or a full bar; 0.25 of a bar 160 wide fills
            // 40.
            done.addRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * std::clamp(*value_, 0.0, 1.0), 6),
                                3, 3);
            p.fillPath(done, color_);
            return;
        }
        // Started only when idle, since starting a running timer begins its wait again: frequent
        // repaints from elsewhere would hold the turning back.
        if (!timer_.isActive())
            timer_.start();
        // Twelve spokes, the leading one darkest, turning with the timer.
        const double d = std::min(width(), height());
        const QPointF c = rect().center() + QPointF(0.5, 0.5);
        // For d = 32 the spokes run from about 7.6 to 16 and are 2.9 wide; at d = 10 the width
        // stays at 1.5 instead of 0.9.
        const double outer = d / 2, inner = d / 4.2, w = std::max(1.5, d / 11);
        for (int i = 0; i < 12; ++i) {
            // Steps since this spoke led: with phase_ 2, spoke 11 has age 3. The 12 is added
            // because % of a negative number would be negative.
            const int age = (phase_ - i + 12) % 12;
            QColor col = color_;
            // For an opaque colour this runs from 0.95 at age 0 down to about 0.23 at age 11, so
            // the oldest spoke still shows.
            col.setAlphaF(static_cast<float>(col.alphaF() * (1.0 - age / 13.0) * 0.85 + 0.1));
            // Measured clockwise from the top, as y grows downwards: spoke 3 points right.
            const double a = i * M_PI / 6;
            QPen pen(col, w, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            // Ends half a pen width short of the outer radius, as the round cap adds that much
            // again.
            p.drawLine(c + QPointF(std::sin(a) * inner, -std::cos(a) * inner),
                       c + QPointF(std::sin(a) * (outer - w / 2), -std::cos(a) * (outer - w / 2)));
        }
    }

private:
    QTimer timer_;
    int phase_ = 0;
    std::optional<double> value_;
    int diameter_ = 20;
    QColor color_;
    QColor track_;
};

// A line one unit thick through the middle of the widget, however thick the widget is laid out.
class LineWidget : public QWidget {
public:
    LineWidget() {}
    void set(QColor color, Qt::Orientation o) {
        color_ = color;
        orientation_ = o;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override { return {1, 1}; }
    QSize minimumSizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (orientation_ == Qt::Horizontal)
            p.fillRect(QRectF(0, (height() - 1) / 2.0, width(), 1), color_);
        else
            p.fillRect(QRectF((width() - 1) / 2.0, 0, 1, height()), color_);
    }

private:
    QColor color_;
    Qt::Orientation orientation_ = Qt::Horizontal;
};

class PlaceholderWidget : public QWidget {
public:
    PlaceholderWidget() {}
    void set(QString what, QColor ink, QColor line) {
        what_ = std::move(what);
        ink_ = ink;
        line_ = line;
        update();
    }
    // Fixed, whatever the text: it is not measured, so set needs no new layout.
    QSize sizeHint() const override { return {120, 80}; }
    QSize minimumSizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(line_, 1, Qt::DashLine);
        p.setPen(pen);
        // The inset of half a unit keeps the whole width of the pen inside the widget; on the edge
        // itself, half of it would be cut off.
        p.drawPath(
            shapePath(ShapeKind::roundedRectangle, 8, true, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        p.setPen(ink_);
        p.drawText(rect(), Qt::AlignCenter, what_);
    }

private:
    QString what_;
    QColor ink_;
    QColor line_;
};

} // namespace

ImageContent::ImageContent(RenderContext& ctx) : WidgetContent(new ImageWidget(ctx)), ctx_(ctx) {}

void ImageContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<ImageProps>();
    expanding_ = props.resizable ? (Qt::Horizontal | Qt::Vertical) : Qt::Orientations();
    // The symbol's height follows the font: its pixel size is what the widget keeps as pointSize_.
    static_cast<ImageWidget*>(widget_)->set(props, foregroundColor(inst, in, ctx_), fontOf(inst).pixelSize(),
                                            props.resizable);
}

// No clip given clears the former one; the answer is true either way.
bool ImageContent::clipsItself(const std::optional<QPainterPath>& clip) {
    static_cast<ImageWidget*>(widget_)->setClip(clip);
    return true;
}

ShapeContent::ShapeContent(RenderContext& ctx) : WidgetContent(new ShapeWidget(ctx)) {}

void ShapeContent::sync(Instance& inst, const Inherit& in) {
    // A copy, so that the fill chosen below does not end up in the node's own props.
    ShapeSpec shape = inst.data().as<ShapeProps>().shape;
    // A shape with neither fill nor line is filled with the foreground.
    if (!shape.fillPaint && !shape.stroke) {
        // The node's own foreground comes first, then the inherited one, then the text role.
        if (inst.env().foreground)
            shape.fillPaint = *inst.env().foreground;
        else
            shape.fillPaint = in.foreground.value_or(Color(role::text));
    }
    static_cast<ShapeWidget*>(widget_)->set(std::move(shape));
}

SpinnerContent::SpinnerContent(RenderContext& ctx) : WidgetContent(new SpinnerWidget), ctx_(ctx) {}

void SpinnerContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<SpinnerProps>();
    // Also the size for a value the switch does not name. The bar ignores it.
    int diameter = 32;
    switch (inst.env().controlSize) {
    case ControlSize::mini:
        diameter = 10;
        break;
    case ControlSize::small:
        diameter = 16;
        break;
    case ControlSize::regular:
        diameter = 32;
        break;
    case ControlSize::large:
        diameter = 48;
        break;
    }
    // A bar stretches along its row, while the spokes keep their diameter.
    expanding_ = props.value ? Qt::Orientations(Qt::Horizontal) : Qt::Orientations();
    // The bar takes the tint, or else the accent. For the spokes, secondaryText stands in place of
    // the inherited foreground, so in.foreground is not passed on.
    const QColor color = props.value
                             ? ctx_.colors.color(inst.env().tint.value_or(Color(role::accent)))
                             : foregroundColor(inst, Inherit{in.axis, Color(role::secondaryText)}, ctx_);
    static_cast<SpinnerWidget*>(widget_)->set(props.value, diameter, color,
                                              ctx_.colors.color(Color(role::track)));
    // Set at each sync, since a node may gain or lose its value and so change form.
    setAccessibleNameOf(*widget_, props.value ? QStringLiteral("Progress") : QStringLiteral("In progress"));
}

SpacerContent::SpacerContent() : WidgetContent(new QWidget) {}

void SpacerContent::sync(Instance& inst, const Inherit& in) {
    const double min = inst.data().as<SpacerProps>().minLength.value_or(0);
    // Rounded up, so a least length of 7.2 gives 8 and is never undercut.
    const int m = static_cast<int>(std::ceil(min));
    if (in.axis == Axis::horizontal) {
        expanding_ = Qt::Horizontal;
        // Sets both sides at once, so a minimum left from another axis goes back to 0.
        widget_->setMinimumSize(m, 0);
    } else if (in.axis == Axis::vertical) {
        expanding_ = Qt::Vertical;
        widget_->setMinimumSize(0, m);
    } else {
        // Outside a horizontal or vertical stack there is no main direction, so both take the room
        // and the minimum.
        expanding_ = Qt::Horizontal | Qt::Vertical;
        widget_->setMinimumSize(m, m);
    }
}

DividerContent::DividerContent(RenderContext& ctx)
    : WidgetContent(new LineWidget, Qt::Horizontal), ctx_(ctx) {}

void DividerContent::sync(Instance&, const Inherit& in) {
    // A divider runs across the stack it is in.
    const Qt::Orientation o = in.axis == Axis::horizontal ? Qt::Vertical : Qt::Horizontal;
    // The line grows along its own length: in a horizontal stack it is upright and takes the
    // height.
    expanding_ = o == Qt::Horizontal ? Qt::Orientations(Qt::Horizontal) : Qt::Orientations(Qt::Vertical);
    static_cast<LineWidget*>(widget_)->set(ctx_.colors.color(Color(role::separator)), o);
}

PlaceholderContent::PlaceholderContent(RenderContext& ctx)
    : WidgetContent(new PlaceholderWidget), ctx_(ctx) {}

void PlaceholderContent::sync(Instance& inst, const Inherit&) {
    static_cast<PlaceholderWidget*>(widget_)->set(QString::fromLatin1(kindName(inst.kind())),
                                                  ctx_.colors.color(Color(role::placeholder)),
                                                  ctx_.colors.color(Color(role::border)));
}

// The base is constructed before children_, so widget_ is there to be passed on.
LabelContent::LabelContent(RenderContext& ctx) : WidgetContent(new QWidget), children_(ctx, widget_) {
    auto* box = new QHBoxLayout(widget_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
}

void LabelContent::sync(Instance& inst, const Inherit& in) {
    std::vector<Instance*> parts;
    const LabelStyle style = inst.env().labelStyle;
    // A style other than titleOnly and iconOnly shows both parts. A slot that is not filled adds
    // nothing, so an iconOnly label without an icon stays empty.
    if (style != LabelStyle::titleOnly)
        if (Instance* icon = inst.slot(Slot::icon))
            collectLayoutChildren(icon, parts);
    if (style != LabelStyle::iconOnly)
        if (Instance* title = inst.slot(Slot::title))
            collectLayoutChildren(title, parts);
    Inherit inner = in;
    // The parts sit in a row whatever stack the label is in, so a divider among them stands
    // upright.
    inner.axis = Axis::horizontal;
    auto* box = static_cast<QHBoxLayout*>(widget_->layout());
    // The views are put back in their current order. Deleting an item taken from the layout frees
    // the layout's entry, not the view in it.
    if (children_.sync(parts, inner)) {
        while (QLayoutItem* item = box->takeAt(0))
            delete item;
        for (NodeView* v : children_.views())
            box->addWidget(v);
    }
    // Worked out at each sync, even when the row was not refilled, as a part may have changed how
    // it expands.
    expanding_ = {};
    for (NodeView* v : children_.views()) {
        expanding_ |= v->expanding();
        // No alignment lets a view fill the row's height; the others keep their own height and are
        // centred.
        box->setAlignment(v, (v->expanding() & Qt::Vertical) ? Qt::Alignment() : Qt::AlignVCenter);
    }
}

} // namespace tandro::ui::qt
