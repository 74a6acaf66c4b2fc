#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The till's catalog: the full catalog, or a short answer when it has not changed since a version the caller
// holds. Prices are minor units of the answer's currency; names are maps from language code to text.

namespace tandro {

struct CatalogQuery {
    /// The catalog version already held.
    std::optional<std::string> since;

    bool operator==(const CatalogQuery&) const = default;
};

namespace catalog {

using Names = std::map<std::string, std::string>;

/// The short answer.
struct Variant1 {
    std::string version;
    bool unchanged;

    bool operator==(const Variant1&) const = default;
};

/// The full catalog. Absent optionals are written as null.
struct Variant2 {
    struct Category {
        std::string id;
        Names name;

        bool operator==(const Category&) const = default;
    };
    struct Product {
        struct TypeValue : json::OpenString<TypeValue> {
            using OpenString::OpenString;
            static constexpr Constant physical{"physical"};
            static constexpr Constant service{"service"};
            static constexpr Constant digital{"digital"};
            static constexpr Constant ticket{"ticket"};
            static constexpr std::array known{physical, service, digital, ticket};
        };
        struct Variant {
            std::string id;
            json::Nullable<Names> name;
            json::Nullable<std::string> sku;
            std::int64_t price;
            json::Nullable<std::int64_t> available;

            bool operator==(const Variant&) const = default;
        };

        std::string id;
        Names name;
        TypeValue type;
        json::Nullable<std::string> imageKey;
        std::vector<std::string> categoryIds;
        std::int64_t position;
        std::vector<Variant> variants;

        bool operator==(const Product&) const = default;
    };

    std::string version;
    bool unchanged;
    std::string currency;
    std::vector<std::string> languages;
    std::vector<Category> categories;
    std::vector<Product> products;
    std::vector<std::int64_t> quickAmounts;

    bool operator==(const Variant2&) const = default;
};

BOOST_DESCRIBE_STRUCT(Variant1, (), (version, unchanged))
BOOST_DESCRIBE_STRUCT(Variant2::Category, (), (id, name))
BOOST_DESCRIBE_STRUCT(Variant2::Product::Variant, (), (id, name, sku, price, available))
BOOST_DESCRIBE_STRUCT(Variant2::Product, (), (id, name, type, imageKey, categoryIds, position, variants))
BOOST_DESCRIBE_STRUCT(Variant2, (),
                      (version, unchanged, currency, languages, categories, products, quickAmounts))

} // namespace catalog

/// The full catalog is tried first, so a full answer with a broken product reads as the short one.
struct CatalogResponse : json::UntaggedUnion<catalog::Variant1, catalog::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = catalog::Variant1;
    using Variant2 = catalog::Variant2;
    static constexpr std::array<std::size_t, 2> tryOrder{1, 0};
};

BOOST_DESCRIBE_STRUCT(CatalogQuery, (), (since))

} // namespace tandro
