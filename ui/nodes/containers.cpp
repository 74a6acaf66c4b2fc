/*
 * Builds the nodes that hold other nodes: lists, sections, forms, split views, tabs and
 * navigation. Each builder sorts its arguments into props, children and named slots and hands them
 * to `makeNode`. Disclosure groups and tab views read their binding here, so their nodes hold the
 * value as it was at building, with the setter beside it; a list carries its selection binding
 * whole.
 */
#include "ui/nodes/containers.hpp"

#include "ui/nodes/content.hpp"

#include <algorithm>

namespace tandro::ui {

Node List(ListOptions o, std::vector<Node> rows) {
    return makeNode(Kind::List, ListProps{o.style, std::move(o.selection)}, std::move(rows));
}
Node List(std::vector<Node> rows) {
    return List(ListOptions{}, std::move(rows));
}

Node Section(std::vector<Node> rows) {
    return makeNode(Kind::Section, NoProps{}, std::move(rows));
}
Node Section(Node header, std::vector<Node> rows) {
    // The header goes into a slot rather than among the rows, so the children are the rows alone.
    return makeNode(Kind::Section, NoProps{}, std::move(rows), {{Slot::header, std::move(header)}});
}
Node Section(Node header, std::vector<Node> rows, Node footer) {
    return makeNode(Kind::Section, NoProps{}, std::move(rows),
                    {{Slot::header, std::move(header)}, {Slot::footer, std::move(footer)}});
}

Node Form(std::vector<Node> rows, FormStyle style) {
    return makeNode(Kind::Form, FormProps{style}, std::move(rows));
}

Node LabeledRow(Node label, Node content) {
    return makeNode(Kind::LabeledRow, NoProps{}, {std::move(content)}, {{Slot::label, std::move(label)}});
}
Node LabeledRow(Words title, Node content) {
    return LabeledRow(Text(std::move(title)), std::move(content));
}

Node DisclosureGroup(Node label, Binding<bool> expanded, std::function<std::vector<Node>()> content) {
    // Read once, so that the state in the props and the children built below cannot disagree. When
    // closed, or with an empty `content`, the node gets no children.
    const bool open = expanded.get();
    return makeNode(Kind::DisclosureGroup, DisclosureProps{open, expanded.set},
                    open && content ? content() : std::vector<Node>{}, {{Slot::label, std::move(label)}});
}

// A split view has no children: its columns sit in slots, and the three-column form is told by its
// `content` slot.
Node SplitView(SidebarWidth w, Node sidebar, Node detail) {
    return makeNode(Kind::SplitView, SplitProps{w.min, w.ideal, w.max}, {},
                    {{Slot::sidebar, std::move(sidebar)}, {Slot::detail, std::move(detail)}});
}
Node SplitView(SidebarWidth w, Node sidebar, Node content, Node detail) {
    return makeNode(Kind::SplitView, SplitProps{w.min, w.ideal, w.max}, {},
                    {{Slot::sidebar, std::move(sidebar)},
                     {Slot::content, std::move(content)},
                     {Slot::detail, std::move(detail)}});
}

Node TabView(Binding<std::string> selection, std::vector<Tab> tabs) {
    TabProps p;
    // Only the node's copy is corrected below; the binding is not written. With tabs "a" and "b"
    // and a selection of "c", "a" is marked and built while the binding still holds "c".
    p.selected = selection.get();
    p.select = selection.set;
    // A chosen tab that is no longer there gives way to the first: it shows and is marked, so that the row
    // and the pane agree.
    if (!tabs.empty() &&
        std::none_of(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.item.tag == p.selected; }))
        p.selected = tabs.front().item.tag;
    std::vector<Node> shown;
    for (auto& t : tabs) {
        p.tabs.push_back(t.item);
        // A tab without content keeps its place in the row but adds no child. Tags must differ, as
        // each tab with the chosen tag would be built.
        if (t.item.tag == p.selected && t.content)
            shown.push_back(Node(t.content()).id(t.item.tag));
    }
    return makeNode(Kind::TabView, std::move(p), std::move(shown));
}

Node NavigationStack(Node root) {
    return makeNode(Kind::NavigationStack, NoProps{}, {std::move(root)});
}
Node NavigationLink(Node label, std::function<Node()> destination) {
    // The destination is stored, not called, so building a link does not build its screen. A link
    // carries either this or the `leadOn` of `NavigationRow`, and the other is left empty.
    return makeNode(Kind::NavigationLink, NavigationLinkProps{std::move(destination), {}}, {},
                    {{Slot::label, std::move(label)}});
}
Node NavigationRow(Node label, std::function<void()> leadOn) {
    return makeNode(Kind::NavigationLink, NavigationLinkProps{{}, std::move(leadOn)}, {},
                    {{Slot::label, std::move(label)}});
}

} // namespace tandro::ui
