/*
 * Checks the day's sales report and the query that asks for it. Report bodies come from `report`,
 * which varies only the lists and the scope, so each error case isolates one fault and names its
 * full path. The fixtures cover the text written back; the second test covers what text cannot
 * show, such as whether a method is known, whether row order counts in equality, and how a query
 * turns into items.
 */
#include "api/wire/reports/today_report.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// `lists` follows a comma, so it must hold at least one member. `scope` is pasted between quotes
// that the surrounding literals open and close, so it must need no JSON escaping.
std::string report(std::string_view lists, std::string_view scope = "business") {
    return R"({"date":"2026-03-01","timeZone":"Europe/Zurich","from":"f","to":"t","scope":")" +
           std::string(scope) +
           R"(","currency":"CHF","count":3,"total":9000,"tips":300,"refunded":500,"net":8500,"fees":120,)" +
           std::string(lists) + "}";
}

// Both breakdowns agree with the fixed head: counts 2 + 1 = 3 and totals 6000 + 3000 = 9000. One
// method is outside the known set and one name is null, which the second test relies on.
constexpr std::string_view kLists =
    R"("byMethod":[{"method":"card_present","count":2,"total":6000},{"method":"apple_wallet","count":1,)"
    R"("total":3000}],"topItems":[{"name":"Cake","qty":4,"total":2000}],)"
    R"("byPerson":[{"operatorId":"op1","name":"Ann","count":2,"total":6000},)"
    R"({"operatorId":"op2","name":null,"count":1,"total":3000}])";

TEST(TodayReportWire, Fixtures) {
    // Absent values are written differently by type: a person's missing name becomes an explicit
    // null, while missing query fields are left out, so a query of nulls comes back as `{}`.
    // Unknown keys such as "extra" are dropped, but unknown strings such as the scope "team" or
    // the channel "wholesale" survive. With several fields absent, the error names the first one
    // in field order, as `{"date":"d"}` reports "timeZone".
    check({
        same<TodayReportResponse>(report(kLists)),
        same<TodayReportResponse>(report(R"("byMethod":[],"topItems":[],"byPerson":[])")),
        reads<TodayReportResponse>(report(R"("byMethod":[],"topItems":[])"), "error: byPerson: missing"),
        // A seller without a name is written with "name": null.
        reads<TodayReportResponse>(
            report(R"("byMethod":[],"topItems":[],"byPerson":[{"operatorId":"o","count":1,"total":1}])"),
            report(
                R"("byMethod":[],"topItems":[],"byPerson":[{"operatorId":"o","name":null,"count":1,"total":1}])")),
        reads<TodayReportResponse>(
            report(R"("byMethod":[],"topItems":[],"byPerson":[{"count":1,"total":1}])"),
            "error: byPerson[0].operatorId: missing"),
        reads<TodayReportResponse>(report(R"("byMethod":[null],"topItems":[],"byPerson":[])"),
                                   "error: byMethod[0]: expected object"),
        reads<TodayReportResponse>(report(R"("byMethod":[],"topItems":[{"name":"C","qty":1.5,"total":1}],)"
                                          R"("byPerson":[])"),
                                   "error: topItems[0].qty: expected integer"),
        reads<TodayReportResponse>(R"({"date":"d"})", "error: timeZone: missing"),
        reads<TodayReportResponse>("[]", "error: expected object"),
        // A scope outside the known two is carried.
        reads<TodayReportResponse>(report(R"("byMethod":[],"topItems":[],"byPerson":[],"extra":1)", "team"),
                                   report(R"("byMethod":[],"topItems":[],"byPerson":[])", "team")),

        same<TodayReportQuery>("{}"),
        same<TodayReportQuery>(R"({"tz":"Europe/Zurich","channel":"in_person"})"),
        same<TodayReportQuery>(R"({"date":"2026-03-01","tz":"UTC","channel":"wholesale"})"),
        reads<TodayReportQuery>(R"({"date":null,"channel":null})", "{}"),
        reads<TodayReportQuery>(R"({"channel":3})", "error: channel: expected string"),
    });
}

TEST(TodayReportWire, OpenStringsQueryAndRoundTrip) {
    const auto value = read<TodayReportResponse>(report(kLists));
    EXPECT_EQ(value.byMethod[0].method, TodayReportResponse::ByMethodItem::Method::cardPresent);
    // "apple_wallet" is not a known method, yet it decodes without an error and keeps its text.
    EXPECT_FALSE(value.byMethod[1].method.isKnown());
    // "card" and "card_present" are two separate known methods; neither may be folded into the
    // other.
    EXPECT_NE(TodayReportResponse::ByMethodItem::Method(std::string("card")), value.byMethod[0].method);
    EXPECT_TRUE(TodayReportResponse::ByMethodItem::Method(std::string("card")).isKnown());
    // Pins the size of the known list, so adding or removing a method means changing this number
    // too.
    EXPECT_EQ(TodayReportResponse::ByMethodItem::Method::known.size(), 9U);
    EXPECT_FALSE(value.byPerson[1].name.has_value());
    EXPECT_EQ(read<TodayReportResponse>(json::encode(value)), value);

    auto swapped = value;
    // The two rows differ in every field, so the swap proves that equality takes row order into
    // account.
    std::swap(swapped.byPerson[0], swapped.byPerson[1]);
    EXPECT_NE(swapped, value);

    // Items are expected in name order, "channel" before "tz", although the struct declares them
    // the other way round. The unset date yields no item at all, not an empty one.
    EXPECT_EQ(json::queryItems(
                  TodayReportQuery{.date = {}, .tz = "UTC", .channel = TodayReportQuery::Channel::all}),
              (json::QueryItems{{"channel", "all"}, {"tz", "UTC"}}));
    // The item carries the wire spelling "in_person", not the C++ name.
    EXPECT_EQ(json::queryItems(
                  TodayReportQuery{.date = {}, .tz = {}, .channel = TodayReportQuery::Channel::inPerson}),
              (json::QueryItems{{"channel", "in_person"}}));
    EXPECT_TRUE(json::queryItems(TodayReportQuery{}).empty());
    EXPECT_EQ(json::encode(TodayReportQuery{}), "{}");
}

} // namespace
} // namespace tandro
