/*
 * Stacks child views in one shared rectangle: the content's sync updates the child list, then
 * hands the resulting views and the alignment to the layout. The layout wraps each view in an item
 * and raises the widgets by z-index. Its size queries and its placement read the same items, so
 * the width rules in both must agree.
 */
#include "ui/qt/contents/z_stack_content.hpp"

#include "ui/qt/node/alignment.hpp"
#include <algorithm>

namespace tandro::ui::qt {

namespace {

// The last z-index modifier wins; a view without an instance or a modifier counts as 0.
double zIndexOf(const NodeView* v) {
    double z = 0;
    if (v->instance())
        for (const auto* m : v->instance()->node().modifiers<mod::ZIndex>())
            z = m->value;
    return z;
}

} // namespace

ZStackLayout::~ZStackLayout() = default;

void ZStackLayout::setChildren(const std::vector<NodeView*>& views, Alignment alignment) {
    alignment_ = alignment;
    // This destroys only the item wrappers: a QWidgetItem doesn't own its widget, so the views
    // survive being laid out again.
    items_.clear();
    for (NodeView* v : views) {
        addChildWidget(v);
        items_.push_back(std::make_unique<QWidgetItem>(v));
    }
    std::vector<NodeView*> order = views;
    // Sorting a copy leaves the items in child order. Stability keeps equal z-indexes in that
    // order too: A(0), B(5), C(0) are raised as A, C, B, so B ends up in front.
    std::stable_sort(order.begin(), order.end(),
                     [](const NodeView* a, const NodeView* b) { return zIndexOf(a) < zIndexOf(b); });
    for (NodeView* v : order)
        v->raise();
    invalidate();
}

QSize ZStackLayout::sizeHint() const {
    QSize s(0, 0);
    for (const auto& i : items_)
        if (!i->isEmpty())
            s = s.expandedTo(i->sizeHint());
    return s;
}

QSize ZStackLayout::minimumSize() const {
    QSize s(0, 0);
    for (const auto& i : items_)
        if (!i->isEmpty())
            s = s.expandedTo(i->minimumSize());
    return s;
}

bool ZStackLayout::hasHeightForWidth() const {
    return std::any_of(items_.begin(), items_.end(), [](const auto& i) { return i->hasHeightForWidth(); });
}

int ZStackLayout::heightForWidth(int width) const {
    int h = 0;
    for (const auto& i : items_) {
        if (i->isEmpty())
            continue;
        const bool grows = i->expandingDirections() & Qt::Horizontal;
        // Must match the width setGeometry gives the child. With 300 offered and a hint of 120, a
        // child that doesn't grow is measured at 120, where wrapped text may need more height than
        // at 300.
        const int w = grows ? width : std::min(width, i->sizeHint().width());
        h = std::max(h, i->hasHeightForWidth() ? i->heightForWidth(w) : i->sizeHint().height());
    }
    return h;
}

Qt::Orientations ZStackLayout::expandingDirections() const {
    Qt::Orientations e;
    for (const auto& i : items_)
        if (!i->isEmpty())
            e |= i->expandingDirections();
    return e;
}

void ZStackLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    for (const auto& i : items_) {
        const Qt::Orientations e = i->expandingDirections();
        const QSize hint = i->sizeHint();
        const int w = (e & Qt::Horizontal) ? rect.width() : std::min(rect.width(), hint.width());
        // A child whose height depends on its width is measured again below, at the width it
        // really gets, but still capped to the rectangle.
        int h = (e & Qt::Vertical) ? rect.height() : std::min(rect.height(), hint.height());
        if (!(e & Qt::Vertical) && i->hasHeightForWidth())
            h = std::min(rect.height(), i->heightForWidth(w));
        i->setGeometry(QRect(rect.left() + alignIn(rect.width(), w, alignment_.horizontal),
                             rect.top() + alignIn(rect.height(), h, alignment_.vertical), w, h));
    }
}

void ZStackLayout::addItem(QLayoutItem* item) {
    items_.emplace_back(item);
}

QLayoutItem* ZStackLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

QLayoutItem* ZStackLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership passes to the caller, so the pointer is released before its slot is erased;
    // erasing first would delete the item.
    QLayoutItem* item = items_[static_cast<size_t>(index)].release();
    items_.erase(items_.begin() + index);
    return item;
}

int ZStackLayout::count() const {
    return static_cast<int>(items_.size());
}

ZStackContent::ZStackContent(RenderContext& ctx)
    : widget_(new QWidget), layout_(new ZStackLayout(widget_)), children_(ctx, widget_) {}

void ZStackContent::sync(Instance& inst, const Inherit& in) {
    Inherit inner = in;
    // Children overlap along no axis, so an enclosing stack's axis must not reach them.
    inner.axis.reset();
    children_.sync(layoutChildren(inst), inner);
    Alignment alignment;
    if (const auto* p = std::get_if<StackProps>(&inst.data().props))
        alignment = p->alignment;
    const auto views = children_.views();
    layout_->setChildren(views, alignment);
    // Rebuilt from nothing on each sync, so a removed child that grew no longer makes the stack
    // grow.
    expanding_ = {};
    for (NodeView* v : views)
        expanding_ |= v->expanding();
}

} // namespace tandro::ui::qt
