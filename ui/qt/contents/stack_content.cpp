#include "ui/qt/contents/stack_content.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/qt/node/alignment.hpp"

namespace tandro::ui::qt {

namespace {

Qt::Alignment vertical(VAlign a) {
    switch (a) {
    case VAlign::top:
    case VAlign::firstTextBaseline:
        return Qt::AlignTop;
    case VAlign::bottom:
    case VAlign::lastTextBaseline:
        return Qt::AlignBottom;
    case VAlign::center:
        break;
    }
    return Qt::AlignVCenter;
}

// A box that, given less room than its children's least lengths, keeps the lengths of the children that
// keep their ideal one (a column of a set width, a control's label) and takes what is short from the others,
// below their least lengths if it must; Qt's box would cut the longest ones first.
// A row's flexible columns share the width the others leave equally, each within its least and most
// width, whatever their ideal widths (Qt's box hands out only what is left above each one's ideal).
class KeepingBox : public QBoxLayout {
public:
    using QBoxLayout::QBoxLayout;

    [[nodiscard]] int heightForWidth(int width) const override {
        const int usual = QBoxLayout::heightForWidth(width);
        const auto items = shown();
        const auto lengths = shared(items, width);
        if (!lengths)
            return usual;
        int height = 0;
        for (size_t i = 0; i < items.size(); ++i)
            height = std::max(height, items[i]->hasHeightForWidth() ? items[i]->heightForWidth((*lengths)[i])
                                                                    : items[i]->sizeHint().height());
        return std::max(usual, height);
    }

    void setGeometry(const QRect& rect) override {
        const bool horizontal = direction() == LeftToRight;
        const std::vector<QLayoutItem*> items = shown();
        const int gap = std::max(0, spacing());
        // The shared widths are the only ones the items are given: a width Qt's box would give first and the
        // shared one after it would resize each item twice a layout, and a view that reads its size (a
        // placed layout) would be rebuilt for each, the one pixel Qt's box gives another column each time.
        if (const auto lengths = horizontal && !items.empty() ? shared(items, rect.width()) : std::nullopt) {
            QLayout::setGeometry(rect);
            int at = rect.left();
            for (size_t i = 0; i < items.size(); ++i) {
                QLayoutItem* item = items[i];
                const int w = (*lengths)[i];
                // The item aligns itself in the row's height; a wrapping one takes the height of its width.
                QRect g(at, rect.top(), w, rect.height());
                if (item->hasHeightForWidth() && !(item->expandingDirections() & Qt::Vertical)) {
                    const int h = std::min(rect.height(), item->heightForWidth(w));
                    const Qt::Alignment a = item->alignment();
                    const int top = (a & Qt::AlignBottom)    ? rect.bottom() + 1 - h
                                    : (a & Qt::AlignVCenter) ? rect.top() + (rect.height() - h) / 2
                                                             : rect.top();
                    g = QRect(at, top, w, h);
                }
                item->setGeometry(g);
                at += w + gap;
            }
            return;
        }
        QBoxLayout::setGeometry(rect);
        if (direction() != LeftToRight && direction() != TopToBottom)
            return;
        const auto along = [&](QSize s) { return horizontal ? s.width() : s.height(); };
        if (items.empty())
            return;
        const int room = along(rect.size()) - gap * static_cast<int>(items.size() - 1);
        int kept = 0;
        int giving = 0;
        for (QLayoutItem* item : items) {
            const int least = along(item->minimumSize());
            (least >= along(item->sizeHint()) ? kept : giving) += least;
        }
        if (kept + giving <= room || giving == 0)
            return;
        // What the children that give way share, in proportion to their least lengths.
        const double share = std::max(0, room - kept) / static_cast<double>(giving);
        int at = horizontal ? rect.left() : rect.top();
        for (QLayoutItem* item : items) {
            const int least = along(item->minimumSize());
            const int length =
                least >= along(item->sizeHint()) ? least : static_cast<int>(std::floor(least * share));
            QRect g = item->geometry();
            if (horizontal)
                g = QRect(at, g.top(), length, g.height());
            else
                g = QRect(g.left(), at, g.width(), length);
            item->setGeometry(g);
            at += length + gap;
        }
    }

private:
    [[nodiscard]] std::vector<QLayoutItem*> shown() const {
        std::vector<QLayoutItem*> items;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem* item = itemAt(i); item && !item->isEmpty())
                items.push_back(item);
        return items;
    }

