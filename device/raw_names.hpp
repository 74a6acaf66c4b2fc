#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tandro::device {

/// The case of an enumeration whose raw values are `names`, in declaration order; exact comparison.
template <class E, std::size_t N>
std::optional<E> fromRawName(const std::array<std::string_view, N>& names, std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == raw) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <class E, std::size_t N>
std::string_view rawName(const std::array<std::string_view, N>& names, E e) {
    return names[static_cast<std::size_t>(e)];
}

} // namespace tandro::device
