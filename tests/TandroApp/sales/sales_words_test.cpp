/*
 * Checks the sales model's rules that turn raw values into words and numbers: typed money, days
 * and times, statuses, payment methods, languages, web addresses, tabs, filters and the day's
 * needs. Values go straight into static functions or into the fields of a model built for a given
 * currency, zone and locale, and no server answers are scripted. Longer rules are written as
 * tables of input and expected result, with the input printed when a row fails. Many rows are
 * there for what lies just beyond a rule: wrong letter case, unknown words, 64-bit limits.
 */
#include "TandroApp/sales/sales_model.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tandro;
using namespace tandro::sales_test;

namespace {

// The sales model's words and formats, in fixed locales and zones.
struct SalesWords : Fixture {};

// Money is worked out on the digits, never through floating point. Typed "1.005" is 100.5 cents
// and rounds half up to 101, whereas a double holds slightly less than 1.005 and would give 100.
TEST_F(SalesWords, MinorReadsTypedMoneyExactlyInTheCurrencysDigits) {
    // Stands for "no amount", the answer for text without digits, for zero and for values too
    // large to hold.
    const std::optional<std::int64_t> none;
    // Comma and point both mark decimals; spaces, signs and letters are skipped, so "-5" is 500. A
    // second mark ends the number: "1.2.3" is 1.2, hence 120. Digits beyond the currency's own are
    // rounded: KWD has three, so 1.2345 becomes 1235, and JPY has none, so 1200.6 becomes 1201.
    const struct {
        const char* currency;
        const char* typed;
        std::optional<std::int64_t> minor;
    } cases[] = {
        {"CAD", "12,50", 1250},
        {"CAD", "1 234,5", 123450},
        {"CAD", "-5", 500},
        {"CAD", "$ 19.99", 1999},
        {"CAD", "0", none},
        {"CAD", "0,00", none},
        {"CAD", "abc", none},
        {"CAD", "", none},
        {"CAD", "0.004", none}, // mended: no amount once scaled, though its digits are not all zero
        {"CAD", "0.005", 1},
        {"JPY", "0.4", none},
        {"CAD", "1.005", 101},
        {"CAD", "1.2.3", 120},
        {"CAD", "\u0661\u0662.\u0665", 1250}, // Arabic-Indic digits
        {"JPY", "1200.6", 1201},
        {"JPY", "1000", 1000},
        {"KWD", "1.2345", 1235},
        {"CAD", "92233720368547758.07", std::numeric_limits<std::int64_t>::max()},
        {"CAD", "92233720368547758.08", none},    // one past 64 bits
        {"CAD", "99999999999999999999999", none}, // far past
        {"JPY", "9223372036854775807.5", none},   // rounding up overflows
    };
    // A new model for each row, because the number of digits comes from the model's currency.
    for (const auto& c : cases)
        EXPECT_EQ(make("org-1", c.currency)->minor(c.typed), c.minor) << c.currency << " " << c.typed;
}

// The day is read from the written text and never moved between zones. What can't be read as a day
// comes back unchanged, so the person still sees something.
TEST_F(SalesWords, DayPrintsTheWrittenCalendarDayInEveryZone) {
    const text::Locale us("en_US"), swiss("fr_CH");
    EXPECT_EQ(SalesModel::day(std::nullopt, us), "");
    EXPECT_EQ(SalesModel::day(std::string("2026-12-23"), us), "Dec 23");
    // This moment is already December 24 in UTC, but the written day counts.
    EXPECT_EQ(SalesModel::day(std::string("2026-12-23T23:30:00-08:00"), us), "Dec 23");
    EXPECT_EQ(SalesModel::day(std::string("2026-02-31"), us), "2026-02-31"); // no such day, never March 3
    EXPECT_EQ(SalesModel::day(std::string("0999-12-31"), us), "Dec 31");
    // Lies past the year 2262, where a 64-bit count of nanoseconds since 1970 ends, so the day
    // can't go through such a clock.
    EXPECT_EQ(SalesModel::day(std::string("2263-01-01T10:00:00Z"), us), "Jan 1");
    // Month and day may be written without a leading zero, but a missing day, as in the next line,
    // is not filled in.
    EXPECT_EQ(SalesModel::day(std::string("2026-3-4"), us), "Mar 4");
    EXPECT_EQ(SalesModel::day(std::string("2026-12"), us), "2026-12");
    EXPECT_EQ(SalesModel::day(std::string("soon"), us), "soon");
    EXPECT_EQ(SalesModel::day(std::string("2026-12-23"), swiss), "23 d\u00E9c.");
}

// Today is December 8, 2026 in the model's zone. A time on that day shows the clock alone; another
// day puts its date in front.
TEST_F(SalesWords, TimeIsTheClockTodayAndTheDayBefore) {
    auto m = model;
    EXPECT_EQ(m->time("2026-12-08T14:05:00.000Z"), "9:05\u202FAM");
    EXPECT_EQ(m->time("2026-12-08T14:05:00Z"), "9:05\u202FAM");
    // New York is five hours behind UTC in December, so 04:05 is 23:05 of the evening before.
    EXPECT_EQ(m->time("2026-12-08T04:05:00Z"), "Dec 7, 11:05\u202FPM"); // yesterday in New York
    // Without a zone the text names no single moment, so nothing is shown rather than a guess.
    EXPECT_EQ(m->time("2026-12-08T14:05:00"), "");                      // no zone
    EXPECT_EQ(m->time("nonsense"), "");
    auto swiss = make("org-1", "CHF", "Europe/Zurich", "fr_CH");
    // Zurich is one hour ahead, so 14:05 becomes 15:05, and the locale brings the 24-hour clock.
    EXPECT_EQ(swiss->time("2026-12-08T14:05:00Z"), "15:05");
    EXPECT_EQ(swiss->time("2026-12-06T14:05:00Z"), "6 d\u00E9c., 15:05");
}

// The rules are tried in order and the first match wins: cancelled, then the payment, then how far
// the order has got and how it is delivered.
TEST_F(SalesWords, StatusWordsFollowTheElevenRulesExactly) {
    using Tone = Pill::Tone;
    // The first row is unpaid and sent, yet reads "Cancelled". A paid, unfulfilled order is "Paid"
    // when delivery is "none" but "Not ready" with any other word, even an unknown one such as
    // "drone". Words are compared exactly: "Refunded" with a capital matches no payment rule and
    // falls through to "To deliver".
    const struct {
        bool cancelled;
        const char *pay, *fulfil, *delivery, *words;
        Tone tone;
    } cases[] = {
        {true, "unpaid", "sent", "shipping", "Cancelled", Tone::neutral},
        {false, "refunded", "sent", "shipping", "Refunded", Tone::neutral},
        {false, "partially_refunded", "ready", "pickup", "Part refunded", Tone::neutral},
        {false, "unpaid", "unfulfilled", "none", "Not paid", Tone::warn},
        {false, "failed", "ready", "none", "Payment failed", Tone::bad},
        {false, "expired", "ready", "none", "Payment failed", Tone::bad},
        {false, "paid", "unfulfilled", "none", "Paid", Tone::ok},
        {false, "paid", "unfulfilled", "pickup", "Not ready", Tone::warn},
        {false, "paid", "unfulfilled", "drone", "Not ready", Tone::warn},
        {false, "paid", "ready", "shipping", "To deliver", Tone::blue},
        {false, "paid", "ready", "pickup", "Ready for pickup", Tone::blue},
        {false, "paid", "partially_sent", "none", "Out for delivery", Tone::blue},
        {false, "paid", "sent", "pickup", "Shipped", Tone::ok},
        {false, "paid", "picked_up", "none", "Paid", Tone::ok},
        {false, "paid", "picked_up", "pickup", "Picked up", Tone::ok},
        {false, "mystery", "", "none", "Paid", Tone::ok},
        {false, "Refunded", "ready", "shipping", "To deliver", Tone::blue}, // exact case only
        {false, "UNPAID", "sent", "shipping", "Shipped", Tone::ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesFormat::status(c.cancelled, c.pay, c.fulfil, c.delivery),
                  (SalesModel::Status{c.words, c.tone}))
            << c.pay << "/" << c.fulfil << "/" << c.delivery;
}

TEST_F(SalesWords, PaidByReadsTheMethodThenTheChannel) {
    const std::optional<std::string> none;
    // A known method decides by itself, so "cash" is Cash even online. Plain "card" depends on the
    // channel: Online shop or Card. A missing or unknown method, "Cash" with a capital among them,
    // leaves it to the channel, where anything but "online" reads "In person".
    const struct {
        const char* channel;
        std::optional<std::string> method;
        const char* words;
    } cases[] = {
        {"in_person", "card_present", "Card in person"},
        {"online", "interac_present", "Interac in person"},
        {"in_person", "twint", "TWINT"},
        {"in_person", "twint_sticker", "TWINT"},
        {"online", "cash", "Cash"},
        {"in_person", "cheque", "Cheque"},
        {"in_person", "etransfer", "e-Transfer"},
        {"online", "card", "Online shop"},
        {"in_person", "card", "Card"},
        {"online", none, "Online shop"},
        {"in_person", none, "In person"},
        {"kiosk", "other", "In person"},
        {"online", "other", "Online shop"},
        {"in_person", "Cash", "In person"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesFormat::paidBy(c.channel, c.method), c.words)
            << c.channel << " " << c.method.value_or("-");
}

TEST_F(SalesWords, LinkStatusByStandingAndDayInTheBusinessZone) {
    auto m = model;
    // Sets just the fields the status depends on; the others keep their empty defaults.
    const auto link = [](const char* status, std::optional<std::string> sentAt,
                         std::optional<std::string> paidAt, bool opened) {
        SalesModel::Link l{};
        l.status = PaymentLinksResponse::Item::Status(std::string(status));
        l.sentAt = std::move(sentAt);
        l.paidAt = std::move(paidAt);
        l.opened = opened;
        return l;
    };
    using Tone = Pill::Tone;
    // Being opened matters only while a link waits: the paid and cancelled rows are opened too and
    // don't mention it. Days are those of the business zone: paid at 03:00 UTC on December 9 is
    // 22:00 in New York the day before, hence "Paid Dec 8".
    const struct {
        SalesModel::Link link;
        SalesModel::Status status;
    } cases[] = {
        {link("paid", std::nullopt, std::nullopt, true), {"Paid", Tone::ok}},
        {link("paid", "2026-12-08T18:00:00Z", "2026-12-09T03:00:00.000Z", true), {"Paid Dec 8", Tone::ok}},
        {link("cancelled", "2026-12-08T18:00:00Z", std::nullopt, true), {"Cancelled", Tone::neutral}},
        {link("waiting", "2026-12-08T18:00:00Z", std::nullopt, true), {"Opened, not paid", Tone::warn}},
        {link("waiting", std::nullopt, std::nullopt, false), {"Not sent", Tone::blue}},
        {link("waiting", "2026-12-14T08:00:00.000Z", std::nullopt, false), {"Sent Dec 14", Tone::blue}},
        {link("expired", "bad time", std::nullopt, false), {"Sent ", Tone::blue}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m->linkStatus(c.link), c.status) << c.link.status.rawValue;
}

// Only the first language in the list counts, with its region cut off: "fr-CA" gives "fr".
TEST_F(SalesWords, LangIsFrenchOrGermanElseEnglish) {
    EXPECT_EQ(SalesModel::lang({"fr-CA", "en"}), "fr");
    EXPECT_EQ(SalesModel::lang({"de"}), "de");
    // French comes second here and is not looked for; an unsupported first choice goes straight to
    // English.
    EXPECT_EQ(SalesModel::lang({"it-CH", "fr"}), "en");
    EXPECT_EQ(SalesModel::lang({}), "en");
}

TEST_F(SalesWords, OnlyAbsoluteWebAddressesWithAHostAreLinks) {
    EXPECT_TRUE(SalesModel::isWebURL("https://pay.example.com/p/118"));
    // The scheme may be in capitals, and a number address with a port counts as a host.
    EXPECT_TRUE(SalesModel::isWebURL("HTTP://127.0.0.1:8080/x"));
    EXPECT_FALSE(SalesModel::isWebURL("/pay/x"));
    EXPECT_FALSE(SalesModel::isWebURL("javascript:alert(1)"));
    // The third slash begins the path, so the host is empty and a browser would have nowhere to
    // go.
    EXPECT_FALSE(SalesModel::isWebURL("https:///nohost"));
    EXPECT_FALSE(SalesModel::isWebURL("mailto:a@example.com"));
    EXPECT_FALSE(SalesModel::isWebURL(""));
}

// What is left is the total less what was given back, held between zero and the largest 64-bit
// number: 14560 - 4560 = 10000.
TEST_F(SalesWords, RefundableIsWhatIsLeftAndNeverOverflows) {
    OrderResponse o{};
    o.total = 14560;
    o.refundedTotal = 4560;
    EXPECT_EQ(SalesModel::refundable(o), 10000);
    // More given back than was paid leaves nothing, not a negative amount.
    o.refundedTotal = 20000;
    EXPECT_EQ(SalesModel::refundable(o), 0);
    o.total = std::numeric_limits<std::int64_t>::max();
    // Taking away -5 adds 5 to the largest number. Signed overflow is undefined in C++, so the
    // result has to stop at the limit.
    o.refundedTotal = -5;
    EXPECT_EQ(SalesModel::refundable(o), std::numeric_limits<std::int64_t>::max());
    // The opposite end: going below the smallest number must not wrap round to a huge refund.
    o.total = std::numeric_limits<std::int64_t>::min();
    o.refundedTotal = 5;
    EXPECT_EQ(SalesModel::refundable(o), 0);
}

// Losing a right takes its tab out and leaves the others in the same order. The overview needs no
// right, so the list is never empty.
TEST_F(SalesWords, TabsFollowTheRightsInTheirOrder) {
    using Tab = SalesModel::Tab;
    auto m = model;
    EXPECT_EQ(m->tabs(), (std::vector<Tab>{Tab::overview, Tab::orders, Tab::invoices, Tab::links,
                                           Tab::payouts, Tab::reports}));
    m->canOrders = false;
    m->canPayouts = false;
    EXPECT_EQ(m->tabs(), (std::vector<Tab>{Tab::overview, Tab::invoices, Tab::links, Tab::reports}));
    m->canInvoices = false;
    m->canLinks = false;
    m->reports()->allowed = false;
    EXPECT_EQ(m->tabs(), (std::vector<Tab>{Tab::overview}));
    EXPECT_EQ(SalesModel::title(Tab::links), "Payment links");
    EXPECT_EQ(SalesModel::tabFrom("payouts"), Tab::payouts);
    // Names are matched with exact case, and an unknown one gives no tab instead of a default.
    EXPECT_EQ(SalesModel::tabFrom("Payouts"), std::nullopt);
}

// An order filter becomes a status and an optional channel, an invoice filter a kind and a tab. In
// person and online narrow the channel, so their status stays "all"; to do and all send no
// channel.
TEST_F(SalesWords, FiltersSendTheirQueries) {
    using OF = SalesModel::OrderFilter;
    using IF = SalesModel::InvoiceFilter;
    EXPECT_EQ(SalesModel::query(OF::todo).first->rawValue, "todo");
    EXPECT_FALSE(SalesModel::query(OF::todo).second);
    EXPECT_EQ(SalesModel::query(OF::inPerson).first->rawValue, "all");
    EXPECT_EQ(SalesModel::query(OF::inPerson).second->rawValue, "in_person");
    EXPECT_EQ(SalesModel::query(OF::online).second->rawValue, "online");
    EXPECT_FALSE(SalesModel::query(OF::all).second);
    // Estimates differ by kind, not by tab; late and drafts are tabs among the invoices.
    EXPECT_EQ(SalesModel::query(IF::estimates).first.rawValue, "estimate");
    EXPECT_EQ(SalesModel::query(IF::estimates).second.rawValue, "all");
    EXPECT_EQ(SalesModel::query(IF::late).first.rawValue, "invoice");
    EXPECT_EQ(SalesModel::query(IF::late).second.rawValue, "overdue");
    EXPECT_EQ(SalesModel::query(IF::drafts).second.rawValue, "draft");
    EXPECT_EQ(SalesModel::title(OF::inPerson), "In person");
    // This is the app's own name for the filter; the server's word for the channel is "in_person".
    EXPECT_EQ(SalesModel::orderFilterFrom("inPerson"), OF::inPerson);
    EXPECT_EQ(SalesModel::invoiceFilterFrom("late"), IF::late);
}

// Joins the two given pieces of JSON into an otherwise fixed day. Empty money leaves the key out
// altogether, so the field is decoded as absent rather than as zero.
TodayOverviewResponse dayWith(const std::string& money, const std::string& needs) {
    return json::decode<TodayOverviewResponse>(
        R"({"day":"2026-12-08","timeZone":"America/New_York","currency":"CAD","at":"2026-12-08T15:00:00Z",)" +
        (money.empty() ? std::string() : R"("money":)" + money + ",") + R"("needs":)" + needs + "}");
}

TEST_F(SalesWords, SplitCountAndNeedsFromTheDay) {
    auto m = model;
    // Before a day has loaded, the answers are empty or zero, so views can ask at any time.
    EXPECT_TRUE(m->split().empty());
    EXPECT_EQ(m->salesToday(), 0);
    EXPECT_TRUE(m->needs().empty());
    // The website sold nothing and gets no row, while the count is 3 + 1 + 0 = 4. One order to get
    // ready and none to send make "1 order".
    m->today = dayWith(R"({"total":16500,"fees":0,"till":{"amount":4500,"count":3,"fees":0,"cash":0},)"
                       R"("invoices":{"amount":12000,"count":1,"fees":0,"methods":[]},)"
                       R"("website":{"amount":0,"count":0,"fees":0}})",
                       R"({"orders":{"toSend":0,"toGetReady":1,"ready":0},)"
                       R"("overdueInvoices":{"count":1,"amount":31000,"customers":["Ann","Bo","Cy"]}})");
    EXPECT_EQ(m->split(),
              (std::vector<SalesModel::SplitRow>{{"In person", 3, 4500}, {"Invoices", 1, 12000}}));
    EXPECT_EQ(m->salesToday(), 4);
    // Of the three customers the first two are named, and 31000 minor units read as CA$310.00.
    EXPECT_EQ(m->needs(),
              (std::vector<SalesModel::Need>{
                  {"1 order to get out", "Pack them, then mark them ready", SalesModel::Tab::orders},
                  {"1 invoice is late", "CA$310.00 \u00B7 Ann \u00B7 Bo", SalesModel::Tab::invoices}}));
    // Orders to send and to get ready are added, 1 + 1 = 2. Those already waiting for pickup don't
    // join that number but replace the hint below it. With no customers the amount stands alone.
    m->today = dayWith("", R"({"orders":{"toSend":1,"toGetReady":1,"ready":2},)"
                           R"("overdueInvoices":{"count":2,"amount":500,"customers":[]}})");
    EXPECT_EQ(m->needs(), (std::vector<SalesModel::Need>{
                              {"2 orders to get out", "2 waiting for pickup", SalesModel::Tab::orders},
                              {"2 invoices are late", "CA$5.00", SalesModel::Tab::invoices}}));
    // Orders that only wait for pickup need nothing done, so there is no row; late invoices are
    // missing from this day altogether.
    m->today = dayWith("", R"({"orders":{"toSend":0,"toGetReady":0,"ready":3}})");
    EXPECT_TRUE(m->needs().empty());
    // Counts at the edge of 64 bits add up without wrapping.
    m->today =
        dayWith(R"({"total":0,"fees":0,"till":{"amount":0,"count":9223372036854775807,"fees":0,"cash":0},)"
                R"("invoices":{"amount":0,"count":1,"fees":0,"methods":[]},)"
                R"("website":{"amount":0,"count":1,"fees":0}})",
                R"({"orders":{"toSend":9223372036854775807,"toGetReady":1,"ready":0}})");
    // Adding 1 and 1 to the largest number stops there. Wrapping round would show a negative count
    // of sales.
    EXPECT_EQ(m->salesToday(), std::numeric_limits<std::int64_t>::max());
    // The same limit holds for the orders: the largest number to send plus 1 to get ready stays at
    // the largest number.
    EXPECT_EQ(m->needs().at(0).title, "9223372036854775807 orders to get out");
}

} // namespace
