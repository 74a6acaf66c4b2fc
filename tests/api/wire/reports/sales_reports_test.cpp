/*
 * Checks the sales reports answer, with its periods, owed amounts and tax rows, and the query that
 * asks for it. Small builders nest into one another: a customer goes into a currency, and
 * currencies and tax rows go into a whole report, so a row varies one part and keeps the rest
 * valid. Fixtures compare text or error paths, and the last test checks named values, round trips
 * and query items. Commas belong to the builders or to the parts passed in, as noted on each
 * builder.
 */
#include "api/wire/reports/sales_reports.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The buckets add up to the total, 100 + 50 + 25 = 175. The same text is used for a customer and
// for the currency totals, and it agrees with owed 175 and overdue 75 in the report.
constexpr std::string_view kAges =
    R"({"current":100,"d1_30":50,"d31_60":0,"d61_90":0,"over90":25,"total":175})";
// Gross is 1000 + 77 = 1077 and net tax is 77 - 8 = 69. Credits are negative, so they are added
// and not subtracted.
constexpr std::string_view kTaxTotals =
    R"({"salesNet":1000,"salesTax":77,"salesGross":1077,"creditNet":-100,)"
    R"("creditTax":-8,"badDebtTax":0,"recoveryTax":0,"netTax":69})";

// The second half of a report. It starts with a comma and closes the outermost brace, so it is
// valid only after the text built below. `can` is a whole key with its value, which lets a row
// replace the key itself.
std::string tail(std::string_view owedCurrencies, std::string_view taxRows, std::string_view can) {
    return R"(,"totals":{"paidThisMonth":4000,"owed":175,"overdue":75},"owed":{"asOf":"2026-03-01",)"
           R"("currencies":[)" +
           std::string(owedCurrencies) + R"(]},"tax":{"rows":[)" + std::string(taxRows) + R"(],"totals":)" +
           std::string(kTaxTotals) + "}," + std::string(can) + "}";
}

// `preset` sets only the preset of the chosen period; the list of presets on offer is fixed. Empty
// texts for currencies or tax rows give empty lists.
std::string reports(std::string_view preset, std::string_view owedCurrencies, std::string_view taxRows,
                    std::string_view can = R"("can":{"accounting":true,"endOfDay":false})") {
    return R"({"day":"2026-03-01","timeZone":"America/Toronto","currency":"CAD","at":"2026-03-01T12:00:00Z",)"
           R"("period":{"from":"2026-03-01","to":"2026-03-31","basis":"accrual","preset":")" +
           std::string(preset) +
           R"("},"presets":[{"key":"month","from":"2026-03-01","to":"2026-03-31"},{"key":"last-quarter",)"
           R"("from":"2025-10-01","to":"2025-12-31"}])" +
           tail(owedCurrencies, taxRows, can);
}

// One currency with the given customer, or with an empty list for an empty text. The totals stay
// the same either way.
std::string currency(std::string_view customer) {
    return R"({"currency":"CAD","customers":[)" + std::string(customer) + R"(],"totals":)" +
           std::string(kAges) + "}";
}

// `id` is the whole customerId pair with its trailing comma, or empty to leave the key out.
std::string customer(std::string_view id) {
    return R"({)" + std::string(id) + R"("name":"Bea","amounts":)" + std::string(kAges) + "}";
}

// The rate appears twice, as the integer 1300 in hundredths of a percent and as the text "13". The
// row repeats the amounts of the tax totals.
constexpr std::string_view kRow =
    R"({"salesNet":1000,"salesTax":77,"salesGross":1077,"creditNet":-100,"creditTax":-8,"badDebtTax":0,)"
    R"("recoveryTax":0,"netTax":69,"name":"HST","tax":"hst","rateBps":1300,"ratePct":"13"})";

// Input half of a pair for a row without a tax code; the next constant is what it must be written
// as.
constexpr std::string_view kRowWithoutCode =
    R"({"salesNet":1,"salesTax":1,"salesGross":1,"creditNet":1,"creditTax":1,"badDebtTax":1,"recoveryTax":1,)"
    R"("netTax":1,"name":"T","rateBps":500,"ratePct":"5"})";
// Differs from the text above only by "tax":null between name and rateBps, the place where the
// code stands in a full row.
constexpr std::string_view kRowWithNullCode =
    R"({"salesNet":1,"salesTax":1,"salesGross":1,"creditNet":1,"creditTax":1,"badDebtTax":1,"recoveryTax":1,)"
    R"("netTax":1,"name":"T","tax":null,"rateBps":500,"ratePct":"5"})";

