/*
 * Requests JSON codecs for the discount list and for the create and save bodies and answers.
 */
#include "api/wire/till/discounts.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::DiscountsResponse)
TANDRO_JSON_CODEC(tandro::DiscountCreateBody)
TANDRO_JSON_CODEC(tandro::DiscountCreateResponse)
TANDRO_JSON_CODEC(tandro::DiscountSaveBody)
TANDRO_JSON_CODEC(tandro::DiscountSaveResponse)
