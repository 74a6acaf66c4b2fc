/*
 * Sets up JSON codecs for the orders query, the list page and the full record.
 */
#include "api/wire/orders/orders.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::OrdersQuery)
TANDRO_JSON_CODEC(tandro::OrdersResponse)
TANDRO_JSON_CODEC(tandro::OrderResponse)
