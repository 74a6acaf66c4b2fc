#pragma once

#include "base/json/json.hpp"

#include <map>
#include <string>
#include <vector>

// The business's product categories: listing them and creating one. Names are texts by language code.

namespace tandro {

struct ProductCategoriesResponse {
    struct Item {
        /// As a product lists it in `categoryIds`.
        std::string id;
        std::map<std::string, std::string> name;
        bool hidden;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;

    bool operator==(const ProductCategoriesResponse&) const = default;
};

struct ProductCategoryCreateBody {
    std::map<std::string, std::string> name;

    bool operator==(const ProductCategoryCreateBody&) const = default;
};

/// The category as created: the fields of a listed category.
struct ProductCategoryCreateResponse {
    std::string id;
    std::map<std::string, std::string> name;
    bool hidden;

    bool operator==(const ProductCategoryCreateResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ProductCategoriesResponse::Item, (), (id, name, hidden))
BOOST_DESCRIBE_STRUCT(ProductCategoriesResponse, (), (items))
BOOST_DESCRIBE_STRUCT(ProductCategoryCreateBody, (), (name))
BOOST_DESCRIBE_STRUCT(ProductCategoryCreateResponse, (), (id, name, hidden))

} // namespace tandro
