/*
 * Turns layout options and child nodes into nodes of the matching kind, measuring nothing itself.
 * Overloads without options forward to the full ones with default-constructed options, so the
 * defaults live in the option structs alone. The stacks share `StackProps`, and each builder sets
 * just the fields its options carry, leaving the rest at their defaults.
 */
#include "ui/nodes/layout.hpp"

namespace tandro::ui {

Node Empty() {
    return Node();
}
Node Group(std::vector<Node> children) {
    return makeNode(Kind::Group, NoProps{}, std::move(children));
}

Node VStack(VStackOptions o, std::vector<Node> children) {
    StackProps p;
    p.hAlign = o.alignment;
    p.spacing = o.spacing;
    return makeNode(Kind::VStack, p, std::move(children));
}
Node VStack(std::vector<Node> children) {
    return VStack(VStackOptions{}, std::move(children));
}

Node HStack(HStackOptions o, std::vector<Node> children) {
    StackProps p;
    p.vAlign = o.alignment;
    p.spacing = o.spacing;
    return makeNode(Kind::HStack, p, std::move(children));
}
Node HStack(std::vector<Node> children) {
    return HStack(HStackOptions{}, std::move(children));
}

Node ZStack(ZStackOptions o, std::vector<Node> children) {
    StackProps p;
    p.alignment = o.alignment;
    return makeNode(Kind::ZStack, p, std::move(children));
}
Node ZStack(std::vector<Node> children) {
    return ZStack(ZStackOptions{}, std::move(children));
}

Node LazyVStack(VStackOptions o, std::vector<Node> children) {
    StackProps p;
    p.hAlign = o.alignment;
    p.spacing = o.spacing;
    return makeNode(Kind::LazyVStack, p, std::move(children));
}

Node AdaptiveGrid(GridOptions o, std::vector<Node> children) {
    // The props are filled by position: `spacing` and `rowSpacing` are both doubles, so swapping
    // them would still compile and change the grid.
    return makeNode(
        Kind::AdaptiveGrid,
        GridProps{o.minimum, o.maximum, o.spacing, o.rowSpacing, o.alignment, o.cellAlignment, o.maxColumns},
        std::move(children));
}

Node Spacer(std::optional<double> minLength) {
    return makeNode(Kind::Spacer, SpacerProps{minLength});
}
Node Divider() {
    return makeNode(Kind::Divider);
}

Node ScrollView(ScrollOptions o, Node content) {
    // The two flags are neighbouring bools passed by position, so their order matters. The content
    // becomes the only child.
    return makeNode(Kind::ScrollView,
                    ScrollProps{o.axes, o.showsIndicators, o.bouncesOnlyWhenNeeded, o.proxy},
                    {std::move(content)});
}
Node ScrollView(Node content) {
    return ScrollView(ScrollOptions{}, std::move(content));
}

Node Placed(std::function<std::vector<Placement>(Size)> layout) {
    // No child list is passed: the children come from the placements `layout` returns for a given
    // size.
    return makeNode(Kind::Placed, PlacedProps{std::move(layout)});
}

Node FirstFitting(Axis axis, std::vector<Node> children) {
    return makeNode(Kind::FirstFitting, FirstFittingProps{axis}, std::move(children));
}

} // namespace tandro::ui
