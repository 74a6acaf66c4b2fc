/*
 * Checks the JSON forms of door check-in and of event lists, records and bodies, using fixture
 * texts that are varied one fragment at a time by with. Two kinds of optional run through the
 * cases: some are written as null when unset, such as a ticket's checkedInAt, and others are left
 * out, such as voidedAt. The tables run texts through reading and writing and compare the result
 * or the error line. The tests after them decode values directly to check known and unknown texts,
 * query pairs, order in equality and the sharing of one shape between several types.
 */
#include "api/wire/bookings/door_check_in.hpp"
#include "api/wire/bookings/events.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// endsAt, venueName and capacity are the optionals that are written as null. types is also
// optional but is left out when unset, so it does not appear here.
constexpr std::string_view kSummary =
    R"({"id":"e1","name":"Gala","startsAt":"2026-05-01T19:00:00Z","endsAt":null,"timeZone":"America/Toronto",)"
    R"("venueName":null,"sold":120,"checkedIn":4,"capacity":null})";
// holderName, checkedInAt and checkedInVia stand as null when unset. The optional keys that
// kFullTicket adds at its end are left out instead.
constexpr std::string_view kTicket =
    R"({"id":"k1","codeEnd":"7F3A","position":1,"ofOrder":2,"holderName":null,"orderNumber":"1042",)"
    R"("typeName":"Adult","status":"valid","checkedInAt":null,"checkedInVia":null})";
// Gives a value to each nullable key of kTicket and adds the five keys that appear only when set,
// so a round trip covers the whole ticket.
constexpr std::string_view kFullTicket =
    R"({"id":"k2","codeEnd":"9B","position":2,"ofOrder":2,"holderName":"Bea","orderNumber":"1042",)"
    R"("typeName":"Adult","status":"void","checkedInAt":"t","checkedInVia":"scan","checkedInByName":"Ann",)"
    R"("eventName":"Gala","eventStartsAt":"s","voidReason":"refunded","voidedAt":"v"})";

// Returns a changed copy with only the first match replaced. A fragment that is not in text makes
// replace throw std::out_of_range, since find then returns npos, so a stale fragment cannot pass
// unnoticed.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    out.replace(out.find(replaced), replaced.size(), by);
    return out;
}

std::string tickets(std::string_view items) {
    // listOf yields a complete object, so substr(1) cuts its opening brace and the event key goes
    // in front. For one ticket the result is {"event":{...},"tickets":[{...}]}, with the final
    // brace still coming from listOf.
    return R"({"event":)" + std::string(kSummary) + "," + listOf("tickets", items).substr(1);
}

