/*
 * Holds the data that travels as JSON for ticketed events, with no behaviour beyond
 * member-by-member comparison. event::Record and event::Body fix the two large shapes, and the
 * answer and body types at the end derive from them without adding a field. Each struct is paired
 * with a BOOST_DESCRIBE_STRUCT line, through which Boost.Describe learns its members. A new field
 * therefore goes in both places: left out of the description, it still compiles and compares, but
 * code that walks the description does not see it.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Ticketed events: the list, the full record with its ticket types, and the bodies that create and save one.
// Amounts are minor units of the event's currency, which only the records carry.

namespace tandro {

namespace event {

/// Where an event stands; "on_sale" is snake case on the wire.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant draft{"draft"};
    static constexpr Constant onSale{"on_sale"};
    static constexpr Constant cancelled{"cancelled"};
    static constexpr Constant past{"past"};
    // The element count is deduced, so a further constant needs no number changed. One that is
    // declared above but not added here still compiles and is simply missing from the list.
    static constexpr std::array known{draft, onSale, cancelled, past};
};

/// Who pays the ticket fee.
struct FeePayer : json::OpenString<FeePayer> {
    using OpenString::OpenString;
    static constexpr Constant buyer{"buyer"};
    static constexpr Constant seller{"seller"};
    static constexpr std::array known{buyer, seller};
};

// The tax class of an event. A Record must hold one, while a Body may leave it out.
struct TaxClass : json::OpenString<TaxClass> {
    using OpenString::OpenString;
    static constexpr Constant standard{"standard"};
    static constexpr Constant reduced{"reduced"};
    static constexpr Constant exempt{"exempt"};
    static constexpr std::array known{standard, reduced, exempt};
};

/// How support persons are admitted.
struct SupportPersons : json::OpenString<SupportPersons> {
    using OpenString::OpenString;
    static constexpr Constant free{"free"};
    static constexpr Constant ticket{"ticket"};
    static constexpr Constant price{"price"};
    static constexpr std::array known{free, ticket, price};
};

/// The full event record with its ticket types. Every optional is written as null when none.
struct Record {
    using Status = event::Status;
    using FeePayer = event::FeePayer;
    using TaxClass = event::TaxClass;
    using SupportPersons = event::SupportPersons;

    // One ticket type as the record gives it. Only id, name, price, capacity and admission have a
    // counterpart in Body::TypeValue; the other amounts, the sales times, the counts and onSale
    // exist on this side alone.
    struct TypeValue {
        std::string id;
        std::string name;
        // Four separate whole amounts: 2550 is 25.50 in a currency with two decimals. Nothing here
        // computes one from another, so code that changes one must set the others itself.
        std::int64_t face;
        std::int64_t buyerFee;
        std::int64_t price;
        std::int64_t fee;
        // Null and 0 are different values: null gives no number, 0 is a number.
        json::Nullable<std::int64_t> capacity;
        json::Nullable<std::string> salesStartAt;
        json::Nullable<std::string> salesEndAt;
        json::Nullable<std::string> admission;
        std::int64_t sold;
        std::int64_t held;
        std::int64_t checkedIn;
        // Stored as received, not worked out here from capacity, sold and held; it can be null, so
        // test it before use.
        json::Nullable<std::int64_t> available;
        // A flag for this ticket type alone, separate from the event's status.
        bool onSale;

        bool operator==(const TypeValue&) const = default;
    };

    std::string id;
    std::string name;
    Status status;
    std::string startsAt;
    json::Nullable<std::string> endsAt;
    std::string timeZone;
    json::Nullable<std::string> venueName;
    std::string currency;
    std::int64_t sold;
    std::int64_t checkedIn;
    json::Nullable<std::int64_t> capacity;
    std::int64_t revenue;
    std::string summary;
    // Keys are unique and kept sorted, so two records with the same entries compare equal whatever
    // order they were filled in.
    std::map<std::string, std::string> names;
    std::map<std::string, std::string> summaries;
    json::Nullable<std::string> venueAddress;
    json::Nullable<std::string> venueRegion;
    json::Nullable<std::string> venueCountry;
    json::Nullable<std::string> salesStartAt;
    json::Nullable<std::string> salesEndAt;
    // Present in each record, although a Body may leave it out.
    std::int64_t maxPerOrder;
    FeePayer feePayer;
    json::Nullable<std::string> refundPolicy;
    json::Nullable<std::string> refundPolicyFr;
    bool namesChecked;
    bool doorSales;
    TaxClass taxClass;
    json::Nullable<SupportPersons> supportPersons;
    // No type here ties this to supportPersons: either can be null while the other holds a value.
    json::Nullable<std::int64_t> supportPersonPrice;
    json::Nullable<std::string> cancelledAt;
    std::vector<TypeValue> types;

    // Compares all members, the counts and the order of types included. Two reads of one event
    // differ as soon as sold goes from 4 to 5.
    bool operator==(const Record&) const = default;
};

/// What creating or saving an event sends; saving is not a partial update. Absent optionals are left out.
struct Body {
    using FeePayer = event::FeePayer;
    using TaxClass = event::TaxClass;
    using SupportPersons = event::SupportPersons;

    // One ticket type as it is sent. Its id may be absent, unlike in a Record.
    struct TypeValue {
        std::optional<std::string> id;
        std::string name;
        std::int64_t price;
        std::optional<std::int64_t> capacity;
        std::optional<std::string> admission;

        bool operator==(const TypeValue&) const = default;
    };

    std::string name;
    std::optional<std::string> summary;
    std::string startsAt;
    std::optional<std::string> endsAt;
    std::string timeZone;
    std::optional<std::string> venueName;
    std::optional<std::string> venueAddress;
    std::optional<std::string> venueRegion;
    std::optional<std::int64_t> capacity;
    std::optional<std::int64_t> maxPerOrder;
    std::optional<std::string> salesStartAt;
    std::optional<std::string> salesEndAt;
    std::optional<FeePayer> feePayer;
    std::optional<std::string> refundPolicy;
    // Three states: absent, false and true. Testing the optional itself asks only whether a value
    // is there, so a present false passes that test; read the value to learn the answer.
    std::optional<bool> namesChecked;
    std::optional<bool> doorSales;
    std::optional<TaxClass> taxClass;
    // A required yes or no where the record has a status of four values, so a Record has no
    // event-level key to fill it from.
    bool onSale;
    // Sent only; Record has no field for it, nor for ontarioPresence.
    std::optional<bool> confirmChange;
    // This and summaryFr are single fields, while Record holds the maps names and summaries, so
    // the two shapes do not line up key for key.
    std::optional<std::string> nameFr;
    std::optional<std::string> summaryFr;
    std::optional<std::string> refundPolicyFr;
    std::optional<SupportPersons> supportPersons;
    std::optional<std::int64_t> supportPersonPrice;
    std::optional<bool> ontarioPresence;
    // Not optional: an empty list is still a list, not an absent one.
    std::vector<TypeValue> types;

    bool operator==(const Body&) const = default;
};

// Descriptions must stand in the namespace of their type, because Boost.Describe finds them by
// argument-dependent lookup. That is why these come before namespace event closes.
BOOST_DESCRIBE_STRUCT(Record::TypeValue, (),
                      (id, name, face, buyerFee, price, fee, capacity, salesStartAt, salesEndAt, admission,
                       sold, held, checkedIn, available, onSale))
BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, name, status, startsAt, endsAt, timeZone, venueName, currency, sold, checkedIn,
                       capacity, revenue, summary, names, summaries, venueAddress, venueRegion, venueCountry,
                       salesStartAt, salesEndAt, maxPerOrder, feePayer, refundPolicy, refundPolicyFr,
                       namesChecked, doorSales, taxClass, supportPersons, supportPersonPrice, cancelledAt,
                       types))
BOOST_DESCRIBE_STRUCT(Body::TypeValue, (), (id, name, price, capacity, admission))
BOOST_DESCRIBE_STRUCT(Body, (),
                      (name, summary, startsAt, endsAt, timeZone, venueName, venueAddress, venueRegion,
                       capacity, maxPerOrder, salesStartAt, salesEndAt, feePayer, refundPolicy, namesChecked,
                       doorSales, taxClass, onSale, confirmChange, nameFr, summaryFr, refundPolicyFr,
                       supportPersons, supportPersonPrice, ontarioPresence, types))

} // namespace event

/// Left out when `when` is absent.
struct EventsQuery {
    // Its "past" has the same text as event::Status::past but is a different type.
    struct When : json::OpenString<When> {
        using OpenString::OpenString;
        static constexpr Constant upcoming{"upcoming"};
        static constexpr Constant past{"past"};
        static constexpr std::array known{upcoming, past};
    };

    std::optional<When> when;

    bool operator==(const EventsQuery&) const = default;
};

// The list comes in a single vector, with no cursor or total beside it.
struct EventsResponse {
    /// An event of the list: the first twelve keys of the full record.
    struct Event {
        using Status = event::Status;

        // These fields repeat the start of event::Record in name, type and order but are not
        // inherited, so a change to one has to be made by hand in the other and in both
        // descriptions.
        std::string id;
        std::string name;
        Status status;
        std::string startsAt;
        json::Nullable<std::string> endsAt;
        std::string timeZone;
        json::Nullable<std::string> venueName;
        std::string currency;
        std::int64_t sold;
        std::int64_t checkedIn;
        json::Nullable<std::int64_t> capacity;
        std::int64_t revenue;

        bool operator==(const Event&) const = default;
    };

    std::vector<Event> events;

    bool operator==(const EventsResponse&) const = default;
};

// The event record and its copies, and the two bodies: distinct types with one shape each.
struct EventResponse : event::Record {
    // Hides the operator inherited from Record. Two EventResponse values compare through their
    // base, while comparing an EventResponse with an EventSaveResponse does not compile; without
    // this line the inherited operator would accept that mix.
    bool operator==(const EventResponse&) const = default;
};
struct EventCreateResponse : event::Record {
    bool operator==(const EventCreateResponse&) const = default;
};
struct EventSaveResponse : event::Record {
    bool operator==(const EventSaveResponse&) const = default;
};
// Neither body has a field for the event's own id; the ids inside types belong to ticket types.
struct EventCreateBody : event::Body {
    bool operator==(const EventCreateBody&) const = default;
};
struct EventSaveBody : event::Body {
    bool operator==(const EventSaveBody&) const = default;
};

// The derived types below name their base and list no members of their own. Their fields are
// reached through that base, so dropping it would leave the description empty.
BOOST_DESCRIBE_STRUCT(EventsQuery, (), (when))
BOOST_DESCRIBE_STRUCT(EventsResponse::Event, (),
                      (id, name, status, startsAt, endsAt, timeZone, venueName, currency, sold, checkedIn,
                       capacity, revenue))
BOOST_DESCRIBE_STRUCT(EventsResponse, (), (events))
BOOST_DESCRIBE_STRUCT(EventResponse, (event::Record), ())
BOOST_DESCRIBE_STRUCT(EventCreateResponse, (event::Record), ())
BOOST_DESCRIBE_STRUCT(EventSaveResponse, (event::Record), ())
BOOST_DESCRIBE_STRUCT(EventCreateBody, (event::Body), ())
BOOST_DESCRIBE_STRUCT(EventSaveBody, (event::Body), ())

} // namespace tandro
