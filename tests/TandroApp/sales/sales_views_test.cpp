/*
 * Mounts the sales views in a test host over a model filled by hand or with demo data, and checks
 * what a person would see and do. Data flows from the model to the screen: a test changes fields,
 * calls settle so that the views catch up, then looks for texts, buttons and test ids. Taps and
 * key presses flow back and are checked in the model's fields or in the requests given to the
 * transport. A direct change to the model after mounting has to be settled before the screen is
 * read.
 */
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using feature_test::Step;
namespace by = tandro::ui::test::by;

namespace {

struct SalesViews : sales_test::Fixture {
    // Joins a path to a fixed site, so the views get full web addresses without any settings.
    sales::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    // The wide screen: a list beside its open order or invoice.
    static ui::test::HostOptions wide() {
        ui::test::HostOptions o;
        o.windowSize = {1100, 900};
        return o;
    }

    // Looks inside the tab bar alone, since a tab's words can also stand elsewhere, as in the
    // title. The result keeps the bar's order, which the comparisons depend on.
    std::vector<std::string> tabTitles(ui::test::Host& host) {
        std::vector<std::string> out;
        for (auto& button : host.find(by::testId("sales-tabs")).findAll(by::kind(ui::Kind::Button)))
            out.push_back(button.find(by::kind(ui::Kind::Text)).text());
        return out;
    }
};

TEST_F(SalesViews, TheTabBarOffersWhatTheRoleMaySeeAndTheTitleFollowsTheTab) {
    model->showDemo();
    ui::test::Host host(wide());
    host.mount(SalesView{model, webPage});
    EXPECT_EQ(tabTitles(host), (std::vector<std::string>{"Overview", "Orders", "Invoices", "Payment links",
                                                         "Payouts", "Reports"}));
    EXPECT_TRUE(host.has(by::text("Sales")));
    EXPECT_EQ(host.count(by::text("Overview")), 1u); // the tab, never the title
    // The rights change under a mounted view, which has to drop the tabs without being mounted
    // again.
    model->canOrders = false;
    model->canPayouts = false;
    host.settle();
    EXPECT_EQ(tabTitles(host),
              (std::vector<std::string>{"Overview", "Invoices", "Payment links", "Reports"}));
    // A tab no longer offered still shows when chosen, with its title and no tab selected.
    model->tab = SalesModel::Tab::payouts;
    host.settle();
    EXPECT_TRUE(host.has(by::testId("payouts")));
    for (auto& button : host.find(by::testId("sales-tabs")).findAll(by::kind(ui::Kind::Button)))
        EXPECT_FALSE(button.hasTrait(ui::AccessibilityTrait::selected));
    // With the last optional right gone the overview remains, and both actions, payment link and
    // new invoice, are still offered.
    model->canInvoices = false;
    model->canLinks = false;
    // The right to reports is kept in the reports' own model, not as a flag beside the others.
    model->reports()->allowed = false;
    model->tab = SalesModel::Tab::overview;
    host.settle();
    EXPECT_EQ(tabTitles(host), (std::vector<std::string>{"Overview"}));
    EXPECT_TRUE(host.has(by::testId("payment-link")));
    EXPECT_TRUE(host.has(by::testId("new-invoice")));
}

// Goes through the sheet twice with the same input. Whatever the first opening left behind, such
// as a typed amount or its key, would show up in the second.
TEST_F(SalesViews, EachOpeningOfThePaymentLinkSheetStartsEmptyUnderANewKey) {
    model->showDemo();
    const std::string made =
        R"({"id":"r","number":"120","url":"https://pay.example.com/120","smsTo":null,"smsBody":null,"emailed":false})";
    ui::test::Host host(wide());
    host.mount(SalesView{model, webPage});
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        // Opened by its keyboard shortcut. Nothing below makes sense without the sheet, so a
        // failure stops the test.
        ASSERT_TRUE(host.press(ui::Key("l"), ui::KeyModifiers::command | ui::KeyModifiers::shift));
        auto amount = host.find(by::placeholder("Amount (CAD)"));
        EXPECT_EQ(amount.value(), "");
        // The comma is read as the decimal mark: "12,50" becomes 1250 minor units, which the
        // button shows as CA$12.50 and the body sends as 1250.
        amount.type("12,50");
        host.find(by::placeholder("What it\u2019s for")).type("Mugs");
        // Has to be queued before the tap, which sends the request straight away.
        transport->enqueue(Step::json(201, made));
        host.find(by::button("Make link for CA$12.50")).tap();
        EXPECT_TRUE(host.has(by::text("Payment link ready")));
        keys.push_back(*transport->requests().back().header("Idempotency-Key"));
        // The body is the same in both turns, so the key is what sets the two requests apart.
        EXPECT_EQ(*transport->requests().back().body,
                  R"({"amount":1250,"description":"Mugs","via":"link","lang":"fr"})");
        host.find(by::button("Done")).tap();
        EXPECT_FALSE(host.has(by::testId("payment-link-sheet")));
    }
    // An idempotency key marks repeats of one request. Were it shared, the second link could be
    // taken for a retry of the first and never be made.
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(SalesViews, NewInvoiceIsTheProminentButtonOnlyOnTheInvoicesTab) {
    model->showDemo();
    ui::test::Host host(wide());
    host.mount(SalesView{model, webPage});
    EXPECT_EQ(host.find(by::testId("new-invoice")).hint(), "Opens in your browser");
    model->tab = SalesModel::Tab::invoices;
    host.settle();
    // The word stands both on the tab and in the title, so one lookup wouldn't do; it is enough
    // that one of the matches is a header.
    bool titled = false;
    for (auto& text : host.findAll(by::text("Invoices")))
        titled = titled || text.hasTrait(ui::AccessibilityTrait::header);
    EXPECT_TRUE(titled);
    // The button must keep saying that it leaves for the browser when the tab changes.
    EXPECT_EQ(host.find(by::testId("new-invoice")).hint(), "Opens in your browser");
    EXPECT_TRUE(host.has(by::text("INV-0119")));
}

// One mounted view is taken through its states in turn, which also proves that it follows the
// model from one to the next.
TEST_F(SalesViews, TodaySoFarShowsTheMoneyTheRoleNoticeOrTheLoadingLine) {
    ui::test::Host host;
    // The callback does nothing, as no step here taps the button.
    host.mount(TodaySoFar{model, [] {}});
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
    model->overviewLoaded = true;
    model->today = SalesDemo::today();
    // Money that is absent from a loaded day means the role may not see it. That has to read as a
    // notice, not as zero or as still loading.
    model->today.mutate([](auto& day) { day->money.reset(); });
    host.settle();
    EXPECT_TRUE(host.has(by::text("Your role doesn\u2019t show the day\u2019s money.")));
    model->showDemo();
    host.settle();
    EXPECT_TRUE(host.has(by::text("CA$1,486.24")));
    // The spoken label joins heading and amount, because the number alone wouldn't say what it is.
    EXPECT_EQ(host.find(by::text("CA$1,486.24")).label(), "Today so far: CA$1,486.24");
    // The total is the sum of the parts below, 17 + 5 + 1, and a single one reads "sale", not
    // "sales".
    EXPECT_TRUE(host.has(by::text("23 sales")));
    EXPECT_TRUE(host.has(by::text("\u00B7 17 sales")));
    EXPECT_TRUE(host.has(by::text("\u00B7 5 sales")));
    EXPECT_TRUE(host.has(by::text("\u00B7 1 sale")));
    EXPECT_TRUE(host.has(by::text("Includes CA$18.60 in tips \u00B7 refunds today: none")));
    EXPECT_TRUE(host.has(by::button("Reports")));
    model->reports()->allowed = false;
    host.settle();
    EXPECT_FALSE(host.has(by::button("Reports")));
}

TEST_F(SalesViews, TheSplitBarSharesItsWidthWithTwoPointGaps) {
    // One gap of 2 leaves 300 of the 302 points, all for the first part. The empty part still gets
    // the least width of 2, so that it can be seen.
    EXPECT_EQ(SplitBar::widths({9000, 0}, 302), (std::vector<double>{300, 2}));
    // Two gaps take 4, and the remaining 100 are shared 1:1:2 as 25, 25 and 50.
    EXPECT_EQ(SplitBar::widths({1, 1, 2}, 104), (std::vector<double>{25, 25, 50}));
    // With nothing above zero there is no sum to divide by; each part falls back to the least
    // width, a negative one too.
    EXPECT_EQ(SplitBar::widths({0, -5}, 100), (std::vector<double>{2, 2}));
    EXPECT_TRUE(SplitBar::widths({}, 100).empty());
}

TEST_F(SalesViews, ALateNeedOpensTheLateInvoicesAndTheOrdersNeedKeepsTheFilter) {
    ui::test::Host host;
    host.mount(SalesNeeds{model});
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
    model->overviewLoaded = true;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Nothing waiting on you in Sales.")));
    model->showDemo();
    // Set to a filter that isn't the starting one, so that the last check can show the Orders
    // button left it alone.
    model->orderFilter = SalesModel::OrderFilter::online;
    host.settle();
    // Counts the rows, not what is in them: three orders are one thing and the late invoice the
    // other.
    EXPECT_TRUE(host.has(by::text("2 things")));
    EXPECT_TRUE(host.has(by::text("3 orders to get out")));
    EXPECT_TRUE(host.has(by::text("Pack them, then mark them ready"))); // none waits for pickup
    EXPECT_TRUE(host.has(by::text("1 invoice is late")));
    // Only the needs are mounted here, so the Orders button is still there to tap after the tab
    // has changed.
    host.find(by::button("Invoices")).tap();
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::invoices);
    EXPECT_EQ(model->invoiceFilter.peek(), SalesModel::InvoiceFilter::late);
    host.find(by::button("Orders")).tap();
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::orders);
    EXPECT_EQ(model->orderFilter.peek(), SalesModel::OrderFilter::online);
}