TEST(DoorWire, EventsAndTicketsFixtures) {
    // Set but empty values must survive: capacity 0 does not turn into null, an empty types array
    // is written where an unset one is not, and offset 0 and an empty q stay in the query. An
    // unknown checkedInVia such as "teleport" is kept, but a null status is an error because that
    // key is required. An error inside an optional object still counts, as with next.timeZone.
    check({
        same<DoorEventsResponse>(R"({"events":[]})"),
        same<DoorEventsResponse>(listOf("events", kSummary)),
        same<DoorEventsResponse>(
            listOf("events", with(kSummary, R"("capacity":null)", R"("capacity":0,"types":[])"),
                   R"(,"next":{"id":"e2","name":"Ball","startsAt":"s","timeZone":"UTC"})")),
        same<DoorEventsResponse>(
            listOf("events", with(kSummary, R"("capacity":null)",
                                  R"("capacity":200,"types":[{"name":"Adult","sold":100,"checkedIn":3}])"))),
        // The null-written optionals of a summary come back as null when missing; "next" stays left out.
        reads<DoorEventsResponse>(
            listOf("events", with(kSummary, R"("endsAt":null,)", ""), R"(,"next":null)"),
            listOf("events", kSummary)),
        reads<DoorEventsResponse>(
            listOf("events", with(kSummary, R"("venueName":null,)", R"("venueName":null,"x":[],)")),
            listOf("events", kSummary)),
        reads<DoorEventsResponse>(R"({"events":[],"next":{"id":"e2","name":"Ball","startsAt":"s"}})",
                                  "error: next.timeZone: missing"),
        reads<DoorEventsResponse>(listOf("events", with(kSummary, R"("sold":120)", R"("sold":"120")")),
                                  "error: events[0].sold: expected integer"),

        same<DoorTicketsResponse>(tickets(kTicket)),
        same<DoorTicketsResponse>(tickets(std::string(kTicket) + "," + std::string(kFullTicket))),
        same<DoorTicketsResponse>(
            tickets(with(kTicket, R"("checkedInVia":null)", R"("checkedInVia":"teleport")"))),
        reads<DoorTicketsResponse>(tickets(with(kTicket, R"(,"checkedInAt":null,"checkedInVia":null)", "")),
                                   tickets(kTicket)),
        reads<DoorTicketsResponse>(
            tickets(std::string(kTicket) + "," + with(kTicket, R"("position":1)", R"("position":"1")")),
            "error: tickets[1].position: expected integer"),
        reads<DoorTicketsResponse>(tickets(with(kTicket, R"("status":"valid")", R"("status":null)")),
                                   "error: tickets[0].status: expected string"),
        reads<DoorTicketsResponse>(listOf("tickets", ""), "error: event: missing"),

        same<DoorTicketsQuery>("{}"),
        same<DoorTicketsQuery>(R"({"q":"","offset":0,"filter":"to_come"})"),
        reads<DoorTicketsQuery>(R"({"q":null,"offset":null})", "{}"),
    });
}

TEST(DoorWire, CheckInFixtures) {
    // DoorUndoBody holds nothing, so an object with other keys, null and even the number 7 are
    // read as an empty body and written as {}. In a check-in answer, a null ticket is left out
    // when written back, while result must be a string and checkedIn must be present. An unknown
    // result such as "wormhole" passes through unchanged. In the order answer, the empty second
    // ticket fails at its first required key, tickets[1].id.
    check({
        same<DoorCheckInBody>("{}"),
        same<DoorCheckInBody>(R"({"code":"ABC"})"),
        same<DoorCheckInBody>(R"({"code":"ABC","ticketId":"k1"})"),
        same<DoorCheckInOrderBody>(R"({"ticketId":"k1"})"),
        reads<DoorCheckInOrderBody>("{}", "error: ticketId: missing"),
        reads<DoorUndoBody>(R"({"anything":[1,2]})", "{}"),
        reads<DoorUndoBody>("null", "{}"),
        reads<DoorUndoBody>("7", "{}"),

        same<DoorCheckInResponse>(R"({"result":"not_found","checkedIn":4})"),
        reads<DoorCheckInResponse>(R"({"result":"not_found","ticket":null,"checkedIn":4})",
                                   R"({"result":"not_found","checkedIn":4})"),
        same<DoorCheckInResponse>(R"({"result":"checked_in","ticket":)" + std::string(kFullTicket) +
                                  R"(,"checkedIn":5})"),
        same<DoorCheckInResponse>(R"({"result":"wormhole","checkedIn":4})"),
        reads<DoorCheckInResponse>(R"({"result":null,"checkedIn":4})", "error: result: expected string"),
        reads<DoorCheckInResponse>(R"({"result":"already"})", "error: checkedIn: missing"),
        same<DoorCheckInOrderResponse>(R"({"tickets":[],"checkedIn":0})"),
        same<DoorCheckInOrderResponse>(listOf("tickets", kTicket, R"(,"checkedIn":1)")),
        reads<DoorCheckInOrderResponse>(listOf("tickets", std::string(kTicket) + ",{}", R"(,"checkedIn":1)"),
                                        "error: tickets[1].id: missing"),
        // An absent "checkedInAt" is written as null, an absent "voidedAt" stays out.
        reads<DoorUndoResponse>(R"({"ticket":)" + with(kTicket, R"(,"checkedInAt":null)", "") +
                                    R"(,"checkedIn":3})",
                                R"({"ticket":)" + std::string(kTicket) + R"(,"checkedIn":3})"),
        reads<DoorUndoResponse>(R"({"checkedIn":3})", "error: ticket: missing"),
    });
}

