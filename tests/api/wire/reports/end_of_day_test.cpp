/*
 * Checks the end-of-day answer and its query. A builder joins fixed figures with the parts that
 * vary, the payments and the drawer, and the fixtures compare the resulting text or error. A
 * second test decodes a day without sales and a full one, looks at single values and confirms that
 * both survive encoding and decoding. The answer writes absent optionals as null, while the query
 * leaves them out.
 */
#include "api/wire/reports/end_of_day.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// `middle` goes between count and beforeTax and carries the paid list, with no comma at either
// end. `rest` follows the drawer and starts with its own comma, so passing an empty text removes
// canCount and still leaves valid JSON.
std::string summary(std::string_view middle, std::string_view drawer,
                    std::string_view rest = R"(,"canCount":true)") {
    return R"({"day":"2026-03-01","today":"2026-03-02","timeZone":"UTC","currency":"GBP","registers":["Front"],)"
           R"("total":9300,"count":4,)" +
           std::string(middle) +
           R"(,"beforeTax":8000,"taxes":[{"name":"VAT","amount":1000}],"tips":300,)"
           R"("discounts":0,"refunds":0,"sellers":[{"id":"u1","name":"Ann","amount":9300,)"
           R"("count":4}],"drawer":)" +
           std::string(drawer) + std::string(rest) + "}";
}

// The amounts add up to the fixed total, 6000 + 3300 = 9300, and the counts to 4, which gives the
// average of 2325 used below. Decoding doesn't check this: a row with an empty paid list passes
// beside the same total.
constexpr std::string_view kPaid =
    R"("paid":[{"how":"card","amount":6000,"count":3,"tips":300},{"how":"gift_card","amount":3300,"count":1,)"
    R"("tips":0}])";
// Expected is 10000 + 3300 = 13300, and counting 13250 leaves a difference of -50, which also
// covers a negative integer.
constexpr std::string_view kDrawer = R"({"float":10000,"cashIn":3300,"expected":13300,"counted":13250,)"
                                     R"("difference":-50,"note":"short","countedBy":"Ann"})";
// The written form of a drawer given only cashIn and expected.
constexpr std::string_view kNoCount =
    R"({"float":null,"cashIn":0,"expected":0,"counted":null,"difference":null,)"
    R"("note":null,"countedBy":null})";

// The drawer itself is required and can't be null, although five of its fields may be absent. The
// average and the busiest hour may be absent too, but a wrong type there is still an error.
TEST(EndOfDayWire, Fixtures) {
    check({
        same<EndOfDayResponse>(summary(R"("average":2325,"busiestHour":0,)" + std::string(kPaid), kDrawer)),
        // Absent optionals of the answer, its sellers and its drawer are written as null.
        reads<EndOfDayResponse>(
            summary(kPaid, R"({"cashIn":0,"expected":0})"),
            summary(R"("average":null,"busiestHour":null,)" + std::string(kPaid), kNoCount)),
        same<EndOfDayResponse>(summary(R"("average":null,"busiestHour":null,"paid":[])", kNoCount)),
        reads<EndOfDayResponse>(summary(kPaid, R"({"cashIn":0})"), "error: drawer.expected: missing"),
        reads<EndOfDayResponse>(summary(kPaid, kDrawer, ""), "error: canCount: missing"),
        reads<EndOfDayResponse>(summary(kPaid, "null"), "error: drawer: expected object"),
        reads<EndOfDayResponse>(summary(R"("paid":[{"how":"card","amount":1,"count":1}])", kDrawer),
                                "error: paid[0].tips: missing"),
        reads<EndOfDayResponse>(summary(R"("busiestHour":"9",)" + std::string(kPaid), kDrawer),
                                "error: busiestHour: expected integer"),

        same<EndOfDayQuery>("{}"),
        same<EndOfDayQuery>(R"({"day":"2026-03-01"})"),
        reads<EndOfDayQuery>(R"({"day":null})", "{}"),
    });
}

TEST(EndOfDayWire, EmptyDaySellersAndRoundTrip) {
    // Leaves out all the optionals, including both names for the seller, so the decode has to fill
    // them in as empty.
    const std::string empty =
        R"({"day":"d","today":"d","timeZone":"UTC","currency":"GBP","registers":[],"total":0,"count":0,)"
        R"("paid":[],"beforeTax":0,"taxes":[],"tips":0,"discounts":0,"refunds":0,)"
        R"("sellers":[{"amount":0,"count":0}],"drawer":{"cashIn":0,"expected":0},"canCount":false})";
    const auto day = read<EndOfDayResponse>(empty);
    EXPECT_TRUE(day.registers.empty());
    EXPECT_FALSE(day.sellers[0].id.has_value());
    EXPECT_FALSE(day.sellers[0].name.has_value());
    // Searches the encoded text because comparing values after a round trip couldn't tell a
    // written null from a missing key.
    EXPECT_NE(json::encode(day).find(R"("sellers":[{"id":null,"name":null,"amount":0,"count":0}])"),
              std::string::npos);

    const auto full =
        read<EndOfDayResponse>(summary(R"("average":2325,"busiestHour":0,)" + std::string(kPaid), kDrawer));
    // Hour 0 is a real value and differs from an absent hour, so callers must test for presence
    // and not for zero.
    EXPECT_EQ(full.busiestHour, 0);
    EXPECT_EQ(full.drawer.difference, -50);
    // "gift_card" has no named value here, yet its amounts are read as usual.
    EXPECT_FALSE(full.paid[1].how.isKnown());
    EXPECT_EQ(full.paid[0].how, EndOfDayResponse::PaidItem::How::card);
    for (const auto& value : {day, full}) {
        EXPECT_EQ(read<EndOfDayResponse>(json::encode(value)), value);
    }

    // An unset day adds no item at all, not an item with an empty value.
    EXPECT_TRUE(json::queryItems(EndOfDayQuery{}).empty());
    EXPECT_EQ(json::queryItems(EndOfDayQuery{.day = "2026-03-01"}),
              (json::QueryItems{{"day", "2026-03-01"}}));
}

} // namespace
} // namespace tandro