TEST_F(SalesViews, RecentSalesNameWalkInsUseTheOrdersCurrencyAndOpenTheOrder) {
    model->showDemo();
    // Differs from the model's CAD, so the euro amount below can only come from the order's own
    // currency.
    model->recent.mutate([](auto& list) { list.at(0).currency = "EUR"; });
    model->orderFilter = SalesModel::OrderFilter::online;
    ui::test::Host host;
    host.mount(RecentSales{model});
    EXPECT_TRUE(host.has(by::text("Walk-in")));
    EXPECT_TRUE(host.has(by::text("\u20AC92.96")));
    EXPECT_TRUE(host.has(by::text("Card in person")));
    EXPECT_TRUE(host.has(by::text("Cash")));
    // One tap has to change the tab, remember the choice and fill in the order; with demo data no
    // answer needs queuing.
    host.find(by::button("#1072")).tap();
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::orders);
    EXPECT_EQ(model->selectedOrderId.peek(), "o1072");
    EXPECT_EQ(model->order.peek()->number, "1072");
    // Goes back to the "all" filter, unlike the Orders button among the needs, which keeps the
    // chosen one.
    host.find(by::button("All orders")).tap();
    EXPECT_EQ(model->orderFilter.peek(), SalesModel::OrderFilter::all);
    model->canOrders = false;
    host.settle();
    EXPECT_FALSE(host.has(by::button("All orders")));
}

