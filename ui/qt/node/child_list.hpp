#pragma once

#include <QWidget>

#include <utility>
#include <vector>

#include "ui/qt/node/render_context.hpp"
#include "ui/runtime/instance.hpp"

namespace tandro::ui::qt {

class NodeView;

// Whether a view or group may be laid out as its children (it carries nothing that needs a widget of its
// own, such as padding, a background or a tap handler).
bool transparent(const Instance& inst);

// The instances a container lays out, in order: its children, with groups, empty nodes and transparent views
// opened up.
std::vector<Instance*> layoutChildren(const Instance& inst);
// As `layoutChildren`, starting from one child.
void collectLayoutChildren(Instance* child, std::vector<Instance*>& out);

// Whether the widget is in a view kept a moment past its node (see ChildList), from the moment that view lets
// go of the keyboard: what it does then is no longer its node's (a field's focus lost, told to its node,
// would take the focus from the field that took its place).
[[nodiscard]] bool lingering(const QWidget* w);

// The widgets of a container's children, matched to the instances by identity: an instance that survived a
// rebuild keeps its widget; a new one gets a new widget; a gone one loses it. While a screen reader listens,
// a gone one that holds the keyboard lets it go and stays a moment, hidden, in no layout and moved to its
// window: Qt's bridge tells the control the keyboard left as the next one gets it, and the reader asks of it
// only a moment later, when one already deleted would be a defunct object to it. It answers as it last was
// (its node gone, it finds no instance) and is deleted then, or with its host.
class ChildList {
public:
    ChildList(RenderContext& ctx, QWidget* parent) : ctx_(ctx), parent_(parent) {}
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    // Returns whether the set or the order of widgets changed.
    bool sync(const std::vector<Instance*>& wanted, const Inherit& in);
    [[nodiscard]] std::vector<NodeView*> views() const;
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    void clear();

private:
    void keepOrder();
    void letGo(NodeView* view);

    RenderContext& ctx_;
    QWidget* parent_;
    std::vector<std::pair<Instance*, NodeView*>> entries_;
};

} // namespace tandro::ui::qt
