/*
 * Applies the JSON codec macro to the payment-link query and answer, which keeps codec.hpp out of
 * the header.
 */
#include "api/wire/till/payment_links.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PaymentLinksQuery)
TANDRO_JSON_CODEC(tandro::PaymentLinksResponse)
