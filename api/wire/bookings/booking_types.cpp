#include "api/wire/bookings/booking_types.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::BookingTypesResponse)
TANDRO_JSON_CODEC(tandro::BookingTypeResponse)
TANDRO_JSON_CODEC(tandro::BookingTypeCreateResponse)
TANDRO_JSON_CODEC(tandro::BookingTypeSaveResponse)
TANDRO_JSON_CODEC(tandro::BookingTypeCreateBody)
TANDRO_JSON_CODEC(tandro::BookingTypeSaveBody)
// The record on its own: a save body is made from its JSON.
TANDRO_JSON_CODEC(tandro::booking_type::Record)
