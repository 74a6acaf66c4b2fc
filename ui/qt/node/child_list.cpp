#include "ui/qt/node/child_list.hpp"

#include <algorithm>

#include "ui/qt/node/modifier_use.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

namespace {

bool needsWidget(const Modifier& m) {
    return useOf(m) == ModifierUse::widget;
}

} // namespace

bool transparent(const Instance& inst) {
    switch (inst.kind()) {
    case Kind::Group:
    case Kind::Empty:
        return true;
    case Kind::Component:
    case Kind::Timeline:
        for (const auto& m : inst.data().modifiers)
            if (needsWidget(m))
                return false;
        return true;
    default:
        return false;
    }
}

void collectLayoutChildren(Instance* child, std::vector<Instance*>& out) {
    if (!child)
        return;
    if (child->kind() == Kind::Empty)
        return;
    if (!transparent(*child)) {
        out.push_back(child);
        return;
    }
    for (const auto& c : child->children())
        collectLayoutChildren(c.get(), out);
}

std::vector<Instance*> layoutChildren(const Instance& inst) {
    std::vector<Instance*> out;
    for (const auto& c : inst.children())
        collectLayoutChildren(c.get(), out);
    return out;
}

ChildList::~ChildList() = default;

bool ChildList::sync(const std::vector<Instance*>& wanted, const Inherit& in) {
    std::vector<std::pair<Instance*, NodeView*>> next;
    next.reserve(wanted.size());
    bool changed = wanted.size() != entries_.size();
    for (size_t i = 0; i < wanted.size(); ++i) {
        Instance* inst = wanted[i];
        NodeView* view = nullptr;
        for (auto& e : entries_) {
            if (e.first == inst && e.second && e.second->matches(*inst)) {
                view = e.second;
                e.second = nullptr;
                break;
            }
        }
        if (!view) {
            view = new NodeView(ctx_, inst->kind(), parent_);
            changed = true;
        } else if (i >= entries_.size() || entries_[i].first != inst) {
            changed = true;
        }
        next.emplace_back(inst, view);
    }
    for (auto& e : entries_)
        if (e.second)
            delete e.second;
    entries_ = std::move(next);
    if (changed) {
        ++ctx_.widgetsChanged;
        keepOrder();
    }
    for (auto& [inst, view] : entries_)
        view->sync(*inst, in);
    return changed;
}

void ChildList::keepOrder() {
    // A view made later stands after the others among its parent's children, and a moved one keeps its
    // place there: what reads the children in turn (a screen reader, the stacking of overlapping views)
    // follows the order they are laid out in.
    std::vector<NodeView*> now;
    now.reserve(entries_.size());
    for (QObject* o : parent_->children())
        if (auto* v = qobject_cast<NodeView*>(o))
            now.push_back(v);
    std::vector<NodeView*> want = views();
    std::vector<NodeView*> seen;
    seen.reserve(want.size());
    for (NodeView* v : now)
        if (std::find(want.begin(), want.end(), v) != want.end())
            seen.push_back(v);
    if (seen == want || want.size() < 2)
        return;
    for (size_t i = want.size() - 1; i > 0; --i)
        want[i - 1]->stackUnder(want[i]);
}

std::vector<NodeView*> ChildList::views() const {
    std::vector<NodeView*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.second);
    return out;
}

void ChildList::clear() {
    for (auto& e : entries_)
        delete e.second;
    entries_.clear();
}

} // namespace tandro::ui::qt
