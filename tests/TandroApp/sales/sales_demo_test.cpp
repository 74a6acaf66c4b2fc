#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"
#include "tests/base/scoped_tz.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

TEST(SalesDemo, TimesFollowTheDayAcrossClockChanges) {
    rt::test::World world;
    const TimeZone york("America/New_York");
    const auto at = [](const char* iso) { return *iso8601::parse(iso); };
    // Sunday 2026-03-08: 02:00 to 03:00 is skipped; the next valid time is 03:00 EDT.
    EXPECT_EQ(SalesDemo::at(2, 30, 0, york, at("2026-03-08T18:00:00Z")), "2026-03-08T07:00:00.000Z");
    EXPECT_EQ(SalesDemo::at(14, 48, 0, york, at("2026-03-08T18:00:00Z")), "2026-03-08T18:48:00.000Z");
    // A day back across the change keeps the wall clock.
    EXPECT_EQ(SalesDemo::at(21, 12, 1, york, at("2026-03-08T18:00:00Z")), "2026-03-08T02:12:00.000Z");
    // Sunday 2026-11-01: 01:00 to 02:00 comes twice; the first is EDT.
    EXPECT_EQ(SalesDemo::at(1, 30, 0, york, at("2026-11-01T18:00:00Z")), "2026-11-01T05:30:00.000Z");
    EXPECT_EQ(SalesDemo::at(12, 0, 2, york, at("2026-11-02T18:00:00Z")), "2026-10-31T16:00:00.000Z");
}

// The demo's date is the local calendar day, in zones far from UTC too (local noon there falls on another UTC
// day).
TEST(SalesDemo, TheDateIsTheLocalDayInEveryZone) {
    rt::test::World world;
    const auto at = [](const char* iso) { return *iso8601::parse(iso); };
    struct Case {
        const char* zone;
        const char* now;
        int daysAgo;
        const char* date;
    };
    for (const Case& c :
         {Case{"Pacific/Kiritimati", "2026-12-28T05:00:00Z", 0, "2026-12-28"}, // +14
          Case{"Pacific/Tongatapu", "2026-12-28T05:00:00Z", 0, "2026-12-28"},  // +13
          Case{"Etc/GMT+12", "2026-12-28T13:00:00Z", 0, "2026-12-28"},         // -12
          Case{"UTC", "2026-12-28T23:59:00Z", 0, "2026-12-28"},
          Case{"America/New_York", "2027-01-01T03:00:00Z", 1, "2026-12-30"}, // back over a year
          Case{"Pacific/Kiritimati", "2027-01-01T05:00:00Z", 3, "2026-12-29"}})
        EXPECT_EQ(demo::date(c.daysAgo, TimeZone(c.zone), at(c.now)), c.date) << c.zone << " " << c.now;
}

TEST(SalesDemo, FixturesReadWithTheServiceTypes) {
    rt::test::World world;
    for (const auto story : {demo::Story::bikeShop, demo::Story::bakery}) {
        ASSERT_TRUE(SalesDemo::today(story).has_value());
        ASSERT_TRUE(SalesDemo::report(story).has_value());
        ASSERT_TRUE(SalesDemo::payouts().has_value());
        // Every online sale of the day is an order of the list.
        EXPECT_EQ(SalesDemo::orders(story).size(), story == demo::Story::bakery ? 8u : 9u);
        EXPECT_EQ(SalesDemo::links(story).size(), 3u);
        EXPECT_EQ(SalesDemo::invoices(story)->invoices.size(), 5u);
        const auto paid = SalesDemo::invoice("i118", story);
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->paidTotal, paid->total);
        EXPECT_TRUE(paid->can.sendReceipt.value_or(false));
        EXPECT_FALSE(paid->can.recordPayment || paid->can.edit || paid->can.send ||
                     paid->can.remind.value_or(false));
        const auto draft = SalesDemo::invoice("i122", story);
        EXPECT_TRUE(draft->can.edit && draft->can.send);
        EXPECT_TRUE(SalesDemo::invoice("i119", story)->can.remind.value_or(false));
        EXPECT_FALSE(SalesDemo::invoice("i999", story));
        const auto open = SalesDemo::order("o1042", story);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->itemCount, 2);
        EXPECT_EQ(open->taxTotal, story == demo::Story::bakery ? 1488 : 1560);
        ASSERT_EQ(open->receipts.size(), 1u);
        EXPECT_EQ(open->receipts[0].sentTo, open->customerEmail.value_or(""));
        const auto plain = SalesDemo::order("o1072", story);
        ASSERT_TRUE(plain);
        // What it sold, its delivery and their taxes make up what was paid.
        std::int64_t sold = plain->deliveryPrice + plain->taxTotal;
        for (const auto& line : plain->lines)
            sold += line.total;
        EXPECT_EQ(sold, plain->total);
        EXPECT_FALSE(plain->customerName);
        EXPECT_FALSE(SalesDemo::order("o9", story));
    }
    // Each business sells its own goods to its own people.
    EXPECT_EQ(SalesDemo::order("o1042")->lines.at(0).name, "Tune-up package");
    EXPECT_EQ(SalesDemo::order("o1042", demo::Story::bakery)->lines.at(0).name, "Celebration cake");
    EXPECT_EQ(SalesDemo::invoice("i119")->customerName.value_or(""), "Lena Ortiz");
    EXPECT_EQ(SalesDemo::invoice("i119", demo::Story::bakery)->customerName.value_or(""),
              "Harbour Street Caf\u00E9");
}

