/*
 * Checks how a customer's timeline answer and its query are read and written when the entries are
 * of mixed kinds. The kind word selects the record type of an entry: a word that matches none
 * keeps the entry as it came, while a matching word applies that record's own rules, and one bad
 * field then fails the whole answer. The timeline helper supplies the surrounding fields, so a
 * fixture spells out just the entries it tests. The second test looks at decoded values: the case
 * an entry holds, equality and query items.
 */
#include "api/wire/customers/customer_timeline.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Has no comma at either end. The numbers aren't compared with the entries, as the same counts go
// with an empty list.
constexpr std::string_view kCounts =
    R"("counts":{"messages":1,"orders":2,"bookings":0,"invoices":0,"calls":1})";

// The cursor argument is a whole member with its trailing comma, which lets a caller drop it: the
// default writes a null nextCursor, and "" leaves the key out so that counts follows items
// directly. A cursor passed without the comma would give invalid JSON.
std::string timeline(std::string_view items, std::string_view cursor = R"("nextCursor":null,)") {
    return listOf("items", items,
                  "," + std::string(cursor) + std::string(kCounts) +
                      R"(,"todayStart":"2026-03-01T00:00:00+01:00","timeZone":"Europe/Zurich")");
}

constexpr std::string_view kMessage =
    R"({"kind":"messages","id":"m1","at":"a","threadId":"t1","channel":"whatsapp","from":{"who":"them",)"
    R"("name":"Bea","text":"Hi"},"reply":{"name":"Ann","text":"Hello"},"order":"1042"})";
// The inner items is one string, unlike the items array of the answer; an array in its place is
// refused.
constexpr std::string_view kOrder =
    R"({"kind":"orders","id":"o1","at":"a","sale":true,"number":"1042",)"
    R"("amount":1250,"currency":"CHF","items":"2 × Rye","method":"card","refunded":false})";
constexpr std::string_view kBooking = R"({"kind":"bookings","id":"b1","at":"a","service":"Cut","host":"Ann",)"
                                      R"("state":"no_show","startsAt":"s"})";
constexpr std::string_view kInvoice =
    R"({"kind":"invoices","id":"i1","at":"a","estimate":false,"number":"7",)"
    R"("status":"paid","amount":900,"currency":"CHF","title":"March"})";
constexpr std::string_view kCall = R"({"kind":"calls","id":"k1","at":"a","threadId":"t1","answeredBy":"Ann",)"
                                   R"("direction":"in","seconds":95,"summary":"Asked about hours"})";

