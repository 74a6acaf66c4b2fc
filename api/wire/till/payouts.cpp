/*
 * Applies the JSON codec macro to the payouts answer; its nested types get no line here.
 */
#include "api/wire/till/payouts.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PayoutsResponse)
