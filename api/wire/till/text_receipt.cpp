/*
 * Applies the JSON codec macro to the text-receipt request and its answer.
 */
#include "api/wire/till/text_receipt.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TextReceiptBody)
TANDRO_JSON_CODEC(tandro::TextReceiptResponse)
