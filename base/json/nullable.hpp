#pragma once

#include <concepts>
#include <optional>
#include <utility>

namespace tandro::json {

/// An optional field that is written as null when absent (a plain `std::optional` field is left out).
/// Both read alike: a missing key or null gives an absent value. In arrays, a null element keeps its place.
template <class T> class Nullable : public std::optional<T> {
public:
    using std::optional<T>::optional;
    using std::optional<T>::operator=;
    Nullable() = default;
    Nullable(const std::optional<T>& other) : std::optional<T>(other) {}
    Nullable(std::optional<T>&& other) : std::optional<T>(std::move(other)) {}

    // Spelled out so that comparing two Nullables never picks optional's compare-with-a-value overload.
    friend bool operator==(const Nullable& a, const Nullable& b) {
        return static_cast<const std::optional<T>&>(a) == static_cast<const std::optional<T>&>(b);
    }

    // Anything else (an optional, std::nullopt, a value) compares as with the optional. Taking the Nullable
    // as it is makes this a closer match than optional's own overloads, which need it seen as an optional
    // first, so no compiler finds two equally good. Self is deduced rather than fixed so that an optional is
    // never turned into a Nullable to try this, which would make the check below depend on itself.
    template <class Self, class U>
    requires std::same_as<Self, Nullable> && requires(const std::optional<T>& o, const U& u) {
        { o == u } -> std::convertible_to<bool>;
    }
    friend bool operator==(const Self& a, const U& b) { return static_cast<const std::optional<T>&>(a) == b; }
};

} // namespace tandro::json
