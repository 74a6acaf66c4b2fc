#pragma once

#include <functional>
#include <optional>
#include <ranges>
#include <vector>

#include "ui/core/node_data.hpp"
#include "ui/nodes/row_cache.hpp"

namespace tandro::ui {

struct VStackOptions {
    HAlign alignment = HAlign::center;
    std::optional<double> spacing{};
};
struct HStackOptions {
    VAlign alignment = VAlign::center;
    std::optional<double> spacing{};
};
struct ZStackOptions {
    Alignment alignment{};
};
struct GridOptions {
    double minimum = 0;
    std::optional<double> maximum{};
    double spacing = 8;
    double rowSpacing = 8;
    HAlign alignment = HAlign::center;
    VAlign cellAlignment = VAlign::center;
    // No more columns than this, however many would fit.
    std::optional<int> maxColumns{};
};
struct ScrollOptions {
    Axis axes = Axis::vertical;
    bool showsIndicators = true;
    bool bouncesOnlyWhenNeeded = false;
    std::shared_ptr<ScrollProxy> proxy{};
};

// Nothing; keeps its place for the identity of the siblings after it, takes no room.
Node Empty();
// Children laid out by the parent as if they were its own; modifiers on the group apply to each child.
Node Group(std::vector<Node> children);

Node VStack(VStackOptions options, std::vector<Node> children);
Node VStack(std::vector<Node> children);
Node HStack(HStackOptions options, std::vector<Node> children);
Node HStack(std::vector<Node> children);
Node ZStack(ZStackOptions options, std::vector<Node> children);
Node ZStack(std::vector<Node> children);
// Rows are built only when they come into view.
Node LazyVStack(VStackOptions options, std::vector<Node> children);
// Columns as many as fit, each at least `minimum` wide.
Node AdaptiveGrid(GridOptions options, std::vector<Node> children);

Node Spacer(std::optional<double> minLength = std::nullopt);
Node Divider();
Node ScrollView(ScrollOptions options, Node content);
Node ScrollView(Node content);

// Children at frames computed from the size offered to the node.
Node Placed(std::function<std::vector<Placement>(Size)> layout);
// The first child that fits along the axis; the others are not shown.
Node FirstFitting(Axis axis, std::vector<Node> children);

// One row per item, identified by its key. A row whose element compares equal to last build's keeps its
// node, so it is neither built nor reconciled again, when the row function captures nothing (or is a
// function object equal to last build's); see `detail::KeepsRows`.
template <class Range, class KeyFn, class RowFn> Node ForEach(const Range& items, KeyFn key, RowFn row) {
    using Item = std::remove_cvref_t<std::ranges::range_reference_t<const Range>>;
    if constexpr (detail::KeepsRows<RowFn, Item>) {
        if (auto* lists = detail::currentListCaches())
            return Group(detail::keptRows(lists->next<detail::RowCache<Item, RowFn>>(), items, key, row));
    }
    std::vector<Node> rows{};
    if constexpr (std::ranges::sized_range<const Range>)
        rows.reserve(std::ranges::size(items));
    for (const auto& item : items) {
        Node n = Node(row(item));
        n.id(toKey(key(item)));
        rows.push_back(std::move(n));
    }
    return Group(std::move(rows));
}

// A node when the condition holds, else Empty.
template <class Fn> Node when(bool condition, Fn build) {
    return condition ? Node(build()) : Empty();
}

} // namespace tandro::ui
