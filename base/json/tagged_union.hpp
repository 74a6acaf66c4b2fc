#pragma once

#include "base/json/union_base.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace tandro::json {

/// A string literal usable as a template argument (`Case<"text_end", TextEnd>`).
template <std::size_t N> struct FixedString {
    char chars[N]{};
    constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, chars); }
    constexpr operator std::string_view() const { return {chars, N - 1}; }
};

/// One case of a tagged union: the tag and the payload record that holds it.
template <FixedString Tag, class Payload> struct Case {
    using payload = Payload;
    static constexpr std::string_view tag = Tag;
};

struct TaggedUnionBase {};

/// A polymorphic JSON object whose case is named by the string under `Key`. It is a
/// `std::variant<Payload..., Unknown>` (visit it, or use `is<>`/`as<>`). Reading: a tag equal (exactly) to a
/// case's tag reads the whole object as that payload, and a bad payload fails the whole value; a non-object
/// (null included), a missing or non-string tag, or an unknown tag gives `Unknown` holding the whole value.
/// Every payload repeats the tag in an ordinary required string field named after the key.
template <FixedString Key, class... Cases>
struct TaggedUnion : UnionBase<typename Cases::payload...>, TaggedUnionBase {
    using CaseList = std::tuple<Cases...>;
    static constexpr std::string_view discriminator = Key;

    using UnionBase<typename Cases::payload...>::UnionBase;
    using UnionBase<typename Cases::payload...>::operator=;
};

template <class T>
concept TaggedUnionType = std::is_base_of_v<TaggedUnionBase, T>;

} // namespace tandro::json