TEST_F(SalesViews, LinksShowWhoWhatTheTotalAndTheirStanding) {
    model->showDemo();
    ui::test::Host host;
    host.mount(PaymentLinksList{model});
    EXPECT_TRUE(host.has(by::text("#118 \u00B7 Bike care class, two seats")));
    EXPECT_TRUE(host.has(by::text("CA$118.00")));
    EXPECT_TRUE(host.has(by::text("Opened, not paid")));
    // Dated from the demo day: paid six days before it, sent five days before it.
    const auto& links = model->links.peek();
    // The expected date goes through the model's own day format, so this checks the wording and
    // the choice of date, whatever day the demo falls on.
    EXPECT_TRUE(host.has(by::text("Paid " + model->day(*links.at(1).paidAt))));
    EXPECT_TRUE(host.has(by::text("Sent " + model->day(*links.at(2).sentAt))));
    EXPECT_FALSE(host.has(by::button("Show more")));
    // An empty list must explain how to make the first link rather than leave a blank space.
    model->links = std::vector<SalesModel::Link>{};
    host.settle();
    EXPECT_TRUE(host.has(by::text(
        "No payment links yet. Send one with Payment link: they pay by card from the text or email.")));
}

TEST_F(SalesViews, PayoutsShowTheNextPayoutTheMonthAndEarlierOnes) {
    model->showDemo();
    ui::test::Host host;
    host.mount(PayoutsView{model});
    // The next payout pays out a whole day's card sales, today's so far are on their way, and the month
    // counts a whole day for each of its earlier days.
    const auto story = demo::storyOf(model->org());
    const auto zone = TimeZone::current();
    // Worked out from the same story and clock as the view's demo data, since the amounts grow as
    // the day goes on and fixed numbers would fail at another hour.
    const auto cards = demo::cardTakings(story, zone, rt::clock().wall(), rt::clock().wall());
    const auto &day = cards.ofADay, &soFar = cards.today, &month = cards.month;
    // Guards the setup: with nothing earned yet today, there would be no amount on its way to look
    // for.
    ASSERT_GT(soFar.amount - soFar.fees, 0);
    EXPECT_TRUE(host.has(by::text(model->money(day.amount - day.fees))));
    const std::string arrives = "Reaches your bank " + model->day(model->payouts.peek()->next->arrival);
    EXPECT_TRUE(host.has(by::text(arrives)));
    EXPECT_TRUE(host.has(by::text(std::to_string(day.count) + " sales")));
    // The fees carry a true minus sign (U+2212), not a hyphen, so a search with "-" would miss
    // them.
    EXPECT_TRUE(host.has(by::text("\u2212" + model->money(day.fees))));
    EXPECT_FALSE(host.has(by::text("Refunds")));
    EXPECT_TRUE(host.has(
        by::text(model->money(soFar.amount - soFar.fees) + " more is on its way from recent sales.")));
    EXPECT_TRUE(host.has(by::text(std::to_string(month.count) + " card sales")));
    EXPECT_TRUE(host.has(by::text(model->money(month.amount))));
    EXPECT_TRUE(host.has(by::text("Earlier")));
    EXPECT_EQ(host.count(by::text("Didn\u2019t go through")), 0u);
    // Statuses are built from raw words, the form a server sends them in. A failed next payout
    // keeps its arrival date and adds the failure behind it; a pending earlier one reads as on its
    // way.
    model->payouts.mutate([](auto& p) {
        p->next->status = payout::Status(std::string("failed"));
        p->earlier.at(0).status = PayoutsResponse::EarlierItem::Status(std::string("pending"));
    });
    host.settle();
    EXPECT_TRUE(host.has(by::text(arrives + " \u00B7 didn\u2019t go through")));
    EXPECT_TRUE(host.has(by::text("On its way")));
    // The data for the next payout is still in place; not being set up outranks it and hides that
    // part.
    model->payouts.mutate([](auto& p) { p->setUp = false; });
    host.settle();
    EXPECT_TRUE(host.has(by::text("Payouts aren\u2019t set up yet")));
    EXPECT_FALSE(host.has(by::text("Next payout")));
}

} // namespace
