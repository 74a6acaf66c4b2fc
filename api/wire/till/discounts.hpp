#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The business's discount codes: the list, creating one and saving one. Records write an absent optional as
// null; bodies leave it out.

namespace tandro {

namespace discount {

/// What the discount gives.
struct Kind : json::OpenString<Kind> {
    using OpenString::OpenString;
    static constexpr Constant percent{"percent"};
    static constexpr Constant amount{"amount"};
    static constexpr Constant freeDelivery{"free_delivery"};
    static constexpr std::array known{percent, amount, freeDelivery};
};

// The part of the catalog a discount covers; each payload keeps the "kind" it was read with.
struct All {
    std::string kind;

    bool operator==(const All&) const = default;
};
struct Products {
    std::string kind;
    std::vector<std::string> ids;

    bool operator==(const Products&) const = default;
};
struct Categories {
    std::string kind;
    std::vector<std::string> ids;

    bool operator==(const Categories&) const = default;
};

BOOST_DESCRIBE_STRUCT(All, (), (kind))
BOOST_DESCRIBE_STRUCT(Products, (), (kind, ids))
BOOST_DESCRIBE_STRUCT(Categories, (), (kind, ids))

struct AppliesTo : json::TaggedUnion<"kind", json::Case<"all", All>, json::Case<"products", Products>,
                                     json::Case<"categories", Categories>> {
    using TaggedUnion::TaggedUnion;
    using All = discount::All;
    using Products = discount::Products;
    using Categories = discount::Categories;
};

/// One discount. A null `appliesTo` is kept as an unknown scope.
struct Record {
    using Kind = discount::Kind;
    using AppliesTo = discount::AppliesTo;

    std::string id;
    std::string code;
    Kind kind;
    std::int64_t value;
    /// Money, minor units.
    json::Nullable<std::int64_t> minSubtotal;
    AppliesTo appliesTo;
    json::Nullable<std::int64_t> usageLimit;
    json::Nullable<std::int64_t> perCustomerLimit;
    std::int64_t usedCount;
    json::Nullable<std::string> startsAt;
    json::Nullable<std::string> endsAt;
    bool active;
    std::string createdAt;

    bool operator==(const Record&) const = default;
};

/// A create or save: `code` and `kind` are required, everything else is left out when absent.
struct Body {
    using Kind = discount::Kind;
    using AppliesTo = discount::AppliesTo;

    std::string code;
    Kind kind;
    std::optional<std::int64_t> value;
    std::optional<std::int64_t> minSubtotal;
    std::optional<AppliesTo> appliesTo;
    std::optional<std::int64_t> usageLimit;
    std::optional<std::int64_t> perCustomerLimit;
    std::optional<std::string> startsAt;
    std::optional<std::string> endsAt;
    std::optional<bool> active;

    bool operator==(const Body&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, code, kind, value, minSubtotal, appliesTo, usageLimit, perCustomerLimit, usedCount,
                       startsAt, endsAt, active, createdAt))
BOOST_DESCRIBE_STRUCT(Body, (),
                      (code, kind, value, minSubtotal, appliesTo, usageLimit, perCustomerLimit, startsAt,
                       endsAt, active))

} // namespace discount

struct DiscountsResponse {
    using Item = discount::Record;

    std::vector<Item> items;
    /// The currency of every item's money.
    std::string currency;

    bool operator==(const DiscountsResponse&) const = default;
};

struct DiscountCreateResponse : discount::Record {
    bool operator==(const DiscountCreateResponse&) const = default;
};
struct DiscountSaveResponse : discount::Record {
    bool operator==(const DiscountSaveResponse&) const = default;
};
struct DiscountCreateBody : discount::Body {
    bool operator==(const DiscountCreateBody&) const = default;
};
struct DiscountSaveBody : discount::Body {
    bool operator==(const DiscountSaveBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(DiscountsResponse, (), (items, currency))
BOOST_DESCRIBE_STRUCT(DiscountCreateResponse, (discount::Record), ())
BOOST_DESCRIBE_STRUCT(DiscountSaveResponse, (discount::Record), ())
BOOST_DESCRIBE_STRUCT(DiscountCreateBody, (discount::Body), ())
BOOST_DESCRIBE_STRUCT(DiscountSaveBody, (discount::Body), ())

} // namespace tandro
