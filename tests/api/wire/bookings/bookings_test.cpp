/*
 * Checks how booking lists, records, queries and action bodies are read from JSON and written
 * back, mostly through tables of cases handed to check. In a table, same expects its text to come
 * back unchanged, while reads expects either the given rewritten text or a line starting with
 * "error: ". The fixtures grow from kItem: page wraps items in a list answer, kRecord drops the
 * item's closing brace and appends further keys, and itemWith and recordWith swap one fragment per
 * case. The remaining tests look at decoded values, equality and query pairs.
 */
#include "api/wire/bookings/bookings.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Cases find fragments of this text by exact match, so a change of spacing or key order here
// breaks them.
constexpr std::string_view kItem =
    R"({"id":"b1","status":"confirmed","startsAt":"2026-03-02T09:00:00.000Z","endsAt":"2026-03-02T10:00:00.000Z",)"
    R"("name":"Bea","email":"bea@example.com","type":{"id":"t1","name":"Cut"},"host":{"id":"u1","name":"Ann"},)"
    R"("attendance":null,"customerId":null})";

// Swaps only the first match. A fragment that is not in kItem makes find return npos, and replace
// then throws std::out_of_range, so a mistyped fragment fails the test instead of leaving the item
// unchanged. An empty by removes the fragment, and the caller must take one comma with it to keep
// the JSON valid.
std::string itemWith(std::string_view replaced, std::string_view by) {
    std::string out(kItem);
    out.replace(out.find(replaced), replaced.size(), by);
    return out;
}

// items is the text between the brackets: empty for no items, or objects joined by commas. rest
// follows the closing bracket, so it has to start with its own comma.
std::string page(std::string_view items,
                 std::string_view rest = R"(,"nextCursor":null,"timeZone":"Europe/Zurich")") {
    return listOf("items", items, rest);
}

// The full record: the list item's ten keys, then eleven more; every optional written as null.
const std::string kRecord = std::string(kItem).substr(0, kItem.size() - 1) +
                            R"(,"customerTimeZone":"Europe/Berlin","timeZone":"Europe/Zurich",)"
                            R"("answers":{"q1":"Short"},"guests":["Cy"],"location":"in_person",)"
                            R"("locationDetail":null,"meetUrl":null,"priceCents":null,"cancelledBy":null,)"
                            R"("cancelReason":null,"createdAt":"2026-02-20T08:00:00Z"})";

// Works like itemWith on the full record. createdAt is the last key, so the case that drops it
// takes the comma before it, where the other removals take the comma after.
std::string recordWith(std::string_view replaced, std::string_view by) {
    std::string out = kRecord;
    out.replace(out.find(replaced), replaced.size(), by);
    return out;
}

TEST(BookingsWire, ListFixtures) {
    // Absence and null differ for required keys: a dropped email is reported as missing, a null
    // host as expected object. Paths count from zero, so a bad second item is items[1]. The cursor
    // may be left out of an answer, but timeZone may not. In a query, null counts as unset and is
    // not written, while an empty cursor stays.
    check({
        same<BookingsResponse>(page(kItem)),
        same<BookingsResponse>(page("")),
        same<BookingsResponse>(page(
            itemWith(R"("attendance":null,"customerId":null)", R"("attendance":"no_show","customerId":"c1")"),
            R"(,"nextCursor":"abc","timeZone":"UTC")")),
        // A missing next cursor, attendance or customer is written back as null.
        reads<BookingsResponse>(listOf("items", itemWith(R"(,"attendance":null,"customerId":null)", ""),
                                       R"(,"timeZone":"Europe/Zurich")"),
                                page(kItem)),
        same<BookingsResponse>(page(itemWith(R"("confirmed")", R"("tentative")"))),
        reads<BookingsResponse>(page(itemWith(R"("email":"bea@example.com",)", "")),
                                "error: items[0].email: missing"),
        reads<BookingsResponse>(
            page(std::string(kItem) + "," + itemWith(R"({"id":"u1","name":"Ann"})", "null")),
            "error: items[1].host: expected object"),
        reads<BookingsResponse>(page(itemWith(R"({"id":"t1","name":"Cut"})", R"({"id":"t1"})")),
                                "error: items[0].type.name: missing"),
        reads<BookingsResponse>(page(itemWith(R"("2026-03-02T09:00:00.000Z")", "5")),
                                "error: items[0].startsAt: expected string"),
        reads<BookingsResponse>(listOf("items", ""), "error: timeZone: missing"),
        reads<BookingsResponse>(R"({"items":{},"timeZone":"UTC"})", "error: items: expected array"),

        same<BookingsQuery>("{}"),
        same<BookingsQuery>(
            R"({"view":"upcoming","from":"a","to":"b","hostId":"u1","cursor":"","limit":100})"),
        reads<BookingsQuery>(R"({"view":null,"limit":null})", "{}"),
        reads<BookingsQuery>(R"({"limit":"100"})", "error: limit: expected integer"),
    });
}

