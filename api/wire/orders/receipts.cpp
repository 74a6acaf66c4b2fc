/*
 * Sets up JSON coding for the channel-tagged receipt request and its answer.
 */
#include "api/wire/orders/receipts.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ReceiptBody)
TANDRO_JSON_CODEC(tandro::ReceiptResponse)