    // The widths of a row's items where two or more of the same priority are flexible, and all fit at
    // their least: the others keep their ideal width, the flexible ones share the rest equally.
    [[nodiscard]] std::optional<std::vector<int>> shared(const std::vector<QLayoutItem*>& items,
                                                         int width) const {
        if (direction() != LeftToRight || items.size() < 2)
            return std::nullopt;
        std::vector<bool> flexible(items.size());
        std::optional<double> priority;
        size_t flexibles = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto* view = qobject_cast<const NodeView*>(items[i]->widget());
            if (!view)
                return std::nullopt;
            if (!(items[i]->expandingDirections() & Qt::Horizontal))
                continue;
            if (priority && *priority != view->layoutPriority())
                return std::nullopt;
            priority = view->layoutPriority();
            flexible[i] = true;
            ++flexibles;
        }
        if (flexibles < 2)
            return std::nullopt;
        const int gap = std::max(0, spacing());
        int left = width - gap * static_cast<int>(items.size() - 1);
        std::vector<int> lengths(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i)
            if (!flexible[i]) {
                lengths[i] = items[i]->sizeHint().width();
                left -= lengths[i];
            }
        // Those whose least or most width bounds the share take it; the others share what remains.
        for (bool settled = false; !settled;) {
            settled = true;
            size_t open = 0;
            for (size_t i = 0; i < items.size(); ++i)
                open += lengths[i] < 0 ? 1 : 0;
            if (open == 0)
                break;
            const double share = static_cast<double>(left) / static_cast<double>(open);
            for (size_t i = 0; i < items.size() && settled; ++i) {
                if (lengths[i] >= 0)
                    continue;
                const int least = items[i]->minimumSize().width();
                const int most = items[i]->maximumSize().width();
                if (least > share || most < share) {
                    lengths[i] = least > share ? least : most;
                    left -= lengths[i];
                    settled = false;
                }
            }
            if (settled) {
                int given = 0;
                size_t k = 0;
                for (size_t i = 0; i < items.size(); ++i)
                    if (lengths[i] < 0) {
                        ++k;
                        const int upTo = static_cast<int>(std::floor(share * static_cast<double>(k)));
                        lengths[i] = upTo - given;
                        given = upTo;
                    }
            }
        }
        if (left < 0)
            return std::nullopt;
        return lengths;
    }
};

} // namespace

StackContent::StackContent(RenderContext& ctx, Qt::Orientation orientation)
    : orientation_(orientation), widget_(new QWidget),
      box_(new KeepingBox(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                          widget_)),
      children_(ctx, widget_) {
    box_->setContentsMargins(0, 0, 0, 0);
}

void StackContent::sync(Instance& inst, const Inherit& in) {
    double spacing = defaultSpacing;
    Qt::Alignment cross = orientation_ == Qt::Horizontal ? Qt::AlignVCenter : Qt::AlignHCenter;
    if (const auto* p = std::get_if<StackProps>(&inst.data().props)) {
        spacing = p->spacing.value_or(defaultSpacing);
        cross = orientation_ == Qt::Horizontal ? vertical(p->vAlign) : qtAlignment(p->hAlign);
    } else {
        // Several views where one is expected stand in a column, as close as they are written.
        spacing = 0;
    }
    syncChildren(layoutChildren(inst), in, spacing, cross);
}

void StackContent::relayout() {
    while (QLayoutItem* item = box_->takeAt(0))
        delete item;
    for (NodeView* v : children_.views())
        box_->addWidget(v);
    if (trailingStretch_)
        box_->addStretch(1);
}

void StackContent::setTrailingStretch(bool on) {
    if (on == trailingStretch_)
        return;
    trailingStretch_ = on;
    relayout();
}

void StackContent::syncChildren(const std::vector<Instance*>& children, const Inherit& in, double spacing,
                                Qt::Alignment crossAlignment) {
    Inherit inner = in;
    inner.axis = orientation_ == Qt::Horizontal ? Axis::horizontal : Axis::vertical;
    const bool changed = children_.sync(children, inner);
    const auto views = children_.views();
    if (changed)
        relayout();
    box_->setSpacing(static_cast<int>(spacing));
    const Qt::Orientation crossAxis = orientation_ == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
    expanding_ = {};
    // Room goes to higher layout priorities first: a view above the lowest priority keeps its ideal length
    // along the stack and the others give way.
    double lowest = views.empty() ? 0 : views.front()->layoutPriority();
    for (NodeView* v : views)
        lowest = std::min(lowest, v->layoutPriority());
    for (NodeView* v : views) {
        if (v->layoutPriority() <= lowest)
            continue;
        QSizePolicy p = v->sizePolicy();
        const bool grows = v->expanding() & orientation_;
        const auto keeps = grows ? QSizePolicy::MinimumExpanding : QSizePolicy::Minimum;
        if (orientation_ == Qt::Horizontal)
            p.setHorizontalPolicy(keeps);
        else
            p.setVerticalPolicy(keeps);
        if (p != v->sizePolicy())
            v->setSizePolicy(p);
    }
    for (NodeView* v : views) {
        if (v->isHidden() && !v->sizePolicy().retainSizeWhenHidden())
            continue;
        const Qt::Orientations e = v->expanding();
        expanding_ |= e;
        box_->setAlignment(v, (e & crossAxis) ? Qt::Alignment() : crossAlignment);
    }
    box_->invalidate();
}

} // namespace tandro::ui::qt
