/*
 * Sets up JSON coding for the product list's query and page.
 */
#include "api/wire/orders/products.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ProductsQuery)
TANDRO_JSON_CODEC(tandro::ProductsResponse)
