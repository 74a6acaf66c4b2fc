/*
 * Applies the JSON codec macro to the four hours answers and the two bodies, each by its full
 * name.
 */
#include "api/wire/bookings/booking_hours.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::BookingHoursResponse)
TANDRO_JSON_CODEC(tandro::BookingMemberHoursResponse)
TANDRO_JSON_CODEC(tandro::BookingTimeOffResponse)
TANDRO_JSON_CODEC(tandro::BookingTimeOffDeleteResponse)
TANDRO_JSON_CODEC(tandro::BookingMemberHoursBody)
TANDRO_JSON_CODEC(tandro::BookingTimeOffBody)
