#pragma once

#include "base/json/unknown.hpp"

#include <variant>

namespace tandro::json {

/// What tagged and untagged unions share: a `std::variant<Alternatives..., Unknown>` with a few readers.
template <class... Alternatives> struct UnionBase : std::variant<Alternatives..., Unknown> {
    using Variant = std::variant<Alternatives..., Unknown>;

    using Variant::Variant;
    using Variant::operator=;

    const Variant& variant() const noexcept { return *this; }
    Variant& variant() noexcept { return *this; }

    template <class T> bool is() const noexcept { return std::holds_alternative<T>(variant()); }
    template <class T> const T* as() const noexcept { return std::get_if<T>(&variant()); }
    bool isUnknown() const noexcept { return is<Unknown>(); }
    /// The held JSON of the `Unknown` case, else null.
    const Value* unknown() const noexcept {
        const Unknown* held = as<Unknown>();
        return held ? &held->value : nullptr;
    }
};

} // namespace tandro::json
