#include "ui/qt/stack_content.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/qt/alignment.hpp"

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
class KeepingBox : public QBoxLayout {
public:
    using QBoxLayout::QBoxLayout;

    void setGeometry(const QRect& rect) override {
        QBoxLayout::setGeometry(rect);
        if (direction() != LeftToRight && direction() != TopToBottom)
            return;
        const bool horizontal = direction() == LeftToRight;
        const auto along = [&](QSize s) { return horizontal ? s.width() : s.height(); };
        std::vector<QLayoutItem*> items;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem* item = itemAt(i); item && !item->isEmpty())
                items.push_back(item);
        if (items.empty())
            return;
        const int gap = std::max(0, spacing());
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
};

} // namespace

StackContent::StackContent(RenderContext& ctx, Qt::Orientation orientation)
    : ctx_(ctx), orientation_(orientation), widget_(new QWidget),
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
