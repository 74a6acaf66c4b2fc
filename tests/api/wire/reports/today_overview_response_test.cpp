/*
 * Pins how the day overview is decoded from JSON and encoded again, both as text and as values.
 * Bodies are built by splicing fragments into a fixed head and go to `check` as a list of cases:
 * `same` takes one text that must come back unchanged, while `reads` pairs an input with either
 * the text written back or the exact error. The second test decodes with `read` and looks at which
 * case the "me" block holds, which the text alone cannot show. Since texts are compared, the key
 * order in the fixtures is the order in which fields are written.
 */
#include "api/wire/reports/today_overview_response.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The object is left open and ends in a comma, so at least one more member and a closing brace
// must follow.
constexpr std::string_view kHead = R"({"day":"2026-03-01","timeZone":"Europe/London","currency":"GBP",)"
                                   R"("at":"2026-03-01T12:00:00Z",)";

// Takes bare members such as `"needs":{}`, not a braced object. An empty `rest` would leave a
// trailing comma before the brace.
std::string overview(std::string_view rest) {
    return std::string(kHead) + std::string(rest) + "}";
}

// The parts add up to the totals (8000 + 3000 + 1500 = 12500, and 120 + 90 + 40 = 250), though no
// case relies on it. The two approval titles must stay different, or the swap in the second test
// would change nothing.
constexpr std::string_view kFull =
    R"("money":{"total":12500,"fees":250,"till":{"amount":8000,"count":4,"fees":120,"cash":1},)"
    R"("invoices":{"amount":3000,"count":1,"fees":90,"methods":["card"]},)"
    R"("website":{"amount":1500,"count":2,"fees":40}},)"
    R"("needs":{"overdueInvoices":{"count":2,"amount":4200,"customers":["Bea","Cal"]},)"
    R"("orders":{"toSend":1,"toGetReady":2,"ready":3},)"
    R"("messages":{"needsReply":4,"latest":{"id":"c1","name":"Bea","preview":"Hi!","at":"x"}},)"
    R"("approvals":{"name":"Tandro","count":2,"titles":["Refund","Quote"]}},)"
    R"("bookings":{"today":5,"next":{"id":"b1","startsAt":"x","name":"Cal","type":"Cut"}},)"
    R"("me":{"open":false,"reason":"no_key"})";

// Braced, unlike kFull, so it goes after a `"me":` key. "closed" and "staleSince" are spelled out
// as null because an open day writes them even when they have no value.
constexpr std::string_view kMeDay =
    R"({"open":true,"timeZone":"UTC","day":"2026-03-01","evening":false,"events":[{"id":"e","title":"T",)"
    R"("start":"s","end":"e","allDay":false,"closed":null,"opened":false}],"staleSince":null,)"
    R"("reminders":[{"id":"r","text":"t","dueAt":"d","createdAt":"c"}],"due":1})";

