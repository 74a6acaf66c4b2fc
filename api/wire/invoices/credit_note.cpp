/*
 * Gives the credit note record, its resend types and the per-invoice list their JSON codecs.
 */
#include "api/wire/invoices/credit_note.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CreditNoteResponse)
TANDRO_JSON_CODEC(tandro::CreditNoteSendBody)
TANDRO_JSON_CODEC(tandro::CreditNoteSendResponse)
TANDRO_JSON_CODEC(tandro::InvoiceCreditNotesResponse)
