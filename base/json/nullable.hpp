#pragma once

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
};

} // namespace tandro::json
