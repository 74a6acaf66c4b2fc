#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tandro::json {

struct OpenStringBase {};

/// A named value of an open string: a compile-time constant that converts to the open string and compares
/// with it.
template <class Tag> struct OpenConstant {
    std::string_view rawValue;

    constexpr explicit OpenConstant(std::string_view raw) : rawValue(raw) {}
    operator Tag() const { return Tag(std::string(rawValue)); }
    constexpr std::string_view description() const noexcept { return rawValue; }
    friend constexpr bool operator==(OpenConstant a, OpenConstant b) { return a.rawValue == b.rawValue; }
};

/// A service enumeration held as text: any string is kept as it is (known or not) and written back unchanged.
/// Declared by deriving, with one constant per known value and `known` in schema order:
///
///     struct Role : json::OpenString<Role> {
///         using OpenString::OpenString;
///         static constexpr Constant owner{"owner"};
///         static constexpr Constant admin{"admin"};
///         static constexpr std::array known{owner, admin};
///     };
///
/// Equality and hashing (std::hash) go by `rawValue` alone; printing shows the raw value.
template <class Tag> struct OpenString : OpenStringBase {
    using Constant = OpenConstant<Tag>;

    std::string rawValue;

    OpenString() = default;
    explicit OpenString(std::string raw) : rawValue(std::move(raw)) {}
    explicit OpenString(std::string_view raw) : rawValue(raw) {}
    explicit OpenString(const char* raw) : rawValue(raw) {}

    const std::string& description() const noexcept { return rawValue; }

    /// True when `Tag::known` lists this value.
    bool isKnown() const {
        if constexpr (requires { Tag::known; }) {
            for (const auto& constant : Tag::known) {
                if (constant.rawValue == rawValue) {
                    return true;
                }
            }
        }
        return false;
    }

    friend bool operator==(const OpenString& a, const OpenString& b) { return a.rawValue == b.rawValue; }
    friend bool operator==(const OpenString& a, const Constant& b) { return a.rawValue == b.rawValue; }
    friend std::ostream& operator<<(std::ostream& out, const OpenString& value) {
        return out << value.rawValue;
    }
};

template <class T>
concept OpenStringType = std::is_base_of_v<OpenStringBase, T>;

} // namespace tandro::json

template <tandro::json::OpenStringType T> struct std::hash<T> {
    std::size_t operator()(const T& value) const noexcept { return std::hash<std::string>{}(value.rawValue); }
};
