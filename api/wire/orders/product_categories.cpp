/*
 * Sets up JSON codecs for the category list and for creating a category.
 */
#include "api/wire/orders/product_categories.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ProductCategoriesResponse)
TANDRO_JSON_CODEC(tandro::ProductCategoryCreateBody)
TANDRO_JSON_CODEC(tandro::ProductCategoryCreateResponse)
