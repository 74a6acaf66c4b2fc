#pragma once

#include "api/wire/bookings/bookings.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bookable services of a business (booking types): the list with the team, one record, and the bodies
// that create and save one.

namespace tandro {

namespace booking_type {

using Location = booking::Location;

/// Which team member takes a booking: by rotation, or chosen by the person booking.
struct Assignment : json::OpenString<Assignment> {
    using OpenString::OpenString;
    static constexpr Constant roundRobin{"round_robin"};
    static constexpr Constant bookerPicks{"booker_picks"};
    static constexpr std::array known{roundRobin, bookerPicks};
};

/// A question put to the person who books; `options` is left out when none.
struct Question {
    /// The kind of answer.
    struct TypeValue : json::OpenString<TypeValue> {
        using OpenString::OpenString;
        static constexpr Constant text{"text"};
        static constexpr Constant textarea{"textarea"};
        static constexpr Constant select{"select"};
        static constexpr std::array known{text, textarea, select};
    };

    std::string id;
    std::string label;
    TypeValue type;
    bool required;
    std::optional<std::vector<std::string>> options;

    bool operator==(const Question&) const = default;
};

/// The booking-type record. Its four optional scalars are written as null.
struct Record {
    using Location = booking_type::Location;
    using Assignment = booking_type::Assignment;
    using Question = booking_type::Question;

    std::string id;
    std::string name;
    json::Nullable<std::string> description;
    std::int64_t durationMin;
    std::int64_t bufferBeforeMin;
    std::int64_t bufferAfterMin;
    std::int64_t minNoticeMin;
    std::int64_t windowDays;
    json::Nullable<std::int64_t> maxPerDay;
    std::int64_t slotIntervalMin;
    Location location;
    json::Nullable<std::string> locationDetail;
    Assignment assignment;
    /// Minor units of the business's currency; 0 is a price, none is not.
    json::Nullable<std::int64_t> priceCents;
    bool active;
    std::int64_t position;
    std::vector<std::string> hostIds;
    std::vector<Question> questions;

    bool operator==(const Record&) const = default;
};

/// What creating or saving a booking type sends: the record without "id" and "position", every optional left
/// out when none. A record's JSON always reads as a body.
struct Body {
    using Location = booking_type::Location;
    using Assignment = booking_type::Assignment;
    using Question = booking_type::Question;

    std::string name;
    std::optional<std::string> description;
    std::int64_t durationMin;
    std::optional<std::int64_t> bufferBeforeMin;
    std::optional<std::int64_t> bufferAfterMin;
    std::int64_t minNoticeMin;
    std::int64_t windowDays;
    std::optional<std::int64_t> maxPerDay;
    std::int64_t slotIntervalMin;
    Location location;
    std::optional<std::string> locationDetail;
    std::optional<Assignment> assignment;
    std::optional<std::int64_t> priceCents;
    bool active;
    std::vector<std::string> hostIds;
    std::optional<std::vector<Question>> questions;

    bool operator==(const Body&) const = default;
};

BOOST_DESCRIBE_STRUCT(Question, (), (id, label, type, required, options))
BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, name, description, durationMin, bufferBeforeMin, bufferAfterMin, minNoticeMin,
                       windowDays, maxPerDay, slotIntervalMin, location, locationDetail, assignment,
                       priceCents, active, position, hostIds, questions))
BOOST_DESCRIBE_STRUCT(Body, (),
                      (name, description, durationMin, bufferBeforeMin, bufferAfterMin, minNoticeMin,
                       windowDays, maxPerDay, slotIntervalMin, location, locationDetail, assignment,
                       priceCents, active, hostIds, questions))

} // namespace booking_type

struct BookingTypesResponse {
    using TypeValue = booking_type::Record;
    /// A team member who can take bookings; `id` is what `hostIds` name.
    struct TeamItem {
        std::string id;
        std::string name;
        bool inPortal;

        bool operator==(const TeamItem&) const = default;
    };

    std::vector<TypeValue> types;
    std::vector<TeamItem> team;

    bool operator==(const BookingTypesResponse&) const = default;
};

// The booking-type record and its copies: distinct types with one shape.
struct BookingTypeResponse : booking_type::Record {
    bool operator==(const BookingTypeResponse&) const = default;
};
struct BookingTypeCreateResponse : booking_type::Record {
    bool operator==(const BookingTypeCreateResponse&) const = default;
};
struct BookingTypeSaveResponse : booking_type::Record {
    bool operator==(const BookingTypeSaveResponse&) const = default;
};

struct BookingTypeCreateBody : booking_type::Body {
    bool operator==(const BookingTypeCreateBody&) const = default;
};
struct BookingTypeSaveBody : booking_type::Body {
    bool operator==(const BookingTypeSaveBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(BookingTypesResponse::TeamItem, (), (id, name, inPortal))
BOOST_DESCRIBE_STRUCT(BookingTypesResponse, (), (types, team))
BOOST_DESCRIBE_STRUCT(BookingTypeResponse, (booking_type::Record), ())
BOOST_DESCRIBE_STRUCT(BookingTypeCreateResponse, (booking_type::Record), ())
BOOST_DESCRIBE_STRUCT(BookingTypeSaveResponse, (booking_type::Record), ())
BOOST_DESCRIBE_STRUCT(BookingTypeCreateBody, (booking_type::Body), ())
BOOST_DESCRIBE_STRUCT(BookingTypeSaveBody, (booking_type::Body), ())

} // namespace tandro
