#pragma once

#include "base/json/unknown.hpp"

#include <type_traits>
#include <variant>

namespace tandro::json {

struct UntaggedUnionBase {};

/// A JSON value that takes one of a few shapes without a tag: a `std::variant<Variants..., Unknown>`.
/// Reading tries the variants in the try order (the declared order unless the derived type has
/// `static constexpr std::array<std::size_t, N> tryOrder{...}` of variant indexes), drops the failures, and
/// falls back to `Unknown` holding the whole value, so it never fails. Writing writes the held variant.
template <class... Variants> struct UntaggedUnion : std::variant<Variants..., Unknown>, UntaggedUnionBase {
    using Variant = std::variant<Variants..., Unknown>;

    using Variant::Variant;
    using Variant::operator=;

    const Variant& variant() const noexcept { return *this; }
    Variant& variant() noexcept { return *this; }

    template <class T> bool is() const noexcept { return std::holds_alternative<T>(variant()); }
    template <class T> const T* as() const noexcept { return std::get_if<T>(&variant()); }
    bool isUnknown() const noexcept { return is<Unknown>(); }
    const Value* unknown() const noexcept {
        const Unknown* held = as<Unknown>();
        return held ? &held->value : nullptr;
    }
};

template <class T>
concept UntaggedUnionType = std::is_base_of_v<UntaggedUnionBase, T>;

} // namespace tandro::json