// "fortnight" passes as a preset without being a known one. Replacing can with other gives an
// error about can, as the unknown key is skipped. In the bucket row "d1-30" has a hyphen, so it
// counts as another unknown key and d1_30 is the one reported missing, with its full path through
// currency and customer. Null query fields are dropped, leaving {}.
TEST(SalesReportsWire, Fixtures) {
    check({
        same<SalesReportsResponse>(reports("month", currency(customer(R"("customerId":"c1",)")), kRow)),
        same<SalesReportsResponse>(reports("custom", "", "")),
        same<SalesReportsResponse>(reports("fortnight", "", "")),
        // An absent customer id and tax code are written as null.
        reads<SalesReportsResponse>(reports("month", currency(customer("")), ""),
                                    reports("month", currency(customer(R"("customerId":null,)")), "")),
        reads<SalesReportsResponse>(reports("month", "", kRowWithoutCode),
                                    reports("month", "", kRowWithNullCode)),
        reads<SalesReportsResponse>(
            reports("month", "",
                    R"({"salesNet":1,"salesTax":1,"salesGross":1,"creditNet":1,"creditTax":1,"badDebtTax":1,)"
                    R"("recoveryTax":1,"netTax":1,"name":"T","ratePct":"5"})"),
            "error: tax.rows[0].rateBps: missing"),
        reads<SalesReportsResponse>(reports("month", "", "", R"("can":{"accounting":true})"),
                                    "error: can.endOfDay: missing"),
        reads<SalesReportsResponse>(reports("month", "", "", R"("other":{})"), "error: can: missing"),
        // The bucket keys keep their digits and underscore.
        reads<SalesReportsResponse>(
            reports("month",
                    currency(std::string(R"({"name":"B","amounts":{"current":1,"d1-30":1,"d31_60":1,)") +
                             R"("d61_90":1,"over90":1,"total":1}})"),
                    ""),
            "error: owed.currencies[0].customers[0].amounts.d1_30: missing"),

        same<SalesReportsQuery>("{}"),
        same<SalesReportsQuery>(R"({"period":"last-month","basis":"accrual"})"),
        same<SalesReportsQuery>(R"({"from":"2026-01-01","to":"2026-01-31","basis":"cash"})"),
        reads<SalesReportsQuery>(R"({"period":null,"from":null})", "{}"),
    });
}

// Checks the presets in three places, the report period, the list on offer and the query, because
// each has its own set of known texts.
TEST(SalesReportsWire, PresetsQueryAndRoundTrip) {
    const auto custom = read<SalesReportsResponse>(reports("custom", "", ""));
    EXPECT_TRUE(custom.period.preset.isKnown());
    EXPECT_EQ(custom.period.preset, SalesReportsResponse::Period::Preset::custom);
    // The hyphen in "last-quarter" is lost in the C++ name lastQuarter; the query items below show
    // it coming back on the wire.
    EXPECT_EQ(custom.presets[1].key, SalesReportsResponse::Preset::Key::lastQuarter);
    EXPECT_FALSE(read<SalesReportsResponse>(reports("fortnight", "", "")).period.preset.isKnown());
    // "custom" is a known preset in the answer but not a known period in the query. In the
    // fixtures a query for chosen dates gives from and to and leaves period out.
    EXPECT_FALSE(SalesReportsQuery::Period(std::string("custom")).isKnown());
    EXPECT_EQ(custom.tax.totals.creditNet, -100);
    EXPECT_TRUE(custom.owed.currencies.empty());

    // The second report lacks the customer id, so its encoded text gains a null. Comparing values
    // and not texts lets it pass.
    for (const std::string& input : {reports("month", currency(customer(R"("customerId":"c1",)")), kRow),
                                     reports("month", currency(customer("")), "")}) {
        const auto value = read<SalesReportsResponse>(input);
        EXPECT_EQ(read<SalesReportsResponse>(json::encode(value)), value) << input;
    }

    using Query = SalesReportsQuery;
    // Designated initialisers must follow the order in which the fields are declared: period,
    // from, to, basis. The empty braces leave a field unset, and unset fields add no item, so two
    // items remain.
    EXPECT_EQ(json::queryItems(Query{
                  .period = Query::Period::lastQuarter, .from = {}, .to = {}, .basis = Query::Basis::cash}),
              (json::QueryItems{{"basis", "cash"}, {"period", "last-quarter"}}));
    // The same query type with chosen dates: no period item is made, and the dates pass through as
    // plain text.
    EXPECT_EQ(json::queryItems(Query{
                  .period = {}, .from = "2026-01-01", .to = "2026-01-31", .basis = Query::Basis::accrual}),
              (json::QueryItems{{"basis", "accrual"}, {"from", "2026-01-01"}, {"to", "2026-01-31"}}));
    EXPECT_TRUE(json::queryItems(Query{}).empty());
}

} // namespace
} // namespace tandro
