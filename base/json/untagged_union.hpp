#pragma once

#include "base/json/union_base.hpp"

#include <type_traits>
#include <variant>

namespace tandro::json {

struct UntaggedUnionBase {};

/// A JSON value that takes one of a few shapes without a tag: a `std::variant<Variants..., Unknown>`.
/// Reading tries the variants in the try order (the declared order unless the derived type has
/// `static constexpr std::array<std::size_t, N> tryOrder{...}` of variant indexes), drops the failures, and
/// falls back to `Unknown` holding the whole value, so it never fails. Writing writes the held variant.
template <class... Variants> struct UntaggedUnion : UnionBase<Variants...>, UntaggedUnionBase {
    using UnionBase<Variants...>::UnionBase;
    using UnionBase<Variants...>::operator=;
};

template <class T>
concept UntaggedUnionType = std::is_base_of_v<UntaggedUnionBase, T>;

} // namespace tandro::json
