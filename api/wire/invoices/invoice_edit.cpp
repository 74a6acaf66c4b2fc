/*
 * Gives the invoice create body, update body and update answer their JSON codecs.
 */
#include "api/wire/invoices/invoice_edit.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InvoiceCreateBody)
TANDRO_JSON_CODEC(tandro::InvoiceUpdateBody)
TANDRO_JSON_CODEC(tandro::InvoiceUpdateResponse)