TEST(CustomerTimelineWire, Fixtures) {
    // One entry for each of the five names in kCounts, so the unchanged round trip also shows that
    // mixed records keep their order.
    const std::string all = std::string(kMessage) + "," + std::string(kOrder) + "," + std::string(kBooking) +
                            "," + std::string(kInvoice) + "," + std::string(kCall);
    // Kind words match exactly: Orders with a capital and orders with a trailing space both count
    // as other kinds. Fields are read in order and the first failure is reported, so the answer
    // with the numeric cursor names nextCursor although its counts are absent too.
    check({
        same<CustomerTimelineResponse>(timeline(all, R"("nextCursor":"p2",)")),
        same<CustomerTimelineResponse>(timeline("")),
        reads<CustomerTimelineResponse>(timeline("", ""), timeline("")),
        // Entries of other kinds, or without a usable kind, are held whole.
        same<CustomerTimelineResponse>(timeline(R"({"id":"r1","kind":"refund"})")),
        same<CustomerTimelineResponse>(
            timeline(R"({"id":"o1","kind":"Orders"},{"id":"o2","kind":"orders "})")),
        same<CustomerTimelineResponse>(timeline(R"({"id":"x"},{"kind":null},{"kind":3})")),
        same<CustomerTimelineResponse>(timeline(R"("note",4,[1],null,true)")),
        // A known kind with a bad record fails the whole answer.
        reads<CustomerTimelineResponse>(timeline(R"({"kind":"calls","id":"k","at":"a","direction":"in"})"),
                                        "error: items[0].seconds: missing"),
        reads<CustomerTimelineResponse>(
            timeline(R"({"kind":"orders","id":"o","at":"a","sale":1,"number":"n",)"
                     R"("amount":1,"currency":"c","items":"i","refunded":false})"),
            "error: items[0].sale: expected bool"),
        reads<CustomerTimelineResponse>(
            timeline(R"({"kind":"orders","id":"o","at":"a","sale":true,"number":"n",)"
                     R"("amount":1,"currency":"c","items":["i"],"refunded":false})"),
            "error: items[0].items: expected string"),
        reads<CustomerTimelineResponse>(timeline(R"({"kind":"messages","id":"m","at":"a","threadId":"t",)"
                                                 R"("channel":"text","from":null})"),
                                        "error: items[0].from: expected object"),
        reads<CustomerTimelineResponse>(
            timeline(R"({"kind":"messages","id":"m","at":"a","threadId":"t",)"
                     R"("channel":"text","from":{"who":"us","text":"t"},"reply":{}})"),
            "error: items[0].reply.text: missing"),
        reads<CustomerTimelineResponse>(timeline(R"({"kind":"messages","id":"m","at":"a","threadId":"t",)"
                                                 R"("channel":5,"from":{"who":"us","text":"t"}})"),
                                        "error: items[0].channel: expected string"),
        // Absent optionals of a record are written as null; unknown open-string values are carried.
        reads<CustomerTimelineResponse>(
            timeline(
                R"({"kind":"messages","id":"m","at":"a","threadId":"t","channel":"sms","from":{"who":"us",)"
                R"("text":"t"}},{"kind":"calls","id":"k","at":"a","direction":"out","seconds":0},)"
                R"({"kind":"bookings","id":"b","at":"a","service":"S","state":"pending","startsAt":"s"})"),
            timeline(
                R"({"kind":"messages","id":"m","at":"a","threadId":"t","channel":"sms","from":{"who":"us",)"
                R"("name":null,"text":"t"},"reply":null,"order":null},{"kind":"calls","id":"k","at":"a",)"
                R"("threadId":null,"answeredBy":null,"direction":"out","seconds":0,"summary":null},)"
                R"({"kind":"bookings","id":"b","at":"a","service":"S","host":null,"state":"pending",)"
                R"("startsAt":"s"})")),
        reads<CustomerTimelineResponse>(R"({"items":null})", "error: items: expected array"),
        reads<CustomerTimelineResponse>(
            std::string(
                R"({"items":[],"counts":{"messages":1,"orders":2,"bookings":0,"invoices":0,"calls":"2"},)") +
                R"("todayStart":"s","timeZone":"z"})",
            "error: counts.calls: expected integer"),
        reads<CustomerTimelineResponse>(R"({"items":[],"nextCursor":3})",
                                        "error: nextCursor: expected string"),

        same<CustomerTimelineQuery>("{}"),
        same<CustomerTimelineQuery>(R"({"kind":"refunds","cursor":"p2","limit":20})"),
        reads<CustomerTimelineQuery>(R"({"limit":"20"})", "error: limit: expected integer"),
    });
}

TEST(CustomerTimelineWire, CasesQueryAndEquality) {
    using Item = CustomerTimelineResponse::Item;
    // Two known kinds, then an object of another kind and a plain null.
    const auto page = read<CustomerTimelineResponse>(
        timeline(std::string(kOrder) + "," + std::string(kBooking) + R"(,{"kind":"refund","id":"r1"},null)"));
    // ASSERT ends the test on failure, which keeps the indexing below within the list.
    ASSERT_EQ(page.items.size(), 4U);
    // Asserted as well, because the result of as is dereferenced straight after.
    ASSERT_TRUE(page.items[0].is<Item::Orders>());
    EXPECT_EQ(page.items[0].as<Item::Orders>()->kind, "orders");
    EXPECT_EQ(page.items[0].as<Item::Orders>()->amount, 1250);
    EXPECT_EQ(page.items[1].as<Item::Bookings>()->state, Item::Bookings::State::noShow);
    EXPECT_TRUE(page.items[2].isUnknown());
    EXPECT_TRUE(page.items[3].isUnknown());
    EXPECT_EQ(read<CustomerTimelineResponse>(json::encode(page)), page);

    // A record's kind is written as held, whichever case holds it.
    auto relabelled = read<CustomerTimelineResponse>(timeline(kOrder));
    // std::get throws unless the entry holds an Orders record. The edit changes the stored word
    // and not the case, so the encoder must write the field itself instead of deriving the word
    // from the case.
    std::get<Item::Orders>(relabelled.items[0]).kind = "sales";
    EXPECT_NE(json::encode(relabelled).find(R"({"kind":"sales","id":"o1")"), std::string::npos);

    auto swapped = page;
    // The contents stay the same, so position alone makes the two pages differ.
    std::swap(swapped.items[0], swapped.items[1]);
    EXPECT_NE(swapped, page);

    using Query = CustomerTimelineQuery;
    // The enum goes out as its wire word and the number as text; the unset cursor adds no pair.
    EXPECT_EQ(json::queryItems(Query{.kind = Query::Kind::orders, .cursor = {}, .limit = 20}),
              (json::QueryItems{{"kind", "orders"}, {"limit", "20"}}));
    EXPECT_TRUE(json::queryItems(Query{}).empty());
    EXPECT_EQ(json::encode(Query{}), "{}");
    EXPECT_FALSE(Query::Kind(std::string("refunds")).isKnown());
}

} // namespace
} // namespace tandro
