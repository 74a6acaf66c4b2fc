#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandro::contract {

/// Makes one of the contract's lookup tables from its (key, value) list, with room for all of it up front.
/// A repeated key is a programming error in the fixed lists: it stops the program, and no entry is ever
/// replaced.
template <class V>
[[nodiscard]] std::unordered_map<std::string_view, V>
makeTable(std::string_view table, std::vector<std::pair<std::string_view, V>> list) {
    std::unordered_map<std::string_view, V> map;
    map.reserve(list.size());
    for (auto& [key, value] : list) {
        if (map.contains(key)) {
            std::fprintf(stderr, "contract: repeated key \"%.*s\" in the %.*s table\n",
                         static_cast<int>(key.size()), key.data(), static_cast<int>(table.size()),
                         table.data());
            std::abort();
        }
        map.emplace(key, std::move(value));
    }
    return map;
}

} // namespace tandro::contract