TEST(DoorWire, OpenStringsAndOrder) {
    const auto answer = read<DoorCheckInResponse>(R"({"result":"not_found","checkedIn":4})");
    EXPECT_EQ(answer.result, DoorCheckInResponse::ResultValue::notFound);
    EXPECT_FALSE(answer.ticket.has_value());
    const auto odd =
        read<DoorTicketsResponse>(tickets(with(kTicket, R"("checkedInVia":null)", R"("checkedInVia":"x")")));
    // The optional holds a value here, just not a known one. An unknown text must not be mistaken
    // for an absent one.
    EXPECT_FALSE(odd.tickets[0].checkedInVia->isKnown());
    // The constant ends in an underscore because void is a C++ keyword. The text on the wire is
    // plain "void".
    EXPECT_EQ(read<DoorTicketsResponse>(tickets(kFullTicket)).tickets[0].status,
              DoorTicketsResponse::Ticket::Status::void_);

    EXPECT_EQ(json::queryItems(DoorTicketsQuery{}), json::QueryItems{});
    DoorTicketsQuery offsetOnly;
    // Zero is a set offset, so it gives the pair offset=0, while the untouched query above gives
    // no pairs.
    offsetOnly.offset = 0;
    DoorTicketsQuery search;
    search.q = "bea";
    search.filter = DoorTicketsQuery::Filter::toCome;
    EXPECT_EQ(json::queryItems(offsetOnly), (json::QueryItems{{"offset", "0"}}));
    // The pairs are listed by key name, filter before q, and the filter is sent in its wire
    // spelling, to_come.
    EXPECT_EQ(json::queryItems(search), (json::QueryItems{{"filter", "to_come"}, {"q", "bea"}}));

    const auto typed = read<DoorEventsResponse>(listOf(
        "events",
        with(
            kSummary, R"("capacity":null)",
            R"("capacity":null,"types":[{"name":"A","sold":1,"checkedIn":0},{"name":"B","sold":2,"checkedIn":1}])")));
    auto swapped = typed;
    // types is optional, hence the dereference, which relies on the fixture above supplying the
    // array. Swapping A and B changes nothing but their order, and equality must notice it.
    std::swap((*swapped.events[0].types)[0], (*swapped.events[0].types)[1]);
    EXPECT_NE(swapped, typed);
}

// These twelve keys also open kRecord, in the same order and with the same values.
constexpr std::string_view kListEvent =
    R"({"id":"e1","name":"Gala","status":"on_sale","startsAt":"s","endsAt":null,"timeZone":"UTC",)"
    R"("venueName":null,"currency":"CAD","sold":10,"checkedIn":0,"capacity":null,"revenue":25000})";

// The full record with only its eighteen required keys given, as it is written back.
constexpr std::string_view kRecord =
    R"({"id":"e1","name":"Gala","status":"on_sale","startsAt":"s","endsAt":null,"timeZone":"UTC",)"
    R"("venueName":null,"currency":"CAD","sold":10,"checkedIn":0,"capacity":null,"revenue":25000,)"
    R"("summary":"A night","names":{"en":"Gala"},"summaries":{},"venueAddress":null,"venueRegion":null,)"
    R"("venueCountry":null,"salesStartAt":null,"salesEndAt":null,"maxPerOrder":10,"feePayer":"buyer",)"
    R"("refundPolicy":null,"refundPolicyFr":null,"namesChecked":false,"doorSales":true,"taxClass":"standard",)"
    R"("supportPersons":null,"supportPersonPrice":null,"cancelledAt":null,"types":[{"id":"y1","name":"Adult",)"
    R"("face":2000,"buyerFee":150,"price":2150,"fee":150,"capacity":null,"salesStartAt":null,"salesEndAt":null,)"
    R"("admission":null,"sold":10,"held":0,"checkedIn":0,"available":null,"onSale":true}]})";
