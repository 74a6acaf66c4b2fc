/*
 * Checks what the reports model works out for itself, by setting its fields directly and comparing
 * what its methods return. Three pieces of state matter, and the tests keep them apart: the choice
 * being made drives the query, the held period report drives the shown range and the download
 * addresses, and the held day drives the summary, the drawer status and the neighbouring days. Day
 * texts pass through date, ymd and shift, which must give the same calendar day whatever the
 * device's zone. The last two tests cover a model without a business and the demo, neither of
 * which may need the network.
 */
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/reports/reports_feature.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <limits>

using namespace tandro;
using namespace tandro::reports_test;

namespace {

using Kind = ReportsModel::Download::Kind;

struct ReportsModelTest : Fixture {
    /// A device-zone noon of a day, as the date pickers hold it.
    WallTime noon(const std::string& day) const { return *ReportsModel::date(day, model->zone.calendar()); }
    // The page function handed to url(): it turns a site path into a full address, on which url()
    // builds the download's address.
    static std::string page(const std::string& path) { return "https://app.example.com" + path; }
};

TEST_F(ReportsModelTest, TheQueryFollowsThePresetOrTheCustomDaysAndAlwaysTheBasis) {
    struct Case {
        std::string preset;
        std::string from, to, basis;
        SalesReportsQuery expected;
    };
    using Period = SalesReportsQuery::Period;
    using Basis = SalesReportsQuery::Basis;
    // Every case sets all four fields, yet only the ones that apply may come out: a named preset
    // drops both dates, and custom drops the period. The basis goes out either way.
    const std::vector<Case> cases{
        {"month", "2026-12-01", "2026-12-09", "accrual", {Period("month"), {}, {}, Basis("accrual")}},
        {"last-quarter", "2026-12-01", "2026-12-09", "cash", {Period("last-quarter"), {}, {}, Basis("cash")}},
        {"custom", "2026-12-03", "2026-12-03", "accrual", {{}, "2026-12-03", "2026-12-03", Basis("accrual")}},
        // A from after the to goes out as it stands.
        {"custom", "2026-12-09", "2026-11-02", "cash", {{}, "2026-12-09", "2026-11-02", Basis("cash")}},
    };
    // Has to come before the loop, which overwrites the defaults it checks.
    EXPECT_EQ(model->query(), (SalesReportsQuery{Period("month"), {}, {}, Basis("accrual")}))
        << "a new model";
    for (const auto& c : cases) {
        model->preset = c.preset;
        model->from = noon(c.from);
        model->to = noon(c.to);
        model->basis = c.basis;
        EXPECT_EQ(model->query(), c.expected) << c.preset << " " << c.from;
    }
    // Days are the device's: late evening in New York is still that day there.
    model->from = *iso8601::parse("2026-12-04T03:30:00Z");
    // 03:30 UTC on December 4 is 22:30 on December 3 in New York, five hours behind in winter. The
    // preset is still custom from the last case, so the date is part of the query.
    EXPECT_EQ(model->query().from, "2026-12-03");
}

TEST_F(ReportsModelTest, ChoosingDatesStartsAtTheShownPeriodOrLeavesTheDatesAlone) {
    const WallTime before = model->from.peek();
    model->chooseDates();
    EXPECT_EQ(model->preset.peek(), "custom");
    EXPECT_EQ(model->from.peek(), before) << "without a report only the preset changes";

    model->preset = "year";
    model->report = period("2025-12-20", "2026-01-09");
    model->chooseDates();
    EXPECT_EQ(model->preset.peek(), "custom");
    EXPECT_EQ(ReportsModel::ymd(model->from.peek(), model->zone.calendar()), "2025-12-20");
    EXPECT_EQ(ReportsModel::ymd(model->to.peek(), model->zone.calendar()), "2026-01-09");
    EXPECT_EQ(model->query().from, "2025-12-20");

    // The first day reads well and the second does not. The pair is taken together or not at all,
    // so even the readable December 1 is not used and the earlier start stays.
    model->report = period("2026-12-01", "soon");
    model->chooseDates();
    EXPECT_EQ(ReportsModel::ymd(model->from.peek(), model->zone.calendar()), "2025-12-20")
        << "unreadable: kept";
}

TEST_F(ReportsModelTest, TheRangeShowsTheYearOnceWithinAYearAndBothAcrossTwo) {
    const text::Locale us("en_US");
    // The first day carries its year only when the two years differ. The case after next shows a
    // text that is no day: it appears as it stands both where the day goes and where the year
    // goes, hence "soon, soon".
    EXPECT_EQ(ReportsModel::range("2026-12-01", "2026-12-09", us), "Dec 1 to Dec 9, 2026");
    EXPECT_EQ(ReportsModel::range("2025-12-20", "2026-01-09", us), "Dec 20, 2025 to Jan 9, 2026");
    EXPECT_EQ(ReportsModel::range("soon", "2026-01-09", us), "soon, soon to Jan 9, 2026");
    EXPECT_EQ(model->range(), "");
    model->report = period();
    EXPECT_EQ(model->range(), "Dec 1 to Dec 9, 2026");
}

TEST_F(ReportsModelTest, MoneyFallsBackFromTheGivenCurrencyToThePeriodsTheDaysThenCAD) {
    // The sources are added from the weakest to the strongest, each step leaving the earlier ones
    // in place. With nothing held it is CAD; then the day's EUR, the period's USD over that, and
    // last the currency passed in.
    EXPECT_EQ(model->money(1234), "CA$12.34");
    auto day = endOfDay();
    day.currency = "EUR";
    model->endOfDay = day;
    EXPECT_EQ(model->money(1234), "\u20AC12.34");
    auto held = period();
    held.currency = "USD";
    model->report = held;
    EXPECT_EQ(model->money(1234), "$12.34");
    // The yen has no minor unit, so the same 1234 is 1,234 yen and not 12.34.
    EXPECT_EQ(model->money(1234, "JPY"), "\u00A51,234");
}

TEST_F(ReportsModelTest, AgesListTheBucketsAboveZeroInOrderWithTheLateOnesMarked) {
    using Age = ReportsModel::Age;
    // The five buckets run from not yet due to over 90 days, and the sixth number is their total
    // (100 + 200 + 300 + 400 + 500 = 1500). The total gets no line of its own.
    const ReportsModel::Amounts all{100, 200, 300, 400, 500, 1500};
    EXPECT_EQ(model->ages(all, "CAD"), (std::vector<Age>{{"Not due yet CA$1.00", false},
                                                         {"1\u201330 days CA$2.00", true},
                                                         {"31\u201360 days CA$3.00", true},
                                                         {"61\u201390 days CA$4.00", true},
                                                         {"Over 90 days CA$5.00", true}}));
    EXPECT_EQ(model->ages({0, 0, 0, 0, 0, 0}, "CAD"), std::vector<Age>{});
    // Only buckets above zero are listed, so the negative ones vanish and a single cent still
    // shows. The negative total does not suppress that line.
    EXPECT_EQ(model->ages({-50, 1, 0, 0, -1, -50}, "EUR"),
              (std::vector<Age>{{"1\u201330 days \u20AC0.01", true}}));
}

TEST_F(ReportsModelTest, EveryDownloadAddressWithAndWithoutAReport) {
    // One download with its address before any report is held (bare) and while one is shown. Equal
    // texts mean that the download does not depend on the period.
    struct Case {
        ReportsModel::Download download;
        std::string bare, shown;
    };
    const std::string csv = "https://app.example.com/sales/reports/csv";
    // What each download takes from the shown report differs: tax needs the days and the basis,
    // invoices, payments and records only the days. Owed and accounting take nothing from it, and
    // the end of day carries the day it was made with.
    const std::vector<Case> cases{
        {ReportsModel::Download::of(Kind::owed), csv + "?report=aging", csv + "?report=aging"},
        {ReportsModel::Download::of(Kind::tax), csv + "?report=tax",
         csv + "?from=2026-12-01&to=2026-12-09&basis=cash&report=tax"},
        {ReportsModel::Download::of(Kind::invoices), csv + "?report=invoices",
         csv + "?from=2026-12-01&to=2026-12-09&report=invoices"},
        {ReportsModel::Download::of(Kind::payments), csv + "?report=payments",
         csv + "?from=2026-12-01&to=2026-12-09&report=payments"},
        {ReportsModel::Download::of(Kind::accounting), "https://app.example.com/sales/reports#accounting",
         "https://app.example.com/sales/reports#accounting"},
        {ReportsModel::Download::of(Kind::records), "https://app.example.com/sales/reports/export",
         "https://app.example.com/sales/reports/export?from=2026-12-01&to=2026-12-09"},
        {ReportsModel::Download::endOfDayOf("2026-12-08"),
         "https://app.example.com/sales/reports/end-of-day?day=2026-12-08",
         "https://app.example.com/sales/reports/end-of-day?day=2026-12-08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->url(c.download, page), c.bare);
    model->report = period("2026-12-01", "2026-12-09", "cash");
    // The shown report's period and basis, whatever is being chosen meanwhile.
    model->preset = "custom";
    model->basis = "accrual";
    for (const auto& c : cases)
        EXPECT_EQ(model->url(c.download, page), c.shown);
    // Items follow the page's own query; an address that does not read comes back as it was.
    const auto withQuery = [](const std::string& path) {
        // This page address already has a query, so the download's item must be joined with an
        // ampersand and the page's own item kept in front.
        return "https://app.example.com" + path + "?lang=fr";
    };
    EXPECT_EQ(model->url(ReportsModel::Download::of(Kind::owed), withQuery), csv + "?lang=fr&report=aging");
    EXPECT_EQ(
        model->url(ReportsModel::Download::of(Kind::owed), [](const std::string&) { return "ht tp://x y"; }),
        "ht tp://x y");
}

TEST_F(ReportsModelTest, ADayOrPeriodTextWithQuerySignsStaysOneValue) {
    // Each text holds a character that means something in an address: an ampersand would start
    // another item, a hash a fragment, an equals sign a value, and a bare plus can read back as a
    // space.
    for (const std::string text : {"2026-12-08&report=tax", "2026#x", "a=b", "x y+z"}) {
        auto held = period(text, text, text);
        model->report = held;
        for (const auto& download :
             {ReportsModel::Download::endOfDayOf(text), ReportsModel::Download::of(Kind::tax)}) {
            const std::string address = model->url(download, page);
            // Reading the address back is the real check: params() undoes the escaping, so the
            // value must equal the original text exactly, however it was escaped.
            const auto read = boost::urls::parse_uri(address);
            ASSERT_TRUE(read) << address;
            EXPECT_FALSE(read->has_fragment()) << address;
            const auto params = read->params();
            // Tax has from, to, basis and report; the end of day has only its day. One item more
            // would mean that part of a text had broken out of its value.
            const std::size_t expected = download.kind == Kind::tax ? 4u : 1u;
            ASSERT_EQ(params.size(), expected) << address;
            EXPECT_EQ((*params.begin()).value, text) << address;
        }
    }
}

TEST_F(ReportsModelTest, DayTextsReadTheirFirstTenCharactersLenientlyAndWriteFourTwoTwo) {
    // A fixed UTC calendar for both reading and writing keeps the results independent of the zone
    // the tests run in.
    const Calendar& utc = ReportsModel::utc();
    struct Case {
        std::string text;
        std::optional<std::string> day;
    };
    // The text is cut to 10 characters before it is split at the dashes. "2026--03-15" becomes
    // "2026--03-1", the empty piece is skipped and 2026, 3 and 1 remain. "2026-12-9T10:00" becomes
    // "2026-12-9T", whose last piece is no number, while in the full timestamp the cut falls just
    // before the T.
    const std::vector<Case> cases{
        {"2026-12-09", "2026-12-09"},
        {"2026-12-09T23:59:00Z", "2026-12-09"},
        {"2026-1-5", "2026-01-05"},
        {"2026--03-15", "2026-03-01"}, // only its first 10 characters count
        {"2026-012-9", "2026-12-09"},
        // A day that does not exist is none, never a neighbour; two numbers are no day.
        {"2026-02-30", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2026-12", std::nullopt},
        {"2026-12-9T10:00", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = ReportsModel::date(c.text, utc);
        // An assertion that stops the test, because the lines below read the expected day, which
        // is empty when the two sides disagree.
        ASSERT_EQ(read.has_value(), c.day.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(ReportsModel::ymd(*read, utc), *c.day) << c.text;
            // A day is held at noon, well away from both midnights that separate it from its
            // neighbours.
            EXPECT_EQ(utc.components(*read).hour, 12) << c.text;
        }
    }
    // Writing looks only at the calendar day, so one minute before midnight still belongs to March
    // 4.
    EXPECT_EQ(ReportsModel::ymd(*utc.date(2026, 3, 4, 23, 59), utc), "2026-03-04");
}

TEST_F(ReportsModelTest, ShiftMovesWholeDaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        std::string day;
        int by;
        std::string expected;
    };
    // A text that names no real day comes back unchanged, while a loosely written one is put into
    // four-two-two form as it moves. For -366: 365 days back from 2026-12-09 is 2025-12-09, and
    // one more gives December 8.
    const std::vector<Case> cases{
        {"2026-03-01", -1, "2026-02-28"},
        {"2024-03-01", -1, "2024-02-29"},
        {"2024-02-28", 1, "2024-02-29"},
        {"2024-02-29", 1, "2024-03-01"},
        {"2026-01-01", -1, "2025-12-31"},
        {"2026-12-31", 1, "2027-01-01"},
        {"2026-04-30", 1, "2026-05-01"},
        {"2026-12-09", -366, "2025-12-08"},
        {"2026-12-9", -1, "2026-12-08"},
        {"soon", 1, "soon"},
        // Beyond the years a nanosecond instant spans, days still move.
        {"0999-12-31", 1, "1000-01-01"},
        {"2262-04-11", 1, "2262-04-12"},
        {"1677-09-21", -1, "1677-09-20"},
        {"2026-02-30", 1, "2026-02-30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportsModel::shift(c.day, c.by), c.expected) << c.day << " " << c.by;
}

TEST_F(ReportsModelTest, TheDayTitleIsTheCalendarDayInEveryDeviceZone) {
    // ICU's default zone is shared by the whole process, so it is saved here and handed back after
    // the loop. The checks in between do not stop the test on failure, so the zone is restored
    // even when a title is wrong.
    std::unique_ptr<icu::TimeZone> was(icu::TimeZone::createDefault());
    // The two ends of the range and the middle: Kiritimati is 14 hours ahead of UTC, and
    // Etc/GMT+12, whose sign is reversed by convention, is 12 hours behind. A title that mixed
    // zones would slip to a neighbouring day in one of them.
    for (const char* zone : {"Pacific/Kiritimati", "Etc/GMT+12", "UTC"}) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
        EXPECT_EQ(ReportsModel::dayTitle("2026-12-09", text::Locale("en_US")), "Wed, Dec 9") << zone;
    }
    icu::TimeZone::adoptDefault(was.release());
    EXPECT_EQ(ReportsModel::dayTitle("tomorrow", text::Locale("en_US")), "tomorrow");
    EXPECT_EQ(ReportsModel::dayTitle("2026-02-30", text::Locale("en_US")), "2026-02-30");
    // Tuesday comes from Gregorian rules carried back before 1582. Counted by the Julian calendar,
    // the same date would be a Sunday.
    EXPECT_EQ(ReportsModel::dayTitle("0999-12-31", text::Locale("en_US")), "Tue, Dec 31");
    EXPECT_EQ(ReportsModel::dayTitle("2263-01-01", text::Locale("en_US")), "Thu, Jan 1");
}

TEST_F(ReportsModelTest, HowNamesEachWayOfPayingExactly) {
    using How = EndOfDayResponse::PaidItem::How;
    // Matching is exact, so "Card" with a capital is not "card". Every value outside the five
    // known ones, the empty one included, is named "Other".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"card", "Cards and phones"}, {"cash", "Cash"},
        {"cheque", "Cheque"},         {"etransfer", "Interac e-Transfer"},
        {"other", "Other"},           {"Card", "Other"},
        {"crypto", "Other"},          {"", "Other"}};
    for (const auto& [raw, words] : cases)
        EXPECT_EQ(ReportsModel::how(How(raw)), words) << raw;
}

TEST_F(ReportsModelTest, TheDaySummaryCountsAveragesAndNamesTheBusiestHour) {
    EXPECT_EQ(model->daySummary(), "");
    auto day = endOfDay();
    // Overwrites all three figures on each call, so nothing carries over from the case before.
    const auto summary = [&](std::int64_t count, std::optional<std::int64_t> average,
                             std::optional<std::int64_t> hour) {
        day.count = count;
        day.average = average;
        day.busiestHour = hour;
        model->endOfDay = day;
        return model->daySummary();
    };
    // A count of zero or less wins over the other figures: the average and the hour given here do
    // not appear.
    EXPECT_EQ(summary(0, 500, 14), "No in-person sales on this day.");
    EXPECT_EQ(summary(-3, {}, {}), "No in-person sales on this day.");
    EXPECT_EQ(summary(1, {}, {}), "1 in-person sale");
    EXPECT_EQ(summary(3, {}, 14), "3 in-person sales \u00B7 busiest hour 2\u20133");
    EXPECT_EQ(summary(17, 2410, {}), "17 in-person sales \u00B7 average CA$24.10");
    // Hours go to a 12-hour clock without am or pm, and the end is the next hour: 14 gives 2 to 3,
    // while 0 and 12 both give 12 to 1. At 23 the end is 24, which also reads as 12.
    const std::vector<std::pair<std::int64_t, std::string>> hours{{0, "12\u20131"},   {1, "1\u20132"},
                                                                  {11, "11\u201312"}, {12, "12\u20131"},
                                                                  {14, "2\u20133"},   {23, "11\u201312"}};
    for (const auto& [hour, text] : hours)
        EXPECT_EQ(summary(2, {}, hour), "2 in-person sales \u00B7 busiest hour " + text) << hour;
    // An hour the day does not have leaves the part out.
    for (const std::int64_t hour :
         {std::int64_t{-1}, std::int64_t{24}, std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(summary(2, {}, hour), "2 in-person sales") << hour;
}

TEST_F(ReportsModelTest, TheDrawerStatusTellsShortOverOrJustRightBySize) {
    using Status = ReportsModel::DrawerStatus;
    EXPECT_EQ(model->drawerStatus(), std::nullopt);
    auto day = endOfDay();
    const auto status = [&](std::optional<std::int64_t> difference) {
        day.drawer.difference = difference;
        model->endOfDay = day;
        return model->drawerStatus();
    };
    // No difference means no status at all, which is not the same as a difference of zero.
    EXPECT_EQ(status(std::nullopt), std::nullopt);
    // The sign goes into the title and the size is shown without it. The last field is true only
    // for a short drawer.
    EXPECT_EQ(status(-200), (Status{"Short", 200, true}));
    EXPECT_EQ(status(0), (Status{"Just right", 0, false}));
    EXPECT_EQ(status(350), (Status{"Over", 350, false}));
    // The most negative amount has no positive size: it shows as the largest.
    EXPECT_EQ(status(std::numeric_limits<std::int64_t>::min()),
              (Status{"Short", std::numeric_limits<std::int64_t>::max(), true}));
}

TEST_F(ReportsModelTest, NeighbouringDaysFollowTheHeldReportAndStopAtToday) {
    EXPECT_EQ(model->dayBefore(), std::nullopt);
    EXPECT_EQ(model->dayAfter(), std::nullopt);
    model->endOfDay = endOfDay("2026-12-09", "2026-12-09");
    model->day = std::string("2026-11-01"); // what was asked does not count
    EXPECT_EQ(model->dayBefore(), "2026-12-08");
    EXPECT_EQ(model->dayAfter(), std::nullopt);
    // Today is January 2, two days past the held December 31, so the day after exists and crosses
    // the year.
    model->endOfDay = endOfDay("2026-12-31", "2027-01-02");
    EXPECT_EQ(model->dayAfter(), "2027-01-01");
    // A held day later than today offers no next day either; the limit is not just equality with
    // today.
    model->endOfDay = endOfDay("2026-12-10", "2026-12-09");
    EXPECT_EQ(model->dayAfter(), std::nullopt);
    // Neither text is a date. shift returns such a text unchanged, so both neighbours come back as
    // the held "day".
    model->endOfDay = endOfDay("day", "today");
    EXPECT_EQ(model->dayBefore(), "day");
    EXPECT_EQ(model->dayAfter(), "day");
}

TEST_F(ReportsModelTest, WithoutABusinessOrInDemoNothingIsSentAndBothSidesSettle) {
    for (auto m : {make(std::nullopt), make("org-1")}) {
        if (m->org())
            m->showDemo();
        const auto held = m->endOfDay.peek();
        // Both flags are raised by hand, since a load that returns early must not touch them:
        // finding them still true shows that neither load went through its usual start and end.
        m->loading = true; // left as it is
        m->dayLoading = true;
        run(m->load());
        run(m->loadEndOfDay(std::string("2026-12-01")));
        EXPECT_TRUE(m->loaded.peek());
        EXPECT_TRUE(m->dayLoaded.peek());
        EXPECT_TRUE(m->loading.peek());
        EXPECT_TRUE(m->dayLoading.peek());
        // The day asked for is not recorded either, so the model does not claim a day it never
        // requested.
        EXPECT_EQ(m->day.peek(), std::nullopt);
        EXPECT_EQ(m->endOfDay.peek(), held);
    }
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ReportsModelTest, TheDemoShowsThisMonthAndOneDayOfTheBuiltInCafe) {
    // Set before the demo is shown, because the demo's period and day follow the current date, and
    // the expectations below name December 1 to 9.
    onDecember9();
    auto sales = std::make_shared<SalesModel>(client, "org-1", "America/Toronto", "CAD", nullptr,
                                              std::make_shared<demo::Ledger>());
    sales->reports()->locale = text::Locale("en_US");
    sales->showDemo();
    const auto& m = *sales->reports();
    EXPECT_TRUE(m.demo.peek());
    EXPECT_TRUE(m.loaded.peek());
    EXPECT_TRUE(m.dayLoaded.peek());
    EXPECT_EQ(m.day.peek(), std::nullopt);
    ASSERT_TRUE(m.report.peek());
    const auto& r = *m.report.peek();
    EXPECT_EQ(r.currency, "CAD");
    EXPECT_EQ(r.period, (SalesReportsResponse::Period{"2026-12-01", "2026-12-09",
                                                      SalesReportsResponse::Period::Basis("accrual"),
                                                      SalesReportsResponse::Period::Preset("month")}));
    EXPECT_EQ(r.presets.size(), 6u);
    ASSERT_EQ(r.owed.currencies.size(), 1u);
    const auto& owed = r.owed.currencies[0];
    ASSERT_EQ(owed.customers.size(), 3u);
    // The first customer owes only what is not due yet and the third only what is 1 to 30 days
    // late, so in both one bucket equals the whole total.
    EXPECT_EQ(owed.customers[0].amounts.current, owed.customers[0].amounts.total);
    EXPECT_EQ(owed.customers[2].amounts.d1_30, owed.customers[2].amounts.total);
    // The figures must agree between sections: the owed total here equals the one on the cards,
    // and further down the tax rows add up to the net tax and the payments to the day's total.
    EXPECT_EQ(owed.totals.total, r.totals.owed);
    ASSERT_EQ(r.tax.rows.size(), 2u);
    EXPECT_EQ(r.tax.rows[0].rateBps, 500);
    EXPECT_EQ(r.tax.rows[1].rateBps, 700);
    EXPECT_LT(r.tax.rows[1].creditTax, 0);
    EXPECT_EQ(r.tax.totals.netTax, r.tax.rows[0].netTax + r.tax.rows[1].netTax);
    EXPECT_TRUE(r.can.accounting && r.can.endOfDay);

    ASSERT_TRUE(m.endOfDay.peek());
    const auto& e = *m.endOfDay.peek();
    ASSERT_EQ(e.paid.size(), 3u);
    EXPECT_EQ(e.paid[0].how.rawValue, "card");
    EXPECT_EQ(e.paid[1].how.rawValue, "cash");
    EXPECT_EQ(e.paid[2].how.rawValue, "cheque");
    EXPECT_GT(e.paid[0].tips, 0);
    EXPECT_EQ(e.taxes.size(), 2u);
    EXPECT_EQ(e.refunds, 0);
    EXPECT_GT(e.discounts, 0);
    EXPECT_EQ(e.sellers.size(), 2u);
    EXPECT_EQ(e.registers.size(), 2u);
    EXPECT_EQ(e.total, e.paid[0].amount + e.paid[1].amount + e.paid[2].amount);
    // The difference is counted minus expected, so it is negative when money is missing, which is
    // why the status below is "Short".
    EXPECT_EQ(e.drawer.counted, e.drawer.expected + *e.drawer.difference);
    EXPECT_TRUE(e.drawer.note && e.drawer.countedBy);
    EXPECT_EQ(m.drawerStatus()->title, "Short");
    // The average is rounded to the cent, not cut.
    EXPECT_EQ(m.daySummary(), "17 in-person sales \u00B7 average CA$47.79 \u00B7 busiest hour 10\u201311");
}

} // namespace