// The card takings Sales counts on a day of the running demo, less what the processor keeps.
struct Cards {
    std::int64_t amount = 0, fees = 0;
};
Cards cardsSalesCounts(demo::Story story, rt::WallTime made, rt::WallTime now) {
    const auto report = SalesDemo::report(story, made, now);
    Cards out;
    if (!report)
        return out;
    for (const auto& m : report->byMethod)
        if (m.method.rawValue == "card" || m.method.rawValue == "card_present")
            out.amount += m.total;
    out.fees = report->fees; // cash and cheques cost nothing
    return out;
}

// Either side of midnight, 17:00 and a sale's minute, the payouts read what Sales counted: the demo's card
// takings stay on their way past midnight (no payout is made during the run), and the month neither loses
// nor gains a cent at a turn of the day.
TEST(SalesDemo, PayoutsAgreeWithSalesTakingsEitherSideOfEachTurn) {
    rt::test::World world;
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    struct Turn {
        const char* what;
        int hour, minute;
    };
    for (const Turn turn : {Turn{"midnight", 0, 0}, Turn{"17:00", 17, 0}, Turn{"a sale's minute", 14, 31}})
        for (const auto story : {demo::Story::bikeShop, demo::Story::bakery}) {
            SCOPED_TRACE(std::string(turn.what) + (story == demo::Story::bakery ? " bakery" : " bike shop"));
            const auto at = zone.calendar().date(2026, 12, 16, turn.hour, turn.minute);
            ASSERT_TRUE(at);
            world.jumpWall(*at - std::chrono::minutes(1) - world.wall());
            const rt::WallTime made = world.wall();
            const Cards before = cardsSalesCounts(story, made, made);
            const auto first = SalesDemo::payouts(story, made, made);
            ASSERT_TRUE(first);
            const auto day = demo::cardsOfADay(story);
            const std::int64_t earlierDays = demo::earlierDaysOfMonth(zone, made);
            ASSERT_GT(before.amount, 0);
            EXPECT_EQ(first->onTheWay.value_or(-1), before.amount - before.fees);
            EXPECT_EQ(first->month.sales, day.amount * earlierDays + before.amount);
            world.jumpWall(std::chrono::minutes(2));
            const rt::WallTime now = world.wall();
            const Cards after = cardsSalesCounts(story, made, now);
            const auto then = SalesDemo::payouts(story, made, now);
            ASSERT_TRUE(then);
            const bool newDay = turn.hour == 0;
            // What Sales counted on each day since the demo was made.
            const Cards counted =
                newDay ? Cards{before.amount + after.amount, before.fees + after.fees} : after;
            if (newDay) {
                EXPECT_EQ(after.amount, 0) << "the new day has had no sale yet";
            }
            EXPECT_EQ(then->onTheWay.value_or(-1), counted.amount - counted.fees);
            EXPECT_EQ(then->month.sales, day.amount * earlierDays + counted.amount);
            EXPECT_EQ(then->month.sales, first->month.sales);
            EXPECT_EQ(then->month.costs, first->month.costs);
            EXPECT_EQ(then->month.count, first->month.count);
            EXPECT_EQ(then->next, first->next);
            EXPECT_EQ(then->earlier, first->earlier);
        }
}

