/*
 * Applies the JSON codec macro to both record-shaped answers.
 */
#include "api/wire/invoices/invoice_record.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InvoiceResponse)
TANDRO_JSON_CODEC(tandro::InvoiceCreateResponse)
