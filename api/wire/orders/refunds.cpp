/*
 * Sets up JSON coding for the plain refund and both in-person calls, a body and response each.
 */
#include "api/wire/orders/refunds.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::RefundBody)
TANDRO_JSON_CODEC(tandro::RefundResponse)
TANDRO_JSON_CODEC(tandro::RefundInPersonBody)
TANDRO_JSON_CODEC(tandro::RefundInPersonResponse)
TANDRO_JSON_CODEC(tandro::RefundInPersonFinishBody)
TANDRO_JSON_CODEC(tandro::RefundInPersonFinishResponse)
