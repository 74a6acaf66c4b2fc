#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The product record: texts by language, state, places of sale, kind, tax class, options with their values,
// variants with price and stock, photos and categories. Reading a product, creating, saving and adding or
// removing a photo all answer with it. Money is in minor units of the record's `currency`.

namespace tandro {

namespace product_record {

/// Text by language code ("en").
using Texts = std::map<std::string, std::string>;

struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    /// Hidden from customers.
    static constexpr Constant draft{"draft"};
    /// On sale.
    static constexpr Constant active{"active"};
    static constexpr Constant archived{"archived"};
    static constexpr std::array known{draft, active, archived};
};

struct SellsAt : json::OpenString<SellsAt> {
    using OpenString::OpenString;
    /// On the business website and at the counter.
    static constexpr Constant both{"both"};
    static constexpr Constant site{"site"};
    static constexpr Constant counter{"counter"};
    static constexpr std::array known{both, site, counter};
};

struct TypeValue : json::OpenString<TypeValue> {
    using OpenString::OpenString;
    static constexpr Constant physical{"physical"};
    static constexpr Constant service{"service"};
    static constexpr Constant digital{"digital"};
    static constexpr Constant ticket{"ticket"};
    static constexpr std::array known{physical, service, digital, ticket};
};

struct TaxClass : json::OpenString<TaxClass> {
    using OpenString::OpenString;
    static constexpr Constant standard{"standard"};
    static constexpr Constant reduced{"reduced"};
    static constexpr Constant exempt{"exempt"};
    static constexpr std::array known{standard, reduced, exempt};
};

struct Option {
    struct Value {
        /// What a variant's `optionValues` holds for this option.
        std::string id;
        Texts name;

        bool operator==(const Value&) const = default;
    };

    /// The key under which each variant names its value of this option.
    std::string id;
    Texts name;
    std::vector<Value> values;

    bool operator==(const Option&) const = default;
};

/// One sellable combination of option values. Absent optionals are written as null.
struct Variant {
    /// The `variantId` of a stock change.
    std::string id;
    /// Option id to value id; empty for a product without options.
    std::map<std::string, std::string> optionValues;
    json::Nullable<std::string> sku;
    std::int64_t price;
    json::Nullable<std::int64_t> compareAtPrice;
    json::Nullable<std::int64_t> weightG;
    bool trackStock;
    /// Stays on sale at a stock of 0.
    bool continueSelling;
    std::int64_t stock;
    std::int64_t held;
    json::Nullable<std::int64_t> available;
    json::Nullable<std::int64_t> lowStockAt;
    /// The `id` of the image that shows this variant.
    json::Nullable<std::string> imageId;

    bool operator==(const Variant&) const = default;
};

struct Image {
    std::string id;
    /// The photo's file name in the business website's media library.
    std::string mediaKey;
    Texts alt;
    json::Nullable<std::int64_t> width;
    json::Nullable<std::int64_t> height;

    bool operator==(const Image&) const = default;
};

/// The record's fields, shared by every answer that carries a product. `photoSiteId` is written as null when
/// absent, `soldLast30Days` left out.
template <class Self> struct Record {
    using Texts = product_record::Texts;
    using Status = product_record::Status;
    using SellsAt = product_record::SellsAt;
    using TypeValue = product_record::TypeValue;
    using TaxClass = product_record::TaxClass;
    using Option = product_record::Option;
    using Variant = product_record::Variant;
    using Image = product_record::Image;

    /// The `productId` of the product's endpoints.
    std::string id;
    /// Lowercase words joined by hyphens.
    std::string handle;
    Texts name;
    /// The description on the website.
    Texts summary;
    Status status;
    SellsAt sellsAt;
    TypeValue type;
    TaxClass taxClass;
    std::string currency;
    std::vector<Option> options;
    std::vector<Variant> variants;
    /// In display order; the first is the main photo on the website.
    std::vector<Image> images;
    std::vector<std::string> categoryIds;
    bool deleted;
    std::string updatedAt;
    /// The website whose media library holds the photos; without it photos can be neither shown nor added.
    json::Nullable<std::string> photoSiteId;
    std::optional<std::int64_t> soldLast30Days;

    bool operator==(const Record&) const = default;

    BOOST_DESCRIBE_CLASS(Record, (),
                         (id, handle, name, summary, status, sellsAt, type, taxClass, currency, options,
                          variants, images, categoryIds, deleted, updatedAt, photoSiteId, soldLast30Days),
                         (), ())
};

BOOST_DESCRIBE_STRUCT(Option::Value, (), (id, name))
BOOST_DESCRIBE_STRUCT(Option, (), (id, name, values))
BOOST_DESCRIBE_STRUCT(Variant, (),
                      (id, optionValues, sku, price, compareAtPrice, weightG, trackStock, continueSelling,
                       stock, held, available, lowStockAt, imageId))
BOOST_DESCRIBE_STRUCT(Image, (), (id, mediaKey, alt, width, height))

} // namespace product_record

struct ProductResponse : product_record::Record<ProductResponse> {
    bool operator==(const ProductResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ProductResponse, (product_record::Record<ProductResponse>), ())

} // namespace tandro
