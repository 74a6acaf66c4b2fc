/*
 * Applies the JSON codec macro to the payment body and answer.
 */
#include "api/wire/invoices/record_payment.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::RecordPaymentBody)
TANDRO_JSON_CODEC(tandro::RecordPaymentResponse)
