/*
 * Applies the JSON codec macro to the queries, bodies and answers declared directly in namespace
 * tandro. The types of tandro::booking have no line of their own; they take part as bases or
 * members of the listed ones.
 */
#include "api/wire/bookings/bookings.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::BookingsQuery)
TANDRO_JSON_CODEC(tandro::BookingsResponse)
TANDRO_JSON_CODEC(tandro::BookingResponse)
TANDRO_JSON_CODEC(tandro::BookingCreateResponse)
TANDRO_JSON_CODEC(tandro::BookingCancelResponse)
TANDRO_JSON_CODEC(tandro::BookingRescheduleResponse)
TANDRO_JSON_CODEC(tandro::BookingApproveResponse)
TANDRO_JSON_CODEC(tandro::BookingDeclineResponse)
TANDRO_JSON_CODEC(tandro::BookingCreateBody)
TANDRO_JSON_CODEC(tandro::BookingCancelBody)
TANDRO_JSON_CODEC(tandro::BookingApproveBody)
TANDRO_JSON_CODEC(tandro::BookingDeclineBody)
TANDRO_JSON_CODEC(tandro::BookingRescheduleBody)
TANDRO_JSON_CODEC(tandro::BookingSlotsQuery)
TANDRO_JSON_CODEC(tandro::BookingSlotsResponse)
