/*
 * Sets up the JSON codec for the order shipping answer, naming only its outermost record.
 */
#include "api/wire/orders/order_shipping.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::OrderShippingResponse)
