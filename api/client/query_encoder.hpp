#pragma once

#include "api/client/endpoint.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <type_traits>

namespace tandro {

/// Flattens a query value into URL query items (sorted keys, one item per array element, nulls dropped).
struct QueryEncoder {
    template <class T> static json::QueryItems items(const std::optional<T>& value) {
        if constexpr (std::is_same_v<T, NoQuery>) {
            return {};
        } else {
            return value ? json::queryItems(*value) : json::QueryItems{};
        }
    }
};

} // namespace tandro
