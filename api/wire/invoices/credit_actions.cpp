/*
 * Gives the bodies and answers for crediting or cancelling an invoice their JSON codecs.
 */
#include "api/wire/invoices/credit_actions.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CreditNoteCreateBody)
TANDRO_JSON_CODEC(tandro::CreditNoteCreateResponse)
TANDRO_JSON_CODEC(tandro::InvoiceCancelBody)
TANDRO_JSON_CODEC(tandro::InvoiceCancelResponse)
