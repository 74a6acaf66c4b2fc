/*
 * Applies the JSON codec macro to the door query, bodies and answers; the shared door::Summary and
 * door::Ticket occur only inside the answers.
 */
#include "api/wire/bookings/door_check_in.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::DoorEventsResponse)
TANDRO_JSON_CODEC(tandro::DoorTicketsQuery)
TANDRO_JSON_CODEC(tandro::DoorTicketsResponse)
TANDRO_JSON_CODEC(tandro::DoorCheckInBody)
TANDRO_JSON_CODEC(tandro::DoorCheckInOrderBody)
TANDRO_JSON_CODEC(tandro::DoorUndoBody)
TANDRO_JSON_CODEC(tandro::DoorCheckInResponse)
TANDRO_JSON_CODEC(tandro::DoorCheckInOrderResponse)
TANDRO_JSON_CODEC(tandro::DoorUndoResponse)
