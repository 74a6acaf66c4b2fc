/*
 * Checks the sales overview answer and its query, whose optional parts follow two conventions. The
 * money block and three blocks inside needs are left out when absent, while other absent optionals
 * are written as null, so expected texts have to follow whichever rule applies. Helpers wrap the
 * varying part in the fixed head of the answer, and the rows compare text or error paths. The
 * second test checks named values, round trips, the order of sales and the query items.
 */
#include "api/wire/reports/sales_overview.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Has all four switches, so leaving this part out, or misspelling one of them, is what a
// missing-key row changes.
constexpr std::string_view kCan =
    R"("can":{"invoices":true,"payouts":false,"paymentLink":true,"fulfil":true})";
// The smallest valid needs block: orders, waiting and lateInvoices are absent, and they stay
// absent when written back.
constexpr std::string_view kNeeds =
    R"("needs":{"disputed":0,"oversold":1,"lowStock":{"count":0,"products":[]}})";

// `rest` follows a comma, so it must start with a key, must not be empty and must not end in a
// comma.
std::string overview(std::string_view rest) {
    return R"({"day":"2026-03-01","timeZone":"UTC","currency":"GBP","at":"2026-03-01T12:00:00Z",)" +
           std::string(rest) + "}";
}

// Serves as input and as expected output, because the blocks it lacks are not written as null. The
// row that gives those blocks as null expects this text back.
std::string plain() {
    return overview(std::string(kNeeds) + "," + std::string(kCan));
}

/// A money block whose one recent sale is `recent`.
std::string withRecent(std::string_view recent) {
    // The null for change is spelled out so that the result can be used as expected output. An
    // empty `recent` makes an empty list, and several sales can be passed when joined by commas.
    return overview(R"("money":{"today":{"total":0,"count":0,"parts":[],"change":null,"comparedWith":"w",)"
                    R"("tips":0,"refunds":0},"week":[],"soldMost":[],"recent":[)" +
                    std::string(recent) + "]}," + std::string(kNeeds) + "," + std::string(kCan));
}

// All blocks are present, and the few empty fields inside them, such as invoiceId, are explicit
// nulls, since that is how they are written. The parts add up to today's figures: 3000 + 2000 =
// 5000 and 2 + 1 = 3. A product name is an object keyed by language, not a string.
constexpr std::string_view kFull =
    R"("money":{"today":{"total":5000,"count":3,"parts":[{"key":"in_person","amount":3000,"count":2},)"
    R"({"key":"online","amount":2000,"count":1}],"change":-12,"comparedWith":"last Sunday","tips":200,)"
    R"("refunds":0},"week":[{"day":"2026-02-23","amount":100,"today":false},{"day":"2026-03-01","amount":5000,)"
    R"("today":true}],"soldMost":[{"productId":"p1","name":"Cake","units":3,"revenue":1500}],)"
    R"("recent":[{"kind":"online","at":"a","customerName":"Bea","what":"Cake","method":"card",)"
    R"("card":{"brand":"visa","last4":"4242"},"number":"1042","orderId":"o1","invoiceId":null,"amount":500,)"
    R"("isNew":true}]},)"
    R"("needs":{"orders":{"toSend":1,"toGetReady":2,"ready":0,"next":{"id":"o2","number":"1043",)"
    R"("customerName":null,"deliveryLabel":"Post"}},"waiting":{"threadId":"t1","orderId":"o3","number":"1044",)"
    R"("customerName":"Cal","deliveryLabel":null},"lateInvoices":{"count":1,"first":{"id":"i1","number":"7",)"
    R"("customerName":"Dee","balance":900,"currency":"EUR","overdueDays":12}},"disputed":1,"oversold":0,)"
    R"("lowStock":{"count":1,"products":[{"id":"p2","name":{"de":"Kuchen","en":"Cake"}}]}},)"
    R"("can":{"invoices":true,"payouts":true,"paymentLink":false,"fulfil":false})";