TEST(BookingsWire, QueryItems) {
    BookingsQuery palette;
    palette.view = BookingsQuery::View::upcoming;
    palette.limit = 100;
    // The pairs are listed by key name, limit before view, although the JSON form puts view first.
    // Unset fields such as hostId give no pair.
    EXPECT_EQ(json::queryItems(palette), (json::QueryItems{{"limit", "100"}, {"view", "upcoming"}}));
    BookingsQuery home = palette;
    home.view = BookingsQuery::View::past;
    home.from = "f";
    home.to = "t";
    EXPECT_EQ(json::queryItems(home),
              (json::QueryItems{{"from", "f"}, {"limit", "100"}, {"to", "t"}, {"view", "past"}}));
    BookingsQuery next;
    // Empty text is still a set value, so it gives a pair with an empty value instead of no pair.
    next.cursor = "";
    EXPECT_EQ(json::queryItems(next), (json::QueryItems{{"cursor", ""}}));

    BookingSlotsQuery slots;
    slots.from = "f";
    slots.to = "t";
    EXPECT_EQ(json::queryItems(slots), (json::QueryItems{{"from", "f"}, {"to", "t"}}));
    slots.typeId = "";
    EXPECT_EQ(json::queryItems(slots), (json::QueryItems{{"from", "f"}, {"to", "t"}, {"typeId", ""}}));
}

TEST(BookingsWire, ListItemsKeepOrderAndOpenTexts) {
    // The two items differ in id alone, b1 and b2, so the inequality below can come only from
    // their order.
    const auto two = read<BookingsResponse>(page(std::string(kItem) + "," + itemWith("b1", "b2")));
    auto swapped = two;
    std::swap(swapped.items[0], swapped.items[1]);
    EXPECT_NE(two, swapped);

    // A status outside the known set is not a read error. Its text is kept in rawValue, which is
    // what lets it be written back unchanged.
    const auto odd = read<BookingsResponse>(page(itemWith(R"("confirmed")", R"("tentative")")));
    EXPECT_FALSE(odd.items[0].status.isKnown());
    EXPECT_EQ(odd.items[0].status.rawValue, "tentative");
    EXPECT_EQ(read<BookingsResponse>(page(kItem)).items[0].status, BookingsResponse::Item::Status::confirmed);
}

TEST(BookingsWire, RecordFixtures) {
    // Null, zero and empty are kept apart: priceCents 0 stays 0, and empty answers or guests are
    // accepted while leaving either key out is an error. A price of 1.5 is refused, not rounded.
    // The five action answers must take the same record text as BookingResponse, so a key added to
    // the record has to reach them too. For "{}" the error names just the first missing key, id.
    check({
        same<BookingResponse>(kRecord),
        same<BookingResponse>(
            recordWith(R"("answers":{"q1":"Short"},"guests":["Cy"])", R"("answers":{},"guests":[])")),
        same<BookingResponse>(recordWith(R"("locationDetail":null,"meetUrl":null,"priceCents":null,)"
                                         R"("cancelledBy":null,"cancelReason":null)",
                                         R"("locationDetail":"Room 2","meetUrl":"https://m","priceCents":0,)"
                                         R"("cancelledBy":"staff","cancelReason":"Ill")")),
        same<BookingResponse>(recordWith(R"("in_person")", R"("boat")")),
        // Every optional may be missing; it comes back as null.
        reads<BookingResponse>(recordWith(R"("locationDetail":null,"meetUrl":null,"priceCents":null,)"
                                          R"("cancelledBy":null,"cancelReason":null,)",
                                          ""),
                               kRecord),
        reads<BookingResponse>(recordWith(R"("answers":{"q1":"Short"},)", ""), "error: answers: missing"),
        reads<BookingResponse>(recordWith(R"("guests":["Cy"],)", ""), "error: guests: missing"),
        reads<BookingResponse>(recordWith(R"(,"createdAt":"2026-02-20T08:00:00Z")", ""),
                               "error: createdAt: missing"),
        reads<BookingResponse>(recordWith(R"({"q1":"Short"})", R"({"q1":2})"),
                               "error: answers.q1: expected string"),
        reads<BookingResponse>(recordWith(R"(["Cy"])", R"("Cy")"), "error: guests: expected array"),
        reads<BookingResponse>(recordWith(R"("priceCents":null)", R"("priceCents":1.5)"),
                               "error: priceCents: expected integer"),
        same<BookingCreateResponse>(kRecord),
        same<BookingCancelResponse>(kRecord),
        same<BookingRescheduleResponse>(kRecord),
        same<BookingApproveResponse>(kRecord),
        same<BookingDeclineResponse>(kRecord),
        reads<BookingDeclineResponse>("{}", "error: id: missing"),
    });
}

