/*
 * Sets up JSON codecs for the fulfilment body, told apart by "action", and its answer.
 */
#include "api/wire/orders/fulfilment.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::OrderFulfilBody)
TANDRO_JSON_CODEC(tandro::OrderFulfilResponse)
