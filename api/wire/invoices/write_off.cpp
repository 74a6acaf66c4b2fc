/*
 * Applies the JSON codec macro to the bodies and answers for write-off, its undo and late-charge
 * waiving.
 */
#include "api/wire/invoices/write_off.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InvoiceWriteOffBody)
TANDRO_JSON_CODEC(tandro::InvoiceWriteOffResponse)
TANDRO_JSON_CODEC(tandro::InvoiceWriteOffUndoBody)
TANDRO_JSON_CODEC(tandro::InvoiceWriteOffUndoResponse)
TANDRO_JSON_CODEC(tandro::InvoiceWaiveLateBody)
TANDRO_JSON_CODEC(tandro::InvoiceWaiveLateResponse)