TEST(BookingsWire, RecordCopiesShareTheirJson) {
    const auto cancel = read<BookingCancelResponse>(recordWith(
        R"("cancelledBy":null,"cancelReason":null)", R"("cancelledBy":"booker","cancelReason":"Away")"));
    const auto booking = json::convert<BookingResponse>(cancel);
    // The two answers are separate types, so they are compared through their common base,
    // booking::Record.
    EXPECT_EQ(static_cast<const booking::Record&>(booking), static_cast<const booking::Record&>(cancel));
    // ASSERT leaves the test here if the value is absent, because the next line dereferences it.
    ASSERT_TRUE(booking.cancelledBy.has_value());
    EXPECT_EQ(*booking.cancelledBy, BookingResponse::CancelledBy::booker);
    EXPECT_EQ(booking.location, BookingResponse::Location::inPerson);

    // Changes go into copies, so booking stays the reference for each comparison and for the round
    // trip at the end.
    auto otherGuest = booking;
    otherGuest.guests[0] = "Di";
    EXPECT_NE(otherGuest, booking);
    auto otherAnswer = booking;
    otherAnswer.answers["q1"] = "Long";
    EXPECT_NE(otherAnswer, booking);
    EXPECT_EQ(read<BookingResponse>(json::encode(booking)), booking);
}

TEST(BookingsWire, ActionBodies) {
    // A null optional is read as unset and left out, but empty text is a value and stays, as with
    // note and reason. Unknown keys such as x are skipped and not written back.
    check({
        same<BookingCreateBody>(R"({"typeId":"t1","start":"s"})"),
        same<BookingCreateBody>(R"({"typeId":"t1","start":"s","note":""})"),
        same<BookingCreateBody>(R"({"typeId":"t1","start":"s","name":"Bea","email":"bea@example.com",)"
                                R"("customerId":"c1","note":"n","hostId":"u1","timeZone":"UTC"})"),
        reads<BookingCreateBody>(R"({"typeId":"t1","start":"s","name":null,"hostId":null})",
                                 R"({"typeId":"t1","start":"s"})"),
        reads<BookingCreateBody>(R"({"typeId":"t1"})", "error: start: missing"),
        reads<BookingCreateBody>(R"({"start":"s"})", "error: typeId: missing"),
        same<BookingCancelBody>("{}"),
        same<BookingCancelBody>(R"({"reason":"Ill"})"),
        reads<BookingCancelBody>(R"({"reason":null})", "{}"),
        reads<BookingApproveBody>(R"({"reason":null,"x":1})", "{}"),
        same<BookingDeclineBody>(R"({"reason":""})"),
        reads<BookingCancelBody>(R"({"reason":3})", "error: reason: expected string"),
        same<BookingRescheduleBody>(R"({"start":"s"})"),
        reads<BookingRescheduleBody>("{}", "error: start: missing"),
    });
    EXPECT_EQ(json::encode(BookingCancelBody{}), "{}");
    // The inner braces fill the nested aggregate that holds reason. Approve and cancel bodies must
    // give the same text for the same reason.
    EXPECT_EQ(json::encode(BookingApproveBody{{.reason = "ok"}}),
              json::encode(BookingCancelBody{{.reason = "ok"}}));
}

TEST(BookingsWire, SlotsFixtures) {
    // A slot may list no hosts, but the hostIds key itself must be there. Errors in nested arrays
    // carry an index at each level: the number 1 in the first slot's list is slots[0].hostIds[0].
    check({
        same<BookingSlotsQuery>(R"({"from":"f","to":"t"})"),
        same<BookingSlotsQuery>(R"({"typeId":"t1","from":"f","to":"t","hostId":"u1","bookingId":"b1"})"),
        reads<BookingSlotsQuery>(R"({"from":"f","to":"t","hostId":null})", R"({"from":"f","to":"t"})"),
        reads<BookingSlotsQuery>(R"({"from":"f"})", "error: to: missing"),
        same<BookingSlotsResponse>(R"({"timeZone":"UTC","slots":[]})"),
        same<BookingSlotsResponse>(R"({"timeZone":"UTC","slots":[{"start":"s","hostIds":[]},)"
                                   R"({"start":"s2","hostIds":["u1","u2"]}]})"),
        reads<BookingSlotsResponse>(R"({"timeZone":"UTC","slots":[],"extra":true})",
                                    R"({"timeZone":"UTC","slots":[]})"),
        reads<BookingSlotsResponse>(R"({"timeZone":"UTC","slots":[{"start":"s"}]})",
                                    "error: slots[0].hostIds: missing"),
        reads<BookingSlotsResponse>(R"({"timeZone":"UTC","slots":[{"start":"s","hostIds":[1]}]})",
                                    "error: slots[0].hostIds[0]: expected string"),
        reads<BookingSlotsResponse>(R"({"slots":[]})", "error: timeZone: missing"),
    });
}

} // namespace
} // namespace tandro