// The rows separate cases that are easily mixed up. An absent card becomes null, but {} is a card
// whose brand and last4 are null. Orders without next get "next":null, although orders itself
// would be left out when absent. The misspelt key fulfill is ignored as unknown, so the error is
// that fulfil is missing. An empty name object is valid, while a number in it fails with the
// language as the last step of the path: products[0].name.en.
TEST(SalesOverviewWire, Fixtures) {
    check({
        same<SalesOverviewResponse>(overview(kFull)),
        same<SalesOverviewResponse>(plain()),
        // Absent money and needs blocks are left out.
        reads<SalesOverviewResponse>(
            overview(R"("money":null,"needs":{"orders":null,"waiting":null,"lateInvoices":null,"disputed":0,)"
                     R"("oversold":1,"lowStock":{"count":0,"products":[]}},)" +
                     std::string(kCan)),
            plain()),
        reads<SalesOverviewResponse>(overview(kCan), "error: needs: missing"),
        reads<SalesOverviewResponse>(overview(kNeeds), "error: can: missing"),
        reads<SalesOverviewResponse>(overview(R"("needs":{"disputed":0,"oversold":0},)" + std::string(kCan)),
                                     "error: needs.lowStock: missing"),
        reads<SalesOverviewResponse>(overview(std::string(kNeeds) +
                                              R"(,"can":{"invoices":true,"payouts":false,"paymentLink":true,)"
                                              R"("fulfill":true})"),
                                     "error: can.fulfil: missing"),
        // Every other absent optional is written as null; a card without keys is not an absent card.
        reads<SalesOverviewResponse>(
            withRecent(R"({"kind":"invoices","at":"a","what":"w","amount":1,"isNew":false})"),
            withRecent(R"({"kind":"invoices","at":"a","customerName":null,"what":"w",)"
                       R"("method":null,"card":null,"number":null,"orderId":null,)"
                       R"("invoiceId":null,"amount":1,"isNew":false})")),
        reads<SalesOverviewResponse>(
            withRecent(R"({"kind":"wholesale","at":"a","what":"w","card":{},"amount":1,"isNew":false})"),
            withRecent(R"({"kind":"wholesale","at":"a","customerName":null,"what":"w","method":null,)"
                       R"("card":{"brand":null,"last4":null},"number":null,"orderId":null,"invoiceId":null,)"
                       R"("amount":1,"isNew":false})")),
        reads<SalesOverviewResponse>(withRecent("null"), "error: money.recent[0]: expected object"),
        reads<SalesOverviewResponse>(
            overview(R"("money":{"today":{"total":0,"count":0,"parts":[],"comparedWith":"w","tips":0,)"
                     R"("refunds":0},"week":[],"soldMost":[],"recent":[]},)" +
                     std::string(kNeeds) + "," + std::string(kCan)),
            withRecent("")),
        reads<SalesOverviewResponse>(
            overview(R"("needs":{"orders":{"toSend":1,"toGetReady":0,"ready":0},"disputed":0,"oversold":0,)"
                     R"("lowStock":{"count":0,"products":[{"id":"p","name":{}}]}},)" +
                     std::string(kCan)),
            overview(R"("needs":{"orders":{"toSend":1,"toGetReady":0,"ready":0,"next":null},"disputed":0,)"
                     R"("oversold":0,"lowStock":{"count":0,"products":[{"id":"p","name":{}}]}},)" +
                     std::string(kCan))),
        reads<SalesOverviewResponse>(
            overview(R"("needs":{"disputed":0,"oversold":0,"lowStock":{"count":1,"products":[{"id":"p",)"
                     R"("name":{"en":1}}]}},)" +
                     std::string(kCan)),
            "error: needs.lowStock.products[0].name.en: expected string"),

        same<SalesOverviewQuery>("{}"),
        same<SalesOverviewQuery>(R"({"show":"online","limit":5})"),
        reads<SalesOverviewQuery>(R"({"limit":"5"})", "error: limit: expected integer"),
    });
}

// Covers what the text rows can't show: C++ names for wire texts, optional access and equality.
TEST(SalesOverviewWire, ChannelsQueryAndRoundTrip) {
    const auto full = read<SalesOverviewResponse>(overview(kFull));
    // Going through the arrow needs the money block, which kFull has and plain() lacks.
    // "in_person" on the wire is inPerson in C++.
    EXPECT_EQ(full.money->today.parts[0].key, SalesOverviewResponse::Money::Today::Part::Key::inPerson);
    EXPECT_EQ(*full.money->today.change, -12);
    EXPECT_TRUE(full.money->recent[0].kind.isKnown());
    const auto odd = read<SalesOverviewResponse>(
        withRecent(R"({"kind":"wholesale","at":"a","what":"w","amount":1,"isNew":false})"));
    // The unlisted kind "wholesale" is kept and the sale is still read, so code that switches on
    // kind needs a branch for texts it doesn't know.
    EXPECT_FALSE(odd.money->recent[0].kind.isKnown());

    // The braced list keeps its strings for the whole loop, so the reference stays valid. The last
    // input omits its optionals, which is why the check compares values: the encoded text gains
    // nulls and no longer matches the input.
    for (const std::string& input :
         {overview(kFull), plain(),
          withRecent(R"({"kind":"online","at":"a","what":"w","amount":1,"isNew":false})")}) {
        const auto value = read<SalesOverviewResponse>(input);
        // The input is added to a failure message to tell which of the three texts broke.
        EXPECT_EQ(read<SalesOverviewResponse>(json::encode(value)), value) << input;
    }
    // Two sales that differ in time, text, amount and the new flag, so a swap has to be visible to
    // the comparison.
    auto reordered = read<SalesOverviewResponse>(
        withRecent(R"({"kind":"online","at":"a","what":"x","amount":1,"isNew":false},)"
                   R"({"kind":"online","at":"b","what":"y","amount":2,"isNew":true})"));
    // Copied before the swap, since the swap changes the list in place.
    const auto original = reordered;
    std::swap(reordered.money->recent[0], reordered.money->recent[1]);
    EXPECT_NE(reordered, original);

    // The items are expected by key, limit before show, though the fields are set the other way
    // round. The number 5 becomes the text "5".
    EXPECT_EQ(json::queryItems(SalesOverviewQuery{.show = SalesOverviewQuery::Show::online, .limit = 5}),
              (json::QueryItems{{"limit", "5"}, {"show", "online"}}));
    // With nothing set there are no items, so the defaults are not sent.
    EXPECT_TRUE(json::queryItems(SalesOverviewQuery{}).empty());
}

} // namespace
} // namespace tandro
