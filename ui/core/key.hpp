#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace tandro::ui {

// Identities of children (ForEach keys, .id, tags) are strings; other key types are written as text.
inline std::string toKey(std::string_view s) {
    return std::string(s);
}
inline std::string toKey(const std::string& s) {
    return s;
}
inline std::string toKey(const char* s) {
    return std::string(s);
}
template <std::integral T> std::string toKey(T v) {
    return std::to_string(v);
}
template <class T>
requires std::is_enum_v<T> std::string toKey(T v) {
    return std::to_string(static_cast<long long>(v));
}

} // namespace tandro::ui