TEST(TodayOverviewWire, Fixtures) {
    // Blocks such as "money" are strict once present, but a "me" that fits neither day is kept raw
    // instead of failing. The last case shows this: its event has no "closed" or "opened", so the
    // day does not match. Had it matched, the output would start with "open" and gain
    // `"staleSince":null`; the raw value comes back with sorted keys, which is why the input is
    // sorted.
    check({
        same<TodayOverviewResponse>(overview(kFull)),
        // Absent blocks are left out; null reads as absent, "me" included.
        same<TodayOverviewResponse>(overview(R"("needs":{})")),
        reads<TodayOverviewResponse>(overview(R"("money":null,"needs":{},"bookings":null,"me":null)"),
                                     overview(R"("needs":{})")),
        reads<TodayOverviewResponse>(overview(R"("money":{"total":1})"), "error: money.fees: missing"),
        reads<TodayOverviewResponse>(std::string(kHead) + R"("money":null})", "error: needs: missing"),
        reads<TodayOverviewResponse>(overview(R"("needs":{"approvals":[]})"),
                                     "error: needs.approvals: expected object"),
        same<TodayOverviewResponse>(overview(R"("needs":{"messages":{}})")),
        same<TodayOverviewResponse>(overview(R"("needs":{"messages":{"needsReply":0}})")),
        reads<TodayOverviewResponse>(
            overview(
                R"("money":{"total":1,"fees":0,"till":{"amount":1,"count":1,"fees":0,"cash":0},)"
                R"("invoices":{"amount":0,"count":0,"fees":0},"website":{"amount":0,"count":0,"fees":0}},"needs":{})"),
            "error: money.invoices.methods: missing"),
        same<TodayOverviewResponse>(overview(R"("needs":{},"bookings":{"today":0})")),

        // The person's day: the open day first, then the closed one, else held whole.
        same<TodayOverviewResponse>(overview(std::string(R"("needs":{},"me":)") + std::string(kMeDay))),
        reads<TodayOverviewResponse>(
            overview(R"("needs":{},"me":{"open":true,"timeZone":"UTC","day":"d","evening":true,"events":[],)"
                     R"("reminders":[],"due":0,"reason":"no_key"})"),
            overview(R"("needs":{},"me":{"open":true,"timeZone":"UTC","day":"d","evening":true,"events":[],)"
                     R"("staleSince":null,"reminders":[],"due":0})")),
        same<TodayOverviewResponse>(overview(R"("needs":{},"me":{"open":false,"reason":"moon_phase"})")),
        same<TodayOverviewResponse>(overview(R"("needs":{},"me":{"open":false})")),
        same<TodayOverviewResponse>(overview(R"("needs":{},"me":"closed")")),
        same<TodayOverviewResponse>(overview(R"("needs":{},"me":[1])")),
        same<TodayOverviewResponse>(overview(
            R"("needs":{},"me":{"day":"d","due":0,"evening":true,"events":[{"allDay":false,"end":"e",)"
            R"("id":"e","start":"s","title":"T"}],"open":true,"reminders":[],"timeZone":"UTC"})")),
    });
}

TEST(TodayOverviewWire, MeCasesAndRoundTrip) {
    const auto none = read<TodayOverviewResponse>(overview(R"("needs":{},"me":null)"));
    EXPECT_FALSE(none.me.has_value());
    const auto closed =
        read<TodayOverviewResponse>(overview(R"("needs":{},"me":{"open":false,"reason":"odd"})"));
    // Must be an ASSERT, since the next line dereferences the result of `as`.
    ASSERT_TRUE(closed.me && closed.me->is<TodayOverviewResponse::Me::Variant2>());
    EXPECT_FALSE(closed.me->as<TodayOverviewResponse::Me::Variant2>()->reason.isKnown());
    // Without a "reason" the closed day does not match either, so the value is present but
    // unknown, which differs from the null case above.
    const auto short_ = read<TodayOverviewResponse>(overview(R"("needs":{},"me":{"open":false})"));
    EXPECT_TRUE(short_.me && short_.me->isUnknown());

    // The counterpart of kMeDay: "closed" and "staleSince" carry values here, so both sides of
    // each nullable field make the round trip.
    const std::string fullDay =
        R"("needs":{},"me":{"open":true,"timeZone":"UTC","day":"d","evening":true,"events":[{"id":"e",)"
        R"("title":"T","start":"s","end":"e","allDay":false,"closed":{"from":"f","to":"t"},"opened":true}],)"
        R"("staleSince":"2026-03-01T08:00:00Z","reminders":[],"due":0})";
    for (const std::string& input :
         {overview(kFull), overview(R"("needs":{})"),
          overview(std::string(R"("needs":{},"me":)") + std::string(kMeDay)), overview(fullDay)}) {
        const auto value = read<TodayOverviewResponse>(input);
        // Compares decoded values, not texts, so a field that is read but lost or changed on
        // writing shows up here.
        EXPECT_EQ(read<TodayOverviewResponse>(json::encode(value)), value) << input;
    }
    auto reordered = read<TodayOverviewResponse>(overview(kFull));
    const auto original = reordered;
    std::swap(reordered.needs.approvals->titles[0], reordered.needs.approvals->titles[1]);
    EXPECT_NE(reordered, original);
}

} // namespace
} // namespace tandro
