#include "ui/qt/node/child_list.hpp"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "ui/qt/node/modifier_use.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

namespace {

// How long a view that held the keyboard stays past its node: a loaded screen reader reads the event of the
// control the keyboard left well within it.
constexpr auto kLinger = std::chrono::seconds(3);
constexpr const char* kLingering = "tandroLingering";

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
            letGo(e.second);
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
        letGo(e.second);
    entries_.clear();
}

bool lingering(const QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kLingering).isValid())
            return true;
    return false;
}

void ChildList::letGo(NodeView* view) {
    QWidget* keyboard = QApplication::focusWidget();
    if (!QAccessible::isActive() || !keyboard || (keyboard != view && !view->isAncestorOf(keyboard))) {
        delete view;
        return;
    }
    // Let go of the keyboard first, as deleting the view would: hidden with it, Qt would pass it on by Tab.
    view->setProperty(kLingering, true);
    keyboard->clearFocus();
    view->hide();
    // Out of its parent's children, which then count as they show, into its window's, where it keeps a place.
    if (QWidget* window = view->window(); window != view)
        view->setParent(window);
    auto& lingering = ctx_.lingering;
    lingering.erase(std::remove_if(lingering.begin(), lingering.end(),
                                   [](const QPointer<QWidget>& w) { return w.isNull(); }),
                    lingering.end());
    lingering.emplace_back(view);
    QTimer::singleShot(kLinger, view, &QObject::deleteLater);
}

} // namespace tandro::ui::qt
