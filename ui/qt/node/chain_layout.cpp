/*
 * Measures and places one widget inside a chain of steps: level 0 is the body, and level k is what
 * the first k steps make of it. Sizes are worked out from the inside out, as hintAt, minimumAt and
 * heightAt recurse down to the body. Rectangles go the other way: setGeometry fills rects_ from
 * the last level to 0, then places the body and the attachments in them. A change of body, steps
 * or attachments invalidates the layout, which drops the kept sizes. Qt walks items_, while body_
 * and attachments_ say how each widget is placed, so these must change together.
 */
#include "ui/qt/node/chain_layout.hpp"

#include "ui/qt/node/alignment.hpp"
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tandro::ui::qt {

namespace {

// Turns an absent or infinite limit into -1, so that callers can ask with one test (>= 0) whether
// there is a limit to apply.
double finite(std::optional<double> v) {
    return v && std::isfinite(*v) ? *v : -1;
}

double clampTo(double v, std::optional<double> lo, std::optional<double> hi) {
    if (hi && std::isfinite(*hi))
        v = std::min(v, *hi);
    // The lower bound comes last and so wins over a smaller upper one: 50 with a least of 80 and a
    // largest of 60 becomes 60, then 80.
    if (lo)
        v = std::max(v, *lo);
    return v;
}

// Qt answers -1 by -1 for a widget that has no size to suggest; counted as 0 here, it cannot
// shrink the sums made with it.
QSizeF valid(QSize s) {
    return QSizeF(std::max(0, s.width()), std::max(0, s.height()));
}

// Rounds up, since a size rounded down would be a fraction of a pixel too small for what it holds.
QSize ceiled(QSizeF s) {
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

} // namespace

ChainLayout::ChainLayout(QWidget* owner) : QLayout(owner) {
    setContentsMargins(0, 0, 0, 0);
    // Keeps Qt from setting the owner's minimum size from this layout; minimumSize() still answers
    // whoever asks.
    setSizeConstraint(QLayout::SetNoConstraint);
}

ChainLayout::~ChainLayout() = default;

void ChainLayout::setBody(QWidget* body, Qt::Orientations expanding) {
    if (body != body_) {
        // Must run before body_ changes, as it finds the old body's item by it. The item goes, but
        // the old widget is not deleted here and stays a child of its parent.
        std::erase_if(items_, [&](const auto& i) { return i->widget() == body_ && body_; });
        body_ = body;
        if (body_) {
            addChildWidget(body_);
            items_.push_back(std::make_unique<QWidgetItem>(body_));
        }
    }
    // Set even for the same body, whose growth may have changed; hence the invalidate() below in
    // either case.
    bodyExpanding_ = expanding;
    invalidate();
}

void ChainLayout::setSteps(std::vector<ChainStep> steps) {
    steps_ = std::move(steps);
    invalidate();
}

// Brings items_ in line with the new list: widgets already known keep their item, new ones are
// adopted, and gone ones lose their item but are not deleted. Each attachment needs a widget, as
// it is used without a null check.
void ChainLayout::setAttachments(std::vector<ChainAttachment> attachments) {
    for (const auto& a : attachments) {
        const bool known =
            std::any_of(items_.begin(), items_.end(), [&](const auto& i) { return i->widget() == a.widget; });
        if (!known) {
            addChildWidget(a.widget);
            items_.push_back(std::make_unique<QWidgetItem>(a.widget));
        }
    }
    std::erase_if(items_, [&](const auto& i) {
        QWidget* w = i->widget();
        // The body shares items_ with the attachments and is in no attachment list, so without
        // this it would be dropped.
        if (w == body_)
            return false;
        return std::none_of(attachments.begin(), attachments.end(),
                            [&](const auto& a) { return a.widget == w; });
    });
    attachments_ = std::move(attachments);
    invalidate();
}

// The ideal size of the content, raised to a minimum size set on the widget: a hint of 40 with a
// set minimum of 60 gives 60.
QSizeF ChainLayout::bodyHint() const {
    if (!body_)
        return {0, 0};
    QSizeF s = valid(body_->sizeHint());
    const QSize min = body_->minimumSize();
    return {std::max<double>(s.width(), min.width()), std::max<double>(s.height(), min.height())};
}

// A minimum set on the widget replaces its own hint in that direction, even when smaller: a hint
// of 80 with a set minimum of 20 gives 20. Zero counts as not set.
QSizeF ChainLayout::bodyMinimum() const {
    if (!body_)
        return {0, 0};
    QSizeF s = valid(body_->minimumSizeHint());
    const QSize min = body_->minimumSize();
    if (min.width() > 0)
        s.setWidth(min.width());
    if (min.height() > 0)
        s.setHeight(min.height());
    return s;
}

double ChainLayout::bodyHeightFor(double width) const {
    if (!body_)
        return 0;
    if (body_->hasHeightForWidth()) {
        // The width is rounded down, so that wrapped text is not measured wider than its room. A
        // negative answer falls through to the ideal height.
        const int h = body_->heightForWidth(std::max(0, static_cast<int>(std::floor(width))));
        if (h >= 0)
            return h;
    }
    return bodyHint().height();
}

// Finds the directions in which the first `level` steps still grow. It runs from the inside out,
// so an outer step overrides an inner one.
Qt::Orientations ChainLayout::expandingAt(size_t level) const {
    Qt::Orientations e = bodyExpanding_;
    for (size_t k = 0; k < level && k < steps_.size(); ++k) {
        const ChainStep& s = steps_[k];
        switch (s.type) {
        case ChainStep::Type::frame: {
            const FrameSpec& f = s.frame;
            // A fixed or finite largest width stops the growth, an infinite one starts it, and a
            // frame with neither passes on what is inside. A body of any kind under maxWidth
            // infinity grows; a frame of width 200 around that ends it.
            if (f.width || (f.maxWidth && std::isfinite(*f.maxWidth)))
                e &= ~Qt::Horizontal;
            else if (f.maxWidth)
                e |= Qt::Horizontal;
            if (f.height || (f.maxHeight && std::isfinite(*f.maxHeight)))
                e &= ~Qt::Vertical;
            else if (f.maxHeight)
                e |= Qt::Vertical;
            break;
        }
        case ChainStep::Type::fixedSize:
            if (s.horizontal)
                e &= ~Qt::Horizontal;
            if (s.vertical)
                e &= ~Qt::Vertical;
            break;
        case ChainStep::Type::padding:
        case ChainStep::Type::offset:
            break;
        }
    }
    return e;
}

QSizeF ChainLayout::hintAt(size_t level) const {
    if (level == 0)
        return bodyHint();
    // The step at level - 1 turns the size of level - 1 into that of `level`.
    const ChainStep& s = steps_[level - 1];
    QSizeF in = hintAt(level - 1);
    switch (s.type) {
    case ChainStep::Type::padding:
        return {in.width() + s.insets.leading + s.insets.trailing,
                in.height() + s.insets.top + s.insets.bottom};
    case ChainStep::Type::frame: {
        const FrameSpec& f = s.frame;
        // A frame with a largest width takes up to it, whatever its content asks for.
        double w = f.width                   ? *f.width
                   : f.idealWidth            ? *f.idealWidth
                   : finite(f.maxWidth) >= 0 ? std::max(*f.maxWidth, f.minWidth.value_or(0))
                                             : clampTo(in.width(), f.minWidth, f.maxWidth);
        // Unlike the width, the height does not go up to a finite largest one: content 120 by 40
        // in a frame with both largest sizes 300 asks for 300 by 40.
        double h = f.height        ? *f.height
                   : f.idealHeight ? *f.idealHeight
                                   : clampTo(in.height(), f.minHeight, f.maxHeight);
        return {w, h};
    }
    case ChainStep::Type::fixedSize:
    case ChainStep::Type::offset:
        return in;
    }
    return in;
}

QSizeF ChainLayout::minimumAt(size_t level) const {
    if (level == 0)
        return bodyMinimum();
    const ChainStep& s = steps_[level - 1];
    QSizeF in = minimumAt(level - 1);
    switch (s.type) {
    case ChainStep::Type::padding:
        return {in.width() + s.insets.leading + s.insets.trailing,
                in.height() + s.insets.top + s.insets.bottom};
    case ChainStep::Type::frame: {
        const FrameSpec& f = s.frame;
        // A least width stands in for the content's minimum even when lower: minWidth 50 around a
        // minimum of 80 gives 50. With just a finite largest width, the content's minimum is cut
        // to it.
        double w = f.width      ? *f.width
                   : f.minWidth ? *f.minWidth
                                : (finite(f.maxWidth) >= 0 ? std::min(in.width(), *f.maxWidth) : in.width());
        double h = f.height ? *f.height
                   : f.minHeight
                       ? *f.minHeight
                       : (finite(f.maxHeight) >= 0 ? std::min(in.height(), *f.maxHeight) : in.height());
        return {w, h};
    }
    case ChainStep::Type::fixedSize: {
        // A fixed direction may not be squeezed, so its ideal size is also its minimum.
        const QSizeF ideal = hintAt(level - 1);
        return {s.horizontal ? ideal.width() : in.width(), s.vertical ? ideal.height() : in.height()};
    }
    case ChainStep::Type::offset:
        return in;
    }
    return in;
}

// The height of a level when given `width`: the width is narrowed on the way in, and the heights
// are added on the way out. With 10 of padding on each side, 200 outside measures the content at
// 180.
double ChainLayout::heightAt(size_t level, double width) const {
    if (level == 0)
        return bodyHeightFor(width);
    const ChainStep& s = steps_[level - 1];
    switch (s.type) {
    case ChainStep::Type::padding:
        return heightAt(level - 1, std::max(0.0, width - s.insets.leading - s.insets.trailing)) +
               s.insets.top + s.insets.bottom;
    case ChainStep::Type::frame: {
        const FrameSpec& f = s.frame;
        if (f.height)
            return *f.height;
        // The width the content is measured at has to match what place() gives it: content that
        // does not grow gets at most its ideal width. With a hint of 120 in a width of 300, the
        // height is asked for at 120.
        double iw = width;
        if (f.width)
            iw = *f.width;
        else if (!(expandingAt(level - 1) & Qt::Horizontal))
            iw = std::min(hintAt(level - 1).width(), width);
        return clampTo(heightAt(level - 1, iw), f.minHeight, f.maxHeight);
    }
    case ChainStep::Type::fixedSize:
        return heightAt(level - 1, s.horizontal ? hintAt(level - 1).width() : width);
    case ChainStep::Type::offset:
        return heightAt(level - 1, width);
    }
    return 0;
}

Qt::Orientations ChainLayout::chainExpanding() const {
    return expandingAt(steps_.size());
}

QSize ChainLayout::sizeHint() const {
    if (!hint_)
        hint_ = ceiled(hintAt(steps_.size()));
    return *hint_;
}

QSize ChainLayout::minimumSize() const {
    if (!minimum_)
        minimum_ = ceiled(minimumAt(steps_.size()));
    return *minimum_;
}

// Sets no limit, so a holder may give more room than the chain wants; place() then aligns the
// chain in it.
QSize ChainLayout::maximumSize() const {
    return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
}

bool ChainLayout::hasHeightForWidth() const {
    return body_ && body_->hasHeightForWidth();
}

int ChainLayout::heightForWidth(int width) const {
    // heightsKept_ counts every store and so can pass the size of the array; it is capped here for
    // the search and wrapped below for the slot, where the fifth width replaces the first.
    const size_t kept = std::min(heightsKept_, heights_.size());
    for (size_t i = 0; i < kept; ++i)
        if (heights_[i].first == width)
            return heights_[i].second;
    const int height = static_cast<int>(std::ceil(heightAt(steps_.size(), width)));
    // The oldest width makes room.
    heights_[heightsKept_ % heights_.size()] = {width, height};
    ++heightsKept_;
    return height;
}

Qt::Orientations ChainLayout::expandingDirections() const {
    return chainExpanding();
}

QRectF ChainLayout::place(const QRectF& room, size_t level, QSizeF ideal, Alignment alignment) const {
    const Qt::Orientations e = expandingAt(level);
    // The width is settled first, because the height of wrapping content depends on it. An ideal
    // width of 120 centred in 300 starts at 90.
    double w = (e & Qt::Horizontal) ? room.width() : std::min(ideal.width(), room.width());
    double h = (e & Qt::Vertical) ? room.height() : std::min(heightAt(level, w), room.height());
    return {room.left() + alignIn(room.width(), w, alignment.horizontal),
            room.top() + alignIn(room.height(), h, alignment.vertical), w, h};
}

void ChainLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const size_t n = steps_.size();
    rects_.assign(n + 1, QRectF());
    // The whole chain keeps its ideal size in the directions it does not grow in.
    rects_[n] = place(QRectF(rect), n, hintAt(n), placement_);
    if (fillsHeight_) {
        // setTop moves the upper edge and leaves the lower one, so the height has to be set after
        // it.
        rects_[n].setTop(rect.top());
        rects_[n].setHeight(rect.height());
    }
    // Each level takes the rectangle of the next outer one as its room. Without steps the loop
    // does not run, and the body gets rects_[0] as placed above.
    for (size_t k = n; k-- > 0;) {
        const ChainStep& s = steps_[k];
        const QRectF room = rects_[k + 1];
        switch (s.type) {
        case ChainStep::Type::padding:
            rects_[k] = room.adjusted(s.insets.leading, s.insets.top, -s.insets.trailing, -s.insets.bottom);
            // Insets larger than the room would give a negative size: 8 on each side of 10 leaves
            // -6, which becomes 0.
            if (rects_[k].width() < 0)
                rects_[k].setWidth(0);
            if (rects_[k].height() < 0)
                rects_[k].setHeight(0);
            break;
        case ChainStep::Type::frame:
            rects_[k] = place(room, k, hintAt(k), s.frame.alignment);
            break;
        case ChainStep::Type::fixedSize: {
            // Centred on its room and not cut to it, so a fixed size may reach past the frame
            // around it.
            const QSizeF ideal = hintAt(k);
            double w = s.horizontal ? ideal.width() : room.width();
            double h = s.vertical ? heightAt(k, w) : room.height();
            rects_[k] = QRectF(room.center().x() - w / 2, room.center().y() - h / 2, w, h);
            break;
        }
        case ChainStep::Type::offset:
            // Moves this level and those inside it, with their attachments; the outer rectangles
            // stay, so an offset takes no extra room.
            rects_[k] = movedByHolder_ ? room : room.translated(s.dx, s.dy);
            break;
        }
    }
    // Rounds outward to whole pixels, so the content is not cut by a fraction: edges at 10.5 and
    // 20.2 become 10 and 21.
    if (body_)
        body_->setGeometry(rects_[0].toAlignedRect());
    for (const auto& a : attachments_) {
        // The level is capped, so an attachment that names more steps than there are covers the
        // whole chain.
        const QRectF room = rects_[std::min(a.level, n)];
        QSizeF hint = valid(a.widget->sizeHint());
        double w = (a.expanding & Qt::Horizontal) ? room.width() : std::min(hint.width(), room.width());
        double h = (a.expanding & Qt::Vertical) ? room.height() : std::min(hint.height(), room.height());
        if (!(a.expanding & Qt::Vertical) && a.widget->hasHeightForWidth())
            h = std::min<double>(a.widget->heightForWidth(static_cast<int>(w)), room.height());
        a.widget->setGeometry(QRectF(room.left() + alignIn(room.width(), w, a.alignment.horizontal),
                                     room.top() + alignIn(room.height(), h, a.alignment.vertical), w, h)
                                  .toAlignedRect());
    }
    // Called last, when levelRect() already answers with the new rectangles.
    if (placed_)
        placed_();
}

bool ChainLayout::growsToHeight() const {
    if (steps_.empty() || steps_.back().type != ChainStep::Type::frame)
        return false;
    const FrameSpec& f = steps_.back().frame;
    return f.minHeight && !f.height && !(f.maxHeight && std::isfinite(*f.maxHeight));
}

void ChainLayout::setFillsHeight(bool on) {
    // An unchanged value must not invalidate, which would drop the kept sizes and have everything
    // measured again.
    if (on == fillsHeight_)
        return;
    fillsHeight_ = on;
    invalidate();
}

// Sums the steps whether or not the holder moves the widget: offsets of (3, 0) and (0, -5) give
// (3, -5).
QPointF ChainLayout::offsets() const {
    QPointF total;
    for (const auto& s : steps_)
        if (s.type == ChainStep::Type::offset)
            total += QPointF(s.dx, s.dy);
    return total;
}

void ChainLayout::setMovedByHolder(bool on) {
    if (on == movedByHolder_)
        return;
    movedByHolder_ = on;
    invalidate();
}

void ChainLayout::setPlacement(Alignment placement) {
    if (placement == placement_)
        return;
    placement_ = placement;
    invalidate();
}

// Before the first layout there are no rectangles and the layout's own geometry stands in. After a
// change of steps, the old rectangles are answered until the next setGeometry().
QRectF ChainLayout::levelRect(size_t level) const {
    if (rects_.empty())
        return QRectF(geometry());
    return rects_[std::min(level, rects_.size() - 1)];
}

void ChainLayout::forgetSizes() {
    hint_.reset();
    minimum_.reset();
    // The old pairs stay in the array, but a count of 0 keeps heightForWidth() from reading them.
    heightsKept_ = 0;
}

// Qt also calls this when a child's size changes, so the kept sizes have to go here and not just
// in the setters.
void ChainLayout::invalidate() {
    forgetSizes();
    QLayout::invalidate();
}

// Takes ownership of the item. One added this way is counted, but setGeometry() does not place it,
// and the next setAttachments() drops its widget unless it is the body or listed.
void ChainLayout::addItem(QLayoutItem* item) {
    items_.emplace_back(item);
}

QLayoutItem* ChainLayout::itemAt(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)].get()
                                                                 : nullptr;
}

// Hands the item to the caller, who must delete it. Qt also comes this way when a child widget is
// deleted or leaves its parent, so body_ and attachments_ must forget the widget here or they
// would point at one that is gone.
QLayoutItem* ChainLayout::takeAt(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)].release();
    items_.erase(items_.begin() + index);
    if (item->widget() == body_) {
        body_ = nullptr;
        forgetSizes();
    }
    std::erase_if(attachments_, [&](const auto& a) { return a.widget == item->widget(); });
    return item;
}

int ChainLayout::count() const {
    return static_cast<int>(items_.size());
}

} // namespace tandro::ui::qt
