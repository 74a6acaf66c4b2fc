#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The bookings of a business: the paged list, one booking in full, the five actions on a booking and the free
// start times. Times stay text here; nothing in these types parses them.

namespace tandro {

namespace booking {

/// Whether a booking stands or was cancelled.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant confirmed{"confirmed"};
    static constexpr Constant cancelled{"cancelled"};
    static constexpr std::array known{confirmed, cancelled};
};

/// Whether the person came; none until it is recorded.
struct Attendance : json::OpenString<Attendance> {
    using OpenString::OpenString;
    static constexpr Constant kept{"kept"};
    static constexpr Constant noShow{"no_show"};
    static constexpr std::array known{kept, noShow};
};

/// The kind of place a booking (or a booking type) takes place in.
struct Location : json::OpenString<Location> {
    using OpenString::OpenString;
    static constexpr Constant video{"video"};
    static constexpr Constant phone{"phone"};
    static constexpr Constant inPerson{"in_person"};
    static constexpr std::array known{video, phone, inPerson};
};

struct CancelledBy : json::OpenString<CancelledBy> {
    using OpenString::OpenString;
    static constexpr Constant booker{"booker"};
    static constexpr Constant staff{"staff"};
    static constexpr std::array known{booker, staff};
};

/// The booking type booked, or the team member who takes the booking.
struct Named {
    std::string id;
    std::string name;

    bool operator==(const Named&) const = default;
};

/// One booking in full: the answer of the booking read and of each action on a booking. Absent optionals are
/// written as null.
struct Record {
    using Status = booking::Status;
    using TypeValue = Named;
    using Host = Named;
    using Attendance = booking::Attendance;
    using Location = booking::Location;
    using CancelledBy = booking::CancelledBy;

    std::string id;
    Status status;
    std::string startsAt;
    std::string endsAt;
    std::string name;
    std::string email;
    TypeValue type;
    Host host;
    json::Nullable<Attendance> attendance;
    json::Nullable<std::string> customerId;
    std::string customerTimeZone;
    std::string timeZone;
    /// One answer per question of the booking type.
    std::map<std::string, std::string> answers;
    std::vector<std::string> guests;
    Location location;
    json::Nullable<std::string> locationDetail;
    json::Nullable<std::string> meetUrl;
    /// Minor units of the business's currency.
    json::Nullable<std::int64_t> priceCents;
    json::Nullable<CancelledBy> cancelledBy;
    json::Nullable<std::string> cancelReason;
    std::string createdAt;

    bool operator==(const Record&) const = default;
};

/// A body that carries at most a reason; without one it is {}.
struct ReasonBody {
    std::optional<std::string> reason;

    bool operator==(const ReasonBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(Named, (), (id, name))
BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, status, startsAt, endsAt, name, email, type, host, attendance, customerId,
                       customerTimeZone, timeZone, answers, guests, location, locationDetail, meetUrl,
                       priceCents, cancelledBy, cancelReason, createdAt))
BOOST_DESCRIBE_STRUCT(ReasonBody, (), (reason))

} // namespace booking

/// One page of bookings. Every field is left out when absent.
struct BookingsQuery {
    struct View : json::OpenString<View> {
        using OpenString::OpenString;
        static constexpr Constant upcoming{"upcoming"};
        static constexpr Constant past{"past"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{upcoming, past, cancelled};
    };

    std::optional<View> view;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> hostId;
    /// The previous page's `nextCursor`, opaque.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const BookingsQuery&) const = default;
};

struct BookingsResponse {
    /// A booking as the list gives it: the first ten keys of the full record.
    struct Item {
        using Status = booking::Status;
        using TypeValue = booking::Named;
        using Host = booking::Named;
        using Attendance = booking::Attendance;

        std::string id;
        Status status;
        std::string startsAt;
        std::string endsAt;
        std::string name;
        std::string email;
        TypeValue type;
        Host host;
        json::Nullable<Attendance> attendance;
        json::Nullable<std::string> customerId;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;
    /// None on the last page; written as null.
    json::Nullable<std::string> nextCursor;
    std::string timeZone;

