/*
 * Gives the credit preview's request and answer their JSON codecs.
 */
#include "api/wire/invoices/credit_preview.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CreditPreviewBody)
TANDRO_JSON_CODEC(tandro::CreditPreviewResponse)