// Leaves out the thirteen nullable keys of the record and the five nullable keys of its ticket
// type. Reading this and writing it back must give kRecord, so a new nullable key belongs in
// kRecord only, and a new required key in both texts.
constexpr std::string_view kRequiredOnly =
    R"({"id":"e1","name":"Gala","status":"on_sale","startsAt":"s","timeZone":"UTC","currency":"CAD","sold":10,)"
    R"("checkedIn":0,"revenue":25000,"summary":"A night","names":{"en":"Gala"},"summaries":{},"maxPerOrder":10,)"
    R"("feePayer":"buyer","namesChecked":false,"doorSales":true,"taxClass":"standard","types":[{"id":"y1",)"
    R"("name":"Adult","face":2000,"buyerFee":150,"price":2150,"fee":150,"sold":10,"held":0,"checkedIn":0,)"
    R"("onSale":true}]})";

TEST(EventsWire, ListAndRecordFixtures) {
    // The status "onSale" is accepted as an unknown text, since the wire spelling is on_sale.
    // Amounts have to be whole numbers, so both null and 250.5 fail for revenue. Errors in a map
    // name the key, as in summaries.en, where errors in an array give the index. The last case
    // puts null under types and moves the old array to an unknown key x, which keeps the rest of
    // the text valid JSON, so the error comes from types alone.
    check({
        same<EventsQuery>("{}"),
        same<EventsQuery>(R"({"when":"past"})"),
        reads<EventsQuery>(R"({"when":null})", "{}"),
        same<EventsResponse>(R"({"events":[]})"),
        reads<EventsResponse>("{}", "error: events: missing"),
        same<EventsResponse>(listOf("events", kListEvent)),
        reads<EventsResponse>(listOf("events", with(kListEvent, R"("endsAt":null,)", "")),
                              listOf("events", kListEvent)),
        same<EventsResponse>(listOf("events", with(kListEvent, R"("on_sale")", R"("onSale")"))),
        reads<EventsResponse>(listOf("events", with(kListEvent, R"(,"revenue":25000)", R"(,"revenue":null)")),
                              "error: events[0].revenue: expected integer"),
        reads<EventsResponse>(listOf("events", with(kListEvent, R"(25000)", R"(250.5)")),
                              "error: events[0].revenue: expected integer"),

        same<EventResponse>(kRecord),
        reads<EventResponse>(kRequiredOnly, kRecord),
        same<EventCreateResponse>(kRecord),
        same<EventSaveResponse>(kRecord),
        reads<EventResponse>(with(kRecord, R"("names":{"en":"Gala"},)", ""), "error: names: missing"),
        reads<EventResponse>(with(kRecord, R"({"en":"Gala"})", R"(["Gala"])"),
                             "error: names: expected object"),
        reads<EventResponse>(with(kRecord, R"("summaries":{})", R"("summaries":{"en":1})"),
                             "error: summaries.en: expected string"),
        reads<EventResponse>(with(kRecord, R"("feePayer":"buyer")", R"("feePayer":null)"),
                             "error: feePayer: expected string"),
        reads<EventResponse>(with(kRecord, R"("doorSales":true)", R"("doorSales":"yes")"),
                             "error: doorSales: expected bool"),
        same<EventResponse>(with(kRecord, R"("supportPersons":null)", R"("supportPersons":"price")")),
        reads<EventResponse>(with(kRecord, R"("held":0,)", ""), "error: types[0].held: missing"),
        reads<EventResponse>(with(kRecord, R"(,"types":[{)", R"(,"types":null,"x":[{)"),
                             "error: types: expected array"),
    });
}