    bool operator==(const BookingsResponse&) const = default;
};

// The booking record and its copies: distinct types with one shape, so the JSON of one reads as any other.
struct BookingResponse : booking::Record {
    bool operator==(const BookingResponse&) const = default;
};
struct BookingCreateResponse : booking::Record {
    bool operator==(const BookingCreateResponse&) const = default;
};
struct BookingCancelResponse : booking::Record {
    bool operator==(const BookingCancelResponse&) const = default;
};
struct BookingRescheduleResponse : booking::Record {
    bool operator==(const BookingRescheduleResponse&) const = default;
};
struct BookingApproveResponse : booking::Record {
    bool operator==(const BookingApproveResponse&) const = default;
};
struct BookingDeclineResponse : booking::Record {
    bool operator==(const BookingDeclineResponse&) const = default;
};

/// A new booking: for an existing customer (`customerId`) or for a name and an e-mail address.
struct BookingCreateBody {
    std::string typeId;
    std::string start;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> customerId;
    std::optional<std::string> note;
    std::optional<std::string> hostId;
    std::optional<std::string> timeZone;

    bool operator==(const BookingCreateBody&) const = default;
};

struct BookingCancelBody : booking::ReasonBody {
    bool operator==(const BookingCancelBody&) const = default;
};
struct BookingApproveBody : booking::ReasonBody {
    bool operator==(const BookingApproveBody&) const = default;
};
struct BookingDeclineBody : booking::ReasonBody {
    bool operator==(const BookingDeclineBody&) const = default;
};

struct BookingRescheduleBody {
    std::string start;

    bool operator==(const BookingRescheduleBody&) const = default;
};

/// The free start times asked for; the optional fields are left out when absent.
struct BookingSlotsQuery {
    std::optional<std::string> typeId;
    std::string from;
    std::string to;
    std::optional<std::string> hostId;
    /// The booking being moved, when looking for its new time.
    std::optional<std::string> bookingId;

    bool operator==(const BookingSlotsQuery&) const = default;
};

struct BookingSlotsResponse {
    struct Slot {
        std::string start;
        /// The team members who can take a booking that starts then.
        std::vector<std::string> hostIds;

        bool operator==(const Slot&) const = default;
    };

    std::string timeZone;
    std::vector<Slot> slots;

    bool operator==(const BookingSlotsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(BookingsQuery, (), (view, from, to, hostId, cursor, limit))
BOOST_DESCRIBE_STRUCT(BookingsResponse::Item, (),
                      (id, status, startsAt, endsAt, name, email, type, host, attendance, customerId))
BOOST_DESCRIBE_STRUCT(BookingsResponse, (), (items, nextCursor, timeZone))
BOOST_DESCRIBE_STRUCT(BookingResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingCreateResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingCancelResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingRescheduleResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingApproveResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingDeclineResponse, (booking::Record), ())
BOOST_DESCRIBE_STRUCT(BookingCreateBody, (), (typeId, start, name, email, customerId, note, hostId, timeZone))
BOOST_DESCRIBE_STRUCT(BookingCancelBody, (booking::ReasonBody), ())
BOOST_DESCRIBE_STRUCT(BookingApproveBody, (booking::ReasonBody), ())
BOOST_DESCRIBE_STRUCT(BookingDeclineBody, (booking::ReasonBody), ())
BOOST_DESCRIBE_STRUCT(BookingRescheduleBody, (), (start))
BOOST_DESCRIBE_STRUCT(BookingSlotsQuery, (), (typeId, from, to, hostId, bookingId))
BOOST_DESCRIBE_STRUCT(BookingSlotsResponse::Slot, (), (start, hostIds))
BOOST_DESCRIBE_STRUCT(BookingSlotsResponse, (), (timeZone, slots))

} // namespace tandro
