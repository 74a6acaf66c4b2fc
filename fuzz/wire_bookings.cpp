// Bookings wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/bookings/booking_hours.hpp"
#include "api/wire/bookings/booking_types.hpp"
#include "api/wire/bookings/bookings.hpp"
#include "api/wire/bookings/door_check_in.hpp"
#include "api/wire/bookings/events.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_bookings) {
    fuzz::wireTypes<BookingsResponse, BookingResponse, BookingHoursResponse, BookingTypesResponse,
                    DoorTicketsResponse, DoorCheckInResponse, EventResponse, EventCreateBody>(input);
}
