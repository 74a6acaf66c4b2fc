#pragma once

#include "api/wire/orders/product_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One page of the products list, with the currency of its prices, the business's languages and categories,
// and the website that holds the product photos.

namespace tandro {

struct ProductsQuery {
    /// "all" is a value of the query only; no product carries it.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant all{"all"};
        static constexpr Constant draft{"draft"};
        static constexpr Constant active{"active"};
        static constexpr Constant archived{"archived"};
        static constexpr std::array known{all, draft, active, archived};
    };

    // Every field is left out of the query when absent.
    std::optional<std::string> q;
    std::optional<Status> status;
    std::optional<std::string> categoryId;
    /// The previous page's `nextCursor`.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const ProductsQuery&) const = default;
};

/// `nextCursor`, `photoSiteId` and an item's `imageKey` and `stock` are written as null when absent;
/// `lowStockAt`, `total` and an item's `soldLast30Days` are left out.
struct ProductsResponse {
    /// A product in the list: a short form of the product record.
    struct Item {
        using Status = product_record::Status;
        using SellsAt = product_record::SellsAt;
        using TypeValue = product_record::TypeValue;

        std::string id;
        std::string handle;
        product_record::Texts name;
        Status status;
        SellsAt sellsAt;
        TypeValue type;
        /// A photo file name in the website's media library.
        json::Nullable<std::string> imageKey;
        std::int64_t priceMin;
        std::int64_t priceMax;
        /// How many variants (sizes).
        std::int64_t variants;
        /// Absent when the stock is not counted.
        json::Nullable<std::int64_t> stock;
        bool soldOut;
        std::string updatedAt;
        std::optional<std::int64_t> soldLast30Days;

        bool operator==(const Item&) const = default;
    };

    struct Category {
        std::string id;
        product_record::Texts name;

        bool operator==(const Category&) const = default;
    };

    std::vector<Item> items;
    /// Absent on the last page.
    json::Nullable<std::string> nextCursor;
    std::string currency;
    /// The language codes of the business's product texts.
    std::vector<std::string> languages;
    std::vector<Category> categories;
    json::Nullable<std::string> photoSiteId;
    std::optional<std::int64_t> lowStockAt;
    std::optional<std::int64_t> total;

    bool operator==(const ProductsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ProductsQuery, (), (q, status, categoryId, cursor, limit))
BOOST_DESCRIBE_STRUCT(ProductsResponse::Item, (),
                      (id, handle, name, status, sellsAt, type, imageKey, priceMin, priceMax, variants, stock,
                       soldOut, updatedAt, soldLast30Days))
BOOST_DESCRIBE_STRUCT(ProductsResponse::Category, (), (id, name))
BOOST_DESCRIBE_STRUCT(ProductsResponse, (),
                      (items, nextCursor, currency, languages, categories, photoSiteId, lowStockAt, total))

} // namespace tandro
