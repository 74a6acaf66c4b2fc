#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The undo halves of `ModelCalls::change`: each takes back only what one refused change did, so that other
// changes made meanwhile (another deletion, a change of another item, a load) stay.
namespace tandro::app {

/// After a refused deletion: puts the items with `id` that `before` held back into `list`, each right after
/// the nearest item that preceded it in `before` and is still listed (at the front when none is). Nothing
/// is put back when `list` holds that id again (a load brought it back). `idOf` reads an item's identity
/// (its `id` unless said otherwise).
template <class Item, class IdOf>
void putBack(std::vector<Item>& list, const std::vector<Item>& before, const std::string& id, IdOf idOf) {
    const auto indexOf = [&list, &idOf](const std::string& wanted) -> std::ptrdiff_t {
        auto found =
            std::find_if(list.rbegin(), list.rend(), [&](const Item& item) { return idOf(item) == wanted; });
        return found == list.rend() ? -1 : static_cast<std::ptrdiff_t>(list.rend() - found) - 1;
    };
    if (indexOf(id) >= 0)
        return;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (idOf(before[i]) != id)
            continue;
        std::ptrdiff_t at = 0;
        for (std::size_t j = i; j-- > 0;) {
            if (const auto index = indexOf(idOf(before[j])); index >= 0) {
                at = index + 1;
                break;
            }
        }
        list.insert(list.begin() + at, before[i]);
    }
}

template <class Item>
void putBack(std::vector<Item>& list, const std::vector<Item>& before, const std::string& id) {
    putBack(list, before, id, [](const Item& item) -> const std::string& { return item.id; });
}

/// After a refused change of one item: the item with `id` takes its value in `before` again, when both
/// still hold it.
template <class Item>
void putBackItem(std::vector<Item>& list, const std::vector<Item>& before, const std::string& id) {
    const auto was = std::find_if(before.begin(), before.end(), [&](const Item& i) { return i.id == id; });
    const auto now = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.id == id; });
    if (was != before.end() && now != list.end())
        *now = *was;
}

/// After a refused change of one entry of a set or map: the entry of `key` is as `before` had it (back to
/// its value, or gone when `before` had none).
template <class Keyed, class Key> void putBackEntry(Keyed& now, const Keyed& before, const Key& key) {
    now.erase(key);
    if (const auto was = before.find(key); was != before.end())
        now.insert(*was);
}

} // namespace tandro::app
