/*
 * Applies the JSON codec macro to the preview body and answer.
 */
#include "api/wire/invoices/invoice_preview.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InvoicePreviewBody)
TANDRO_JSON_CODEC(tandro::InvoicePreviewResponse)
