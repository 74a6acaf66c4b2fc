/*
 * Applies the JSON codec macro to the events query, the four answers and the two bodies.
 */
#include "api/wire/bookings/events.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::EventsQuery)
TANDRO_JSON_CODEC(tandro::EventsResponse)
TANDRO_JSON_CODEC(tandro::EventResponse)
TANDRO_JSON_CODEC(tandro::EventCreateResponse)
TANDRO_JSON_CODEC(tandro::EventSaveResponse)
TANDRO_JSON_CODEC(tandro::EventCreateBody)
TANDRO_JSON_CODEC(tandro::EventSaveBody)
