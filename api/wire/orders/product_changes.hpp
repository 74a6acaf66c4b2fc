#pragma once

#include "api/wire/orders/product_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Changing products: creating and saving one (the product as it should be), changing stock by relative
// amounts, and adding or removing a photo. Every answer but the stock change is the product record.

namespace tandro {

namespace product_body {

/// Two known values here, against four in the product record; "digital" and "ticket" stay valid text.
struct TypeValue : json::OpenString<TypeValue> {
    using OpenString::OpenString;
    static constexpr Constant physical{"physical"};
    static constexpr Constant service{"service"};
    static constexpr std::array known{physical, service};
};

/// The product record's option; the ids are optional here.
struct Option {
    struct Value {
        std::optional<std::string> id;
        product_record::Texts name;

        bool operator==(const Value&) const = default;
    };

    std::optional<std::string> id;
    product_record::Texts name;
    std::vector<Value> values;

    bool operator==(const Option&) const = default;
};

struct Variant {
    std::optional<std::string> id;
    /// Option id to value id, as in the product record.
    std::map<std::string, std::string> optionValues;
    std::optional<std::string> sku;
    std::int64_t price;
    std::optional<std::int64_t> compareAtPrice;
    std::optional<std::int64_t> weightG;
    std::optional<bool> trackStock;
    std::optional<std::int64_t> stock;
    /// The stock as the sender loaded it, beside a new `stock`.
    std::optional<std::int64_t> stockWas;
    std::optional<bool> continueSelling;
    std::optional<std::int64_t> lowStockAt;
    std::optional<std::string> imageId;

    bool operator==(const Variant&) const = default;
};

struct Image {
    std::optional<std::string> id;
    std::string mediaKey;
    std::optional<product_record::Texts> alt;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    bool operator==(const Image&) const = default;
};

/// The product as it should be; every absent optional is left out, here and in the nested records.
template <class Self> struct Body {
    using TypeValue = product_body::TypeValue;
    using Status = product_record::Status;
    using SellsAt = product_record::SellsAt;
    using Option = product_body::Option;
    using Variant = product_body::Variant;
    using Image = product_body::Image;

    std::optional<TypeValue> type;
    std::optional<Status> status;
    std::optional<SellsAt> sellsAt;
    product_record::Texts name;
    std::optional<product_record::Texts> summary;
    std::vector<Option> options;
    std::vector<Variant> variants;
    /// In display order; the first is the main photo.
    std::vector<Image> images;
    std::vector<std::string> categoryIds;

    bool operator==(const Body&) const = default;

    BOOST_DESCRIBE_CLASS(Body, (),
                         (type, status, sellsAt, name, summary, options, variants, images, categoryIds), (),
                         ())
};

BOOST_DESCRIBE_STRUCT(Option::Value, (), (id, name))
BOOST_DESCRIBE_STRUCT(Option, (), (id, name, values))
BOOST_DESCRIBE_STRUCT(Variant, (),
                      (id, optionValues, sku, price, compareAtPrice, weightG, trackStock, stock, stockWas,
                       continueSelling, lowStockAt, imageId))
BOOST_DESCRIBE_STRUCT(Image, (), (id, mediaKey, alt, width, height))

} // namespace product_body

struct ProductCreateBody : product_body::Body<ProductCreateBody> {
    bool operator==(const ProductCreateBody&) const = default;
};

struct ProductCreateResponse : product_record::Record<ProductCreateResponse> {
    bool operator==(const ProductCreateResponse&) const = default;
};

struct ProductSaveBody : product_body::Body<ProductSaveBody> {
    bool operator==(const ProductSaveBody&) const = default;
};

struct ProductSaveResponse : product_record::Record<ProductSaveResponse> {
    bool operator==(const ProductSaveResponse&) const = default;
};

/// Relative stock changes with one reason for all of them.
struct ProductStockBody {
    struct Change {
        /// The product record's variant `id`.
        std::string variantId;
        /// Units added (positive) or taken away (negative).
        std::int64_t delta;

        bool operator==(const Change&) const = default;
    };
    struct Reason : json::OpenString<Reason> {
        using OpenString::OpenString;
        static constexpr Constant delivery{"delivery"};
        static constexpr Constant count{"count"};
        static constexpr Constant damaged{"damaged"};
        static constexpr Constant other{"other"};
        static constexpr std::array known{delivery, count, damaged, other};
    };

    std::vector<Change> changes;
    /// Left out when absent.
    std::optional<Reason> reason;

    bool operator==(const ProductStockBody&) const = default;
};

struct ProductStockResponse {
    struct Variant {
        std::string id;
        std::string name;
        std::int64_t stock;
        std::int64_t held;
        bool tracked;

        bool operator==(const Variant&) const = default;
    };

    std::int64_t changed;
    /// The product's variants after the change.
    std::vector<Variant> variants;

    bool operator==(const ProductStockResponse&) const = default;
};

/// The photo file itself is already in the website's media library; every field is left out when absent.
struct ProductPhotoAddBody {
    std::optional<product_record::Texts> alt;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    bool operator==(const ProductPhotoAddBody&) const = default;
};

struct ProductPhotoAddResponse : product_record::Record<ProductPhotoAddResponse> {
    bool operator==(const ProductPhotoAddResponse&) const = default;
};

struct ProductPhotoRemoveResponse : product_record::Record<ProductPhotoRemoveResponse> {
    bool operator==(const ProductPhotoRemoveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ProductCreateBody, (product_body::Body<ProductCreateBody>), ())
BOOST_DESCRIBE_STRUCT(ProductCreateResponse, (product_record::Record<ProductCreateResponse>), ())
BOOST_DESCRIBE_STRUCT(ProductSaveBody, (product_body::Body<ProductSaveBody>), ())
BOOST_DESCRIBE_STRUCT(ProductSaveResponse, (product_record::Record<ProductSaveResponse>), ())
BOOST_DESCRIBE_STRUCT(ProductStockBody::Change, (), (variantId, delta))
BOOST_DESCRIBE_STRUCT(ProductStockBody, (), (changes, reason))
BOOST_DESCRIBE_STRUCT(ProductStockResponse::Variant, (), (id, name, stock, held, tracked))
BOOST_DESCRIBE_STRUCT(ProductStockResponse, (), (changed, variants))
BOOST_DESCRIBE_STRUCT(ProductPhotoAddBody, (), (alt, width, height))
BOOST_DESCRIBE_STRUCT(ProductPhotoAddResponse, (product_record::Record<ProductPhotoAddResponse>), ())
BOOST_DESCRIBE_STRUCT(ProductPhotoRemoveResponse, (product_record::Record<ProductPhotoRemoveResponse>), ())

} // namespace tandro