struct SalesDemoModel : sales_test::Fixture {};

TEST_F(SalesDemoModel, TheDemoModelShowsTheDay) {
    auto made = make("org-1", "CHF", "Europe/Zurich");
    SalesModel& model = *made;
    model.showDemo();
    EXPECT_EQ(model.salesToday(), 23);
    EXPECT_EQ(model.needs().size(), 2u);
    EXPECT_EQ(model.recent.peek().size(), 6u);
    std::vector<std::string> numbers;
    for (const auto& o : model.orders.peek())
        numbers.push_back(o->number);
    // Newest first: today's, then yesterday evening's, then the day before's.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1073", "1071", "1068", "1044", "1043", "1042", "1040"}));
    EXPECT_EQ(model.links.peek().size(), 3u);
    EXPECT_TRUE(model.payouts.peek().has_value());
    EXPECT_TRUE(model.overviewLoaded.peek() && model.ordersLoaded.peek() && model.invoicesLoaded.peek() &&
                model.linksLoaded.peek() && model.payoutsLoaded.peek());
    EXPECT_TRUE(model.reports()->demo.peek());
    EXPECT_EQ(model.currency.peek(), "CHF"); // the demo leaves the business's own
    EXPECT_EQ(model.timeZone.peek().identifier(), "Europe/Zurich");
}

// A payment recorded in the demo sends nothing, shows on the invoice and its row, and a refill keeps it; the
// open order and invoice are made again, or closed once the demo no longer lists them.
TEST_F(SalesDemoModel, ARecordedPaymentStaysAndARefillTakesTheOpenItemsAgain) {
    auto model = make("org-1", "CAD", "America/Toronto");
    model->showDemo();
    const std::string id(SalesModel::demoInvoiceId);
    run(model->showInvoice(id));
    ASSERT_TRUE(model->invoice.peek());
    const auto owed = model->invoice.peek()->balance;
    ASSERT_GT(owed, 1);
    const auto counts = model->invoices.peek()->counts;
    const auto pay = [&](std::int64_t amount) {
        return run(model->recordPayment(id, amount, SalesModel::PaymentMethod::cash, world.wall(),
                                        std::nullopt, false, "key"));
    };
    const auto row = [&] {
        for (const auto& i : model->invoices.peek()->invoices)
            if (i.id == id)
                return i;
        return InvoicesResponse::Invoice{};
    };
    // Part of it: still owed, by less.
    EXPECT_EQ(pay(1), std::nullopt);
    EXPECT_EQ(model->invoice.peek()->balance, owed - 1);
    EXPECT_EQ(model->invoice.peek()->status.rawValue, "sent");
    EXPECT_EQ(pay(owed - 1), std::nullopt);
    EXPECT_EQ(model->invoice.peek()->status.rawValue, "paid");
    EXPECT_EQ(model->invoice.peek()->balance, 0);
    EXPECT_EQ(row().status.rawValue, "paid");
    EXPECT_EQ(model->invoices.peek()->counts.paid, counts.paid + 1);
    EXPECT_EQ(model->invoices.peek()->counts.unpaid, counts.unpaid - 1);
    run(model->showOrder(std::string(SalesModel::demoOrderId)));
    // A day later, filled again.
    world.jumpWall(std::chrono::hours(24));
    model->showDemo();
    ASSERT_TRUE(model->invoice.peek());
    EXPECT_EQ(model->selectedInvoiceId.peek(), id);
    EXPECT_EQ(model->invoice.peek()->status.rawValue, "paid");
    EXPECT_EQ(row().status.rawValue, "paid");
    EXPECT_EQ(model->selectedOrderId.peek(), std::string(SalesModel::demoOrderId));
    ASSERT_TRUE(model->order.peek());
    EXPECT_EQ(*model->order.peek(), *SalesDemo::order(SalesModel::demoOrderId));
    // An order the demo does not list closes.
    model->selectedOrderId = std::string("o9");
    model->showDemo();
    EXPECT_FALSE(model->selectedOrderId.peek());
    EXPECT_FALSE(model->order.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