TEST(EventsWire, RecordEquality) {
    const auto record = read<EventResponse>(kRecord);
    EXPECT_EQ(record.status, EventResponse::Status::onSale);
    EXPECT_FALSE(read<EventsResponse>(listOf("events", with(kListEvent, R"("on_sale")", R"("onSale")")))
                     .events[0]
                     .status.isKnown());
    // Names are compared as a map, so the order of the languages in the JSON makes no difference,
    // unlike the order of entries in an array.
    EXPECT_EQ(read<EventResponse>(with(kRecord, R"({"en":"Gala"})", R"({"en":"Gala","fr":"Gala FR"})")),
              read<EventResponse>(with(kRecord, R"({"en":"Gala"})", R"({"fr":"Gala FR","en":"Gala"})")));
    auto zero = record;
    // The fixture has a null capacity. Zero is a real value, so the two records must not be equal.
    zero.capacity = 0;
    EXPECT_NE(zero, record);
    // The create answer and the plain record are separate types, so the value crosses from one to
    // the other as JSON text.
    EXPECT_EQ(read<EventResponse>(json::encode(read<EventCreateResponse>(kRecord))), record);
}

TEST(EventsWire, BodyFixtures) {
    constexpr std::string_view minimal =
        R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":false,"types":[]})";
    // Unset optionals are left out of a body, and null is read as unset, so a null summary gives
    // the minimal text. Optional flags set to false are still written, as with confirmChange.
    // types may be empty but not absent, and onSale takes a real bool, not 1. Reading checks the
    // shape and not how fields fit together: supportPersons "price" passes without a
    // supportPersonPrice.
    check({
        same<EventCreateBody>(minimal),
        same<EventSaveBody>(minimal),
        same<EventCreateBody>(R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":true,)"
                              R"("types":[{"name":"Adult","price":2000}]})"),
        same<EventSaveBody>(
            R"({"name":"Gala","summary":"A night","startsAt":"s","endsAt":"e","timeZone":"UTC","venueName":"Hall",)"
            R"("venueAddress":"1 Main","venueRegion":"ON","capacity":200,"maxPerOrder":8,"salesStartAt":"a",)"
            R"("salesEndAt":"b","feePayer":"seller","refundPolicy":"None","namesChecked":false,"doorSales":true,)"
            R"("taxClass":"exempt","onSale":true,"confirmChange":false,"nameFr":"Gala","summaryFr":"Une soirée",)"
            R"("refundPolicyFr":"Aucun","supportPersons":"price","supportPersonPrice":500,"ontarioPresence":true,)"
            R"("types":[{"id":"y1","name":"Adult","price":2000,"capacity":100,"admission":"general"}]})"),
        reads<EventCreateBody>(
            R"({"name":"Gala","summary":null,"startsAt":"s","timeZone":"UTC","onSale":false,)"
            R"("types":[]})",
            minimal),
        same<EventCreateBody>(R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":false,)"
                              R"("supportPersons":"price","types":[]})"),
        reads<EventCreateBody>(R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":false})",
                               "error: types: missing"),
        reads<EventSaveBody>(R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":1,"types":[]})",
                             "error: onSale: expected bool"),
        reads<EventSaveBody>(R"({"name":"Gala","startsAt":"s","timeZone":"UTC","onSale":true,)"
                             R"("types":[{"name":"Adult","price":20.5}]})",
                             "error: types[0].price: expected integer"),
    });
    EventCreateBody body;
    body.name = "Gala";
    body.startsAt = "s";
    body.timeZone = "UTC";
    body.onSale = false;
    // A body filled in code must match the fixture text exactly, including its key order. types
    // was not touched and is written as an empty array, and onSale is written although it is
    // false.
    EXPECT_EQ(json::encode(body), minimal);
    EventSaveBody save;
    // Casting to a reference assigns the shared event::Body part inside save. A cast to the plain
    // type would assign to a temporary and leave save empty.
    static_cast<event::Body&>(save) = body;
    EXPECT_EQ(json::encode(save), json::encode(body));
}

} // namespace
} // namespace tandro
