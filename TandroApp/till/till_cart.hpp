#pragma once

// The sale being built at the till: the catalog as the till shows it and the lines of the cart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// Whether the sale is a keypad amount or a cart of items.
enum class BuildMode { keypad, items };

std::string_view rawValue(BuildMode mode);

/// A catalog product, named in the shown language.
struct TillProduct {
    struct Variant {
        /// The key of cart lines.
        std::string id;
        std::optional<std::string> name;
        /// Minor units.
        std::int64_t price;

        bool operator==(const Variant&) const = default;
    };

    std::string id;
    std::string name;
    std::vector<std::string> categoryIds;
    std::vector<Variant> variants;

    bool operator==(const TillProduct&) const = default;

    /// The lowest variant price; 0 without variants.
    std::int64_t fromPrice() const;
};

/// One line of the cart; at most one per variant.
struct CartLine {
    std::string variantId;
    std::string name;
    /// Minor units.
    std::int64_t unitPrice;
    std::int64_t qty;

    bool operator==(const CartLine&) const = default;

    const std::string& id() const { return variantId; }
    /// unitPrice × qty; none when that does not fit 64 bits.
    std::optional<std::int64_t> total() const;
};

} // namespace tandro
