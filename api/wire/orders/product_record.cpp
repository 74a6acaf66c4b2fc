/*
 * Sets up JSON coding for the product record answer.
 */
#include "api/wire/orders/product_record.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ProductResponse)
