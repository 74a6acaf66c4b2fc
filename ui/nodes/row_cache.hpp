#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/observe/observation.hpp"
#include "ui/core/list_cache.hpp"
#include "ui/core/node_data.hpp"

namespace tandro::ui::detail {

// Whether `ForEach` may keep a row's node while its element stays equal: the element can be compared and
// copied, and the row function's output depends on the element alone. That holds for a function that
// captures nothing and for a function object equal to last build's; a lambda with captures (which may hold
// anything the enclosing build computed) has its rows built every time.
template <class Fn, class Item>
concept KeepsRows = std::equality_comparable<Item> && std::copy_constructible<Item> &&
    (std::is_empty_v<Fn> || (std::equality_comparable<Fn> && std::copy_constructible<Fn>));

// The rows one `ForEach` made in the last build, in order, each with the element it was made from.
template <class Item, class Fn> struct RowCache final : ListCache {
    struct Row {
        std::string key;
        Item item;
        Node node;
        bool kept = false;      // taken into this build's rows
        bool readProps = false; // made by a row function that read observed properties: made every time
    };
    std::vector<Row> rows;
    std::optional<Fn> fn; // last build's row function, when it has state to compare
};

// Finds the cached row for a key: the one after the row found last (the rows of an unchanged list, in
// order), else through an index made the first time the order differs.
template <class Row> class RowFinder {
public:
    explicit RowFinder(std::vector<Row>& rows) : rows_(rows) {}

    Row* find(const std::string& key) {
        if (next_ < rows_.size() && rows_[next_].key == key)
            return take(next_);
        if (rows_.empty())
            return nullptr;
        if (index_.empty())
            for (std::size_t i = 0; i < rows_.size(); ++i)
                index_.emplace(rows_[i].key, i); // the first of equal keys wins
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : take(it->second);
    }

private:
    Row* take(std::size_t i) {
        next_ = i + 1;
        return rows_[i].kept ? nullptr : &rows_[i];
    }

    std::vector<Row>& rows_;
    std::size_t next_ = 0;
    std::unordered_map<std::string_view, std::size_t> index_;
};

// The rows for `items`: the node kept for a key whose element compares equal to last build's, else one
// made now. What a row function reads while making a row is read by the enclosing build too, so that it is
// built again when that changes.
template <class Item, class Fn, class Range, class KeyFn>
std::vector<Node> keptRows(RowCache<Item, Fn>& cache, const Range& items, const KeyFn& key, const Fn& row) {
    using Row = typename RowCache<Item, Fn>::Row;
    if constexpr (!std::is_empty_v<Fn>) {
        if (!cache.fn || !(*cache.fn == row))
            cache.rows.clear();
        cache.fn.reset();
        cache.fn.emplace(row);
    }
    std::vector<Node> nodes;
    if constexpr (std::ranges::sized_range<const Range>)
        nodes.reserve(std::ranges::size(items));
    const auto make = [&](const Item& item, std::string k) {
        Node n;
        rt::Dependencies read;
        {
            rt::ObservationScope scope;
            n = Node(row(item));
            read = scope.take();
        }
        rt::ObservationScope::record(read);
        n.id(k);
        nodes.push_back(n);
        return Row{std::move(k), Item(item), std::move(n), false, !read.empty()};
    };
    // The rows that stand where they stood stay in their places in the cache (a list changed in place costs
    // no moving of its rows); from the first that does not, the others are found by key.
    auto it = std::ranges::begin(items);
    const auto end = std::ranges::end(items);
    std::size_t inPlace = 0;
    if constexpr (std::is_move_assignable_v<Row>) {
        for (; it != end && inPlace < cache.rows.size(); ++it) {
            const auto& item = *it;
            std::string k = toKey(key(item));
            Row& was = cache.rows[inPlace];
            if (was.key != k)
                break;
            ++inPlace;
            if (!was.readProps && was.item == item)
                nodes.push_back(was.node);
            else
                was = make(item, std::move(k));
        }
    }
    std::vector<Row> last(std::make_move_iterator(cache.rows.begin() + static_cast<std::ptrdiff_t>(inPlace)),
                          std::make_move_iterator(cache.rows.end()));
    cache.rows.erase(cache.rows.begin() + static_cast<std::ptrdiff_t>(inPlace), cache.rows.end());
    RowFinder<Row> finder(last);
    for (; it != end; ++it) {
        const auto& item = *it;
        std::string k = toKey(key(item));
        Row* was = finder.find(k);
        if (was && !was->readProps && was->item == item) {
            was->kept = true;
            nodes.push_back(was->node);
            cache.rows.push_back(Row{std::move(k), std::move(was->item), std::move(was->node), false, false});
            continue;
        }
        cache.rows.push_back(make(item, std::move(k)));
    }
    return nodes;
}

} // namespace tandro::ui::detail
