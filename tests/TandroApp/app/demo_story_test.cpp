// Each demo business tells one story: its fixtures, read together, name the same people, services and
// goods, and date everything from the day the demo runs.
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/demo_ledger.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/marketing/marketing_demo.hpp"
#include "TandroApp/products/products_demo.hpp"
#include "TandroApp/products/products_model.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/website/website_model.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tandro {
namespace {

using demo::Story;

const char* nameOf(Story story) {
    return story == Story::bakery ? "the bakery" : "the bike shop";
}

// Whole days from the demo day's local date to `date` ("2026-12-23").
int daysFromToday(const std::string& date) {
    const std::string today = SalesDemo::at(12, 0, 0).substr(0, 10);
    const auto day = [](const std::string& d) {
        return std::chrono::sys_days(std::chrono::year(std::stoi(d.substr(0, 4))) /
                                     std::stoi(d.substr(5, 2)) / std::stoi(d.substr(8, 2)));
    };
    return static_cast<int>((day(date) - day(today)).count());
}

struct DemoStory : ::testing::TestWithParam<Story> {
    rt::test::World world;
};

TEST_P(DemoStory, ItsFixturesAgree) {
    const Story story = GetParam();
    const std::string org(story == Story::bakery ? demo::bakeryId : demo::bikeShopId);
    const auto wall = rt::clock().wall();
    SCOPED_TRACE(nameOf(story));

    std::map<std::string, std::string> emails; // each customer's e-mail
    for (const auto& c : CustomersModel::demoCustomers(story))
        emails[c.name] = c.email.value_or("");
    std::set<std::string> others;
    for (const auto& c :
         CustomersModel::demoCustomers(story == Story::bakery ? Story::bikeShop : Story::bakery))
        others.insert(c.name);

    // Invoices: made out to its customers at their e-mail, issued before the day, late exactly when their due
    // date has passed, and the label says so.
    const auto invoices = SalesDemo::invoices(story);
    ASSERT_TRUE(invoices);
    int late = 0;
    for (const auto& row : invoices->invoices) {
        SCOPED_TRACE(row.id);
        const auto detail = SalesDemo::invoice(row.id, story);
        ASSERT_TRUE(detail);
        const std::string customer = row.customerName.value_or("");
        ASSERT_TRUE(emails.contains(customer)) << customer << " is not among its customers";
        ASSERT_TRUE(detail->customer);
        EXPECT_EQ(detail->customer->email.value_or(""), emails[customer]);
        EXPECT_LE(daysFromToday(row.issueDate), 0) << "issued after the day";
        const std::string label = row.statusLabel.label;
        if (row.dueDate && row.status.rawValue == "sent") {
            const int due = daysFromToday(*row.dueDate);
            EXPECT_GT(due, daysFromToday(row.issueDate));
            if (due < 0) {
                ++late;
                EXPECT_EQ(row.overdueDays, -due);
                EXPECT_EQ(label, std::to_string(-due) + " days late");
            } else {
                EXPECT_EQ(row.overdueDays, 0);
                EXPECT_TRUE(label.find("due") != std::string::npos) << label;
            }
        }
    }
    EXPECT_EQ(late, invoices->counts.overdue);
    // What each customer still owes, and of it what is late, from the sent invoices: the invoices' totals,
    // Home, Customers and Reports say the same.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> owes; // customer: not yet due, late
    std::int64_t owed = 0, overdue = 0;
    for (const auto& row : invoices->invoices) {
        if (row.status.rawValue != "sent")
            continue;
        auto& [current, behind] = owes[row.customerName.value_or("")];
        (row.overdueDays > 0 ? behind : current) += row.balance;
        owed += row.balance;
        overdue += row.overdueDays > 0 ? row.balance : 0;
    }
    EXPECT_EQ(invoices->owed, owed);
    EXPECT_EQ(invoices->overdue, overdue);
    const auto today = SalesDemo::today(story);
    ASSERT_TRUE(today);
    ASSERT_TRUE(today->needs.overdueInvoices);
    EXPECT_EQ(today->needs.overdueInvoices->count, late);
    EXPECT_EQ(today->needs.overdueInvoices->amount, overdue);
    ASSERT_TRUE(today->money);
    for (const auto& c : CustomersModel::demoCustomers(story)) {
        const auto [current, behind] =
            owes.contains(c.name) ? owes[c.name] : std::pair<std::int64_t, std::int64_t>{};
        EXPECT_EQ(c.balanceDue, current + behind) << c.name;
        EXPECT_EQ(c.overdueInvoices > 0, behind > 0) << c.name;
    }
    const auto period = json::decode<SalesReportsResponse>(ReportsDemo::periodJSON(story));
    EXPECT_EQ(period.totals.owed, owed);
    EXPECT_EQ(period.totals.overdue, overdue);
    EXPECT_GE(period.totals.paidThisMonth, today->money->total);
    ASSERT_EQ(period.owed.currencies.size(), 1u);
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> reported;
    for (const auto& c : period.owed.currencies[0].customers)
        reported[c.name] = {c.amounts.current,
                            c.amounts.d1_30 + c.amounts.d31_60 + c.amounts.d61_90 + c.amounts.over90};
    EXPECT_EQ(reported, owes);
    // Its period is this month up to the day, what is owed is owed on the day, and no period it offers ends
    // after the day.
    const std::string todayDate = SalesDemo::at(12, 0, 0).substr(0, 10);
    EXPECT_EQ(period.day, todayDate);
    EXPECT_EQ(period.period.to, todayDate);
    EXPECT_EQ(period.period.from, todayDate.substr(0, 8) + "01");
    EXPECT_EQ(period.owed.asOf, todayDate);
    std::map<std::string, std::pair<int, int>> presets; // key: from, to, in days from the day
    for (const auto& preset : period.presets) {
        SCOPED_TRACE(preset.key.rawValue);
        presets[preset.key.rawValue] = {daysFromToday(preset.from), daysFromToday(preset.to)};
        EXPECT_LE(daysFromToday(preset.to), 0) << "a period that ends after the day";
        EXPECT_LE(daysFromToday(preset.from), daysFromToday(preset.to));
        EXPECT_GT(daysFromToday(preset.from), -2 * 366) << "a period from before last year";
    }
    // Each "last" period ends the day before its present one starts, which ends on the day.
    for (const auto& [now, before] :
         {std::pair{"month", "last-month"}, {"quarter", "last-quarter"}, {"year", "last-year"}}) {
        SCOPED_TRACE(now);
        ASSERT_TRUE(presets.contains(now) && presets.contains(before));
        EXPECT_EQ(presets[now].second, 0);
        EXPECT_EQ(presets[before].second, presets[now].first - 1);
    }
    // The day at the tills is Home's.
    const auto tills = json::decode<EndOfDayResponse>(ReportsDemo::endOfDayJSON(story));
    EXPECT_EQ(tills.day, todayDate);
    EXPECT_EQ(tills.today, todayDate);
    EXPECT_EQ(tills.total, today->money->till.amount);
    EXPECT_EQ(tills.count, today->money->till.count);
    std::int64_t paid = 0, sold = 0;
    for (const auto& p : tills.paid) {
        paid += p.amount;
        if (p.how.rawValue == "cash") {
            EXPECT_EQ(p.count, today->money->till.cash); // the day overview counts the cash sales
            EXPECT_EQ(tills.drawer.cashIn, p.amount);
        }
    }
    EXPECT_EQ(paid, tills.total);
    for (const auto& seller : tills.sellers)
        sold += seller.amount;
    EXPECT_EQ(sold, tills.total);

    // Sales name its own people only, and its best-sellers are in its product list.
    for (const auto& o : SalesDemo::orders(story)) {
        if (o.customerName) {
            EXPECT_FALSE(others.contains(*o.customerName)) << *o.customerName << " shops at both businesses";
        }
    }
    std::set<std::string> products;
    for (const auto& p : ProductsDemo::items(story))
        products.insert(ProductsModel::text(p.name));
    const auto report = SalesDemo::report(story);
    ASSERT_TRUE(report);
    for (const auto& top : report->topItems)
        EXPECT_TRUE(products.contains(top.name)) << top.name << " is not a product of " << nameOf(story);

    // Payouts and payment links are dated from the day: the next payout is still to come, the rest past.
    const auto payouts = SalesDemo::payouts(story);
    ASSERT_TRUE(payouts && payouts->next);
    EXPECT_GT(*iso8601::parse(payouts->next->arrival), wall);
    for (const auto& earlier : payouts->earlier)
        EXPECT_LT(*iso8601::parse(earlier.arrival), wall);
    for (const auto& link : SalesDemo::links(story))
        EXPECT_LT(*iso8601::parse(*link.sentAt), wall);

    // Bookings: the set-up shows the services and team the day and the new-booking sheet book, and each
    // booking carries its own answers.
    BookingsSetupModel setup(nullptr, org);
    setup.showDemo();
    const auto services = BookingsModel::demoServices(story);
    EXPECT_EQ(setup.services.peek(), services);
    const auto team = BookingsModel::demoTeam(story);
    ASSERT_TRUE(setup.hours.peek());
    ASSERT_EQ(setup.hours.peek()->team.size(), team.size());
    for (std::size_t i = 0; i < team.size(); ++i)
        EXPECT_EQ(setup.hours.peek()->team[i].name, team[i].name);
    for (const auto& off : setup.hours.peek()->team[0].timeOff)
        EXPECT_GE(daysFromToday(off.date), 0) << "time off before the day";
    // Between them the team works the hours the website gives, on its days only.
    const auto open = demo::openingHours(story);
    for (int weekday = 0; weekday < 7; ++weekday) {
        SCOPED_TRACE(weekday);
        std::optional<std::pair<std::int64_t, std::int64_t>> covered;
        for (const auto& member : setup.hours.peek()->team)
            for (const auto& h : BookingsSetupModel::day(member, weekday))
                covered = covered ? std::pair{std::min(covered->first, h.startMin),
                                              std::max(covered->second, h.endMin)}
                                  : std::pair{h.startMin, h.endMin};
        const bool opens = (weekday - open.firstDay + 7) % 7 <= (open.lastDay - open.firstDay + 7) % 7;
        EXPECT_EQ(covered,
                  opens ? std::optional(std::pair<std::int64_t, std::int64_t>{open.fromMin, open.toMin})
                        : std::nullopt);
    }
    std::set<std::map<std::string, std::string>> answers;
    const auto day = BookingsModel::demoDay(
        story, TodayRules::shownDay(wall, TimeZone::current()).range.lowerBound, TimeZone::current());
    ASSERT_EQ(day.size(), 3u);
    for (const auto& visit : day) {
        EXPECT_TRUE(emails.contains(visit.name) || !others.contains(visit.name)) << visit.name;
        bool offered = false;
        for (const auto& s : services)
            offered = offered || s.id == visit.service.id;
        EXPECT_TRUE(offered) << visit.service.name << " is not a bookable service";
        BookingsModel::Booking booking{};
        booking.id = visit.id;
        const auto detail = BookingsModel::demoDetail(booking, story);
        ASSERT_TRUE(detail);
        answers.insert(detail->answers);
    }
    EXPECT_EQ(answers.size(), day.size()) << "two bookings carry the same answers";
}

INSTANTIATE_TEST_SUITE_P(EachBusiness, DemoStory, ::testing::Values(Story::bikeShop, Story::bakery));

// The inbox writes as the business's own customers, on the ways they can be reached, and its times read
// against the clock: today's are before now, earlier days' keep their own times of day, and the opened
// conversation's latest message is its row's. Home counts and quotes what the inbox waits on.
TEST(DemoInbox, ItsPeopleTimesAndCountsAgreeWithTheRestOfTheDemo) {
    rt::test::World world;
    const std::string zoneId = "America/Toronto";
    const TimeZone zone(zoneId);
    // Just after midnight, at noon and late in the day, across a month's and a year's end.
    const char* moments[] = {"2026-12-29T05:05:00Z", "2026-12-29T17:00:00Z", "2026-12-01T04:50:00Z",
                             "2027-01-01T05:01:00Z", "2027-01-01T04:55:00Z"};
    for (const Story story : {Story::bikeShop, Story::bakery}) {
        SCOPED_TRACE(nameOf(story));
        std::map<std::string, CustomersModel::Item> customers;
        for (const auto& c : CustomersModel::demoCustomers(story))
            customers.emplace(c.name, c);
        std::set<std::string> others;
        for (const auto& c :
             CustomersModel::demoCustomers(story == Story::bakery ? Story::bikeShop : Story::bakery))
            others.insert(c.name);
        std::set<std::string> team;
        for (const auto& member : BookingsModel::demoTeam(story))
            team.insert(member.name);
        for (const char* moment : moments) {
            SCOPED_TRACE(moment);
            const auto now = *iso8601::parse(moment);
            const auto list = InboxDemo::list(story, now, zone);
            const auto talk = InboxDemo::conversation("", story, now, zone);
            ASSERT_TRUE(list && talk);
            std::set<std::string> names;
            for (const auto& item : list->items) {
                SCOPED_TRACE(item.name);
                names.insert(item.name);
                ASSERT_TRUE(customers.contains(item.name)) << "not among its customers";
                EXPECT_FALSE(others.contains(item.name)) << "a customer of the other business too";
                const auto& customer = customers.at(item.name);
                if (item.channel.rawValue == "email") {
                    EXPECT_TRUE(customer.email);
                }
                if (item.channel.rawValue == "text") {
                    EXPECT_TRUE(customer.phone);
                }
                EXPECT_LE(*iso8601::parse(item.lastAt), now);
            }
            EXPECT_EQ(names.size(), list->items.size()) << "one row a person";
            // The opened conversation: the second row's person, reached where the customer list says.
            const auto& row = list->items.at(1);
            EXPECT_EQ(talk->name, row.name);
            const auto& customer = customers.at(row.name);
            ASSERT_FALSE(talk->targets.empty());
            EXPECT_EQ(talk->targets[0].to.value_or(""), customer.phone.value_or("x"));
            for (const auto& way : talk->about.reach) {
                if (way.channel.rawValue == "text") {
                    EXPECT_EQ(way.address, customer.phone.value_or(""));
                }
                if (way.channel.rawValue == "email") {
                    EXPECT_EQ(way.address, customer.email.value_or(""));
                }
            }
            const auto startOfToday = *zone.calendar().startOfDay(now);
            WallTime before{};
            for (const auto& message : talk->messages) {
                SCOPED_TRACE(message.id);
                const auto at = *iso8601::parse(message.at);
                EXPECT_LT(before, at) << "oldest first";
                before = at;
                if (message.author) {
                    const std::string who = message.author->name.value_or("");
                    EXPECT_TRUE(team.contains(who)) << who;
                }
                if (message.id != "m4") {
                    EXPECT_LT(at, startOfToday) << "an earlier day's";
                    const auto parts = zone.calendar().components(at);
                    EXPECT_NE(std::pair(parts.hour, parts.minute),
                              std::pair(zone.calendar().components(now).hour,
                                        zone.calendar().components(now).minute))
                        << "carries the clock time of now";
                }
            }
            EXPECT_EQ(talk->messages.back().at, row.lastAt);
            EXPECT_EQ(talk->messages.back().body, row.preview);
            // Home: as many waiting as the inbox counts, the newest that waits quoted.
            const auto today = Launch::demoToday(now, zoneId, story);
            ASSERT_TRUE(today && today->needs.messages && today->needs.messages->latest);
            EXPECT_EQ(today->needs.messages->needsReply, list->counts.reply);
            EXPECT_EQ(today->needs.messages->latest->name, list->items.front().name);
            EXPECT_EQ(today->needs.messages->latest->preview, list->items.front().preview);
        }
        // The website's waiting change was made by one of the team.
        const auto site = WebsiteDemo::site(story);
        ASSERT_TRUE(site && site->latest);
        EXPECT_TRUE(team.contains(site->latest->authorName.value_or("")))
            << site->latest->authorName.value_or("");
    }
    // Each business's earlier messages and rows keep times of their own.
    const auto now = *iso8601::parse(moments[1]);
    const auto bikes = InboxDemo::list(Story::bikeShop, now, zone);
    const auto bakes = InboxDemo::list(Story::bakery, now, zone);
    const auto bikeTalk = InboxDemo::conversation("", Story::bikeShop, now, zone);
    const auto bakeTalk = InboxDemo::conversation("", Story::bakery, now, zone);
    ASSERT_TRUE(bikes && bakes && bikeTalk && bakeTalk);
    for (std::size_t i = 5; i < bikes->items.size(); ++i)
        EXPECT_NE(bikes->items[i].lastAt, bakes->items[i].lastAt) << i;
    for (std::size_t i = 0; i + 1 < bikeTalk->messages.size(); ++i)
        EXPECT_NE(bikeTalk->messages[i].at, bakeTalk->messages[i].at) << i;
}

std::string money(std::int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "CA$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

// A local time of the host's zone, where the demo runs.
struct Moment {
    int year, month, day, hour, minute;
};

struct DemoClock : ::testing::TestWithParam<Moment> {
    rt::test::World world;
    WallTime now;
    void SetUp() override {
        const Moment m = GetParam();
        now = *TimeZone::current().calendar().date(m.year, m.month, m.day, m.hour, m.minute);
        world.jumpWall(now - world.wall());
    }
};

// Every figure the screens show, read beside what the facts and the clock make of it.
TEST_P(DemoClock, EveryFigureAgreesWithTheFactsAndTheClock) {
    const TimeZone zone = TimeZone::current();
    const Calendar& calendar = zone.calendar();
    const int minuteNow = calendar.components(now).hour * 60 + calendar.components(now).minute;
    const int weekday = calendar.components(now).weekday - 1;
    std::map<std::string, Story> customerOf; // every name a business's screens give a customer
    std::map<std::string, std::string> phoneOf;
    std::map<Story, std::vector<std::int64_t>> figures; // what each business shows, to tell them apart
    for (const Story story : {Story::bikeShop, Story::bakery}) {
        SCOPED_TRACE(nameOf(story));
        const auto& facts = demo::facts(story);
        const auto today = SalesDemo::today(story);
        const auto home = Launch::demoToday(now, zone.identifier(), story);
        const auto report = SalesDemo::report(story);
        const auto invoices = SalesDemo::invoices(story);
        const auto orders = SalesDemo::orders(story);
        const auto tills = json::decode<EndOfDayResponse>(ReportsDemo::endOfDayJSON(story));
        const auto period = json::decode<SalesReportsResponse>(ReportsDemo::periodJSON(story));
        const auto payouts = SalesDemo::payouts(story);
        const int dayOfMonth = calendar.components(now).day;
        ASSERT_TRUE(today && today->money && home && home->money && report && invoices);
        ASSERT_TRUE(payouts && payouts->next && payouts->next->breakdown);
        const auto& m = *today->money;
        // The orders list (and the recent sales taken from it) is newest first, before now.
        for (std::size_t i = 0; i < orders.size(); ++i) {
            EXPECT_LE(*iso8601::parse(orders[i].createdAt), now) << orders[i].number;
            if (i > 0) {
                EXPECT_GE(orders[i - 1].createdAt, orders[i].createdAt) << orders[i].number;
            }
        }

        // What the invoices list says was paid today, what the tills and the website took before now.
        std::int64_t invoiced = 0, invoicedCount = 0, till = 0, tillCount = 0, web = 0, webCount = 0;
        std::int64_t tips = 0, cash = 0;
        // Card sales of a whole day like this one, and of the day so far.
        std::int64_t cardDay = 0, cardDayCount = 0, cardToday = 0, cardTodayCount = 0;
        for (const auto& row : invoices->invoices)
            if (row.statusLabel.label == "Paid today") {
                invoiced += row.total;
                ++invoicedCount;
            }
        std::set<std::string> team;
        for (const auto& member : facts.team)
            team.insert(member.name);
        for (const auto& sale : facts.sales) {
            const WallTime at = demo::happened(sale.at, zone, now);
            EXPECT_LE(at, now) << sale.number << " is still to come";
            const bool card = sale.method == "card" || sale.method == "card_present";
            cardDay += card && sale.at.daysAgo == 0 ? sale.total : 0;
            cardDayCount += card && sale.at.daysAgo == 0;
            if (demo::daysBefore(at, zone, now) != 0)
                continue;
            cardToday += card ? sale.total : 0;
            cardTodayCount += card;
            (sale.channel == "online" ? web : till) += sale.total;
            ++(sale.channel == "online" ? webCount : tillCount);
            tips += sale.tip;
            cash += sale.channel != "online" && sale.method == "cash";
        }
        // Orders to get out, from the orders list as it shows them; and its online orders of today.
        std::int64_t toGetReady = 0, toSend = 0, waiting = 0, webListed = 0, webListedCount = 0;
        for (const auto& o : orders) {
            if (o.channel.rawValue == "online" &&
                demo::daysBefore(*iso8601::parse(o.createdAt), zone, now) == 0) {
                webListed += o.total;
                ++webListedCount;
            }
            EXPECT_LE(*iso8601::parse(o.createdAt), now) << o.number;
            const std::string fulfil = o.fulfilmentStatus.rawValue, delivery = o.deliveryMethod.rawValue;
            toGetReady += fulfil == "unfulfilled" && delivery != "none";
            toSend += fulfil == "ready" && delivery == "shipping";
            waiting += fulfil == "ready" && delivery == "pickup";
        }
        std::int64_t eodTaxes = 0, eodTips = 0, eodPaid = 0;
        for (const auto& t : tills.taxes)
            eodTaxes += t.amount;
        for (const auto& p : tills.paid) {
            eodTips += p.tips;
            eodPaid += p.amount;
        }
        for (const auto& seller : tills.sellers)
            EXPECT_TRUE(team.contains(seller.name.value_or("")))
                << seller.name.value_or("") << " is not of the team";
        std::int64_t taxed = 0;
        for (const auto& row : period.tax.rows)
            taxed += row.salesTax;
        ASSERT_EQ(period.tax.rows.size(), 2u);

        const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> table{
            {"invoices paid today", m.invoices.amount, invoiced},
            {"invoices paid today, count", m.invoices.count, invoicedCount},
            {"at the tills", m.till.amount, till},
            {"at the tills, count", m.till.count, tillCount},
            {"in cash, count", m.till.cash, cash},
            {"on the website", m.website.amount, web},
            {"on the website, count", m.website.count, webCount},
            {"the website's orders of today listed", webListed, web},
            {"the website's orders of today listed, count", webListedCount, webCount},
            {"today so far", m.total, till + invoiced + web},
            {"fees", m.fees, m.till.fees + m.invoices.fees + m.website.fees},
            {"Home's day is Sales'", home->money->total, m.total},
            {"to get ready", today->needs.orders->toGetReady, toGetReady},
            {"to send", today->needs.orders->toSend, toSend},
            {"waiting for pickup", today->needs.orders->ready, waiting},
            {"Home's orders", home->needs.orders->toGetReady * 100 + home->needs.orders->toSend,
             toGetReady * 100 + toSend},
            {"report's sales", report->count, tillCount + webCount},
            {"report's total", report->total, till + web},
            {"report's tips", report->tips, tips},
            {"end of day's total", tills.total, till},
            {"end of day's sales", tills.count, tillCount},
            {"end of day's payments", eodPaid, till},
            {"end of day's tips", tills.tips, eodTips},
            {"taxes and the rest", tills.beforeTax + eodTaxes + tills.tips, tills.total},
            {"sales before tax: one base for both taxes", period.tax.totals.salesNet,
             period.tax.rows[0].salesNet},
            {"both taxes' bases", period.tax.rows[1].salesNet, period.tax.rows[0].salesNet},
            {"tax charged", period.tax.totals.salesTax, taxed},
            {"the month holds the day", std::min(period.totals.paidThisMonth, m.total), m.total},
            {"the next payout: a day's card sales", payouts->next->breakdown->sales, cardDay},
            {"the next payout's sales", payouts->next->breakdown->count, cardDayCount},
            {"the month's card sales", payouts->month.sales, cardDay * (dayOfMonth - 1) + cardToday},
            {"the month's card sales, count", payouts->month.count,
             cardDayCount * (dayOfMonth - 1) + cardTodayCount},
            {"the month's cards came in this month",
             std::min(period.totals.paidThisMonth, payouts->month.sales), payouts->month.sales},
        };
        for (const auto& [what, shown, derived] : table)
            EXPECT_EQ(shown, derived) << what;
        EXPECT_EQ(*iso8601::parse(today->at), now) << "the day's time is the clock's";
        // The drawer is counted at closing only.
        EXPECT_EQ(tills.drawer.counted.has_value(), minuteNow >= demo::openingHours(story).toMin);

        // Its people: its own customers, each with a number of their own; its goods are its catalogue's.
        for (const auto& c : CustomersModel::demoCustomers(story)) {
            customerOf.emplace(c.name, story);
            EXPECT_EQ(customerOf.at(c.name), story) << c.name << " is a customer of both";
            if (c.phone) {
                const auto [at, fresh] = phoneOf.emplace(*c.phone, c.name);
                EXPECT_TRUE(fresh) << c.name << " has " << at->second << "'s number";
            }
        }
        for (const auto& o : orders) {
            if (o.customerName) {
                EXPECT_TRUE(customerOf.contains(*o.customerName) && customerOf.at(*o.customerName) == story)
                    << *o.customerName << " is not among its customers";
            }
        }
        for (const auto& link : SalesDemo::links(story))
            if (link.name) {
                EXPECT_TRUE(customerOf.contains(*link.name) && customerOf.at(*link.name) == story)
                    << *link.name << " is not among its customers";
            }
        std::map<std::string, std::int64_t> catalogue; // product: lowest price
        std::map<std::string, std::set<std::int64_t>> prices;
        for (const auto& p : ProductsDemo::items(story))
            catalogue[ProductsModel::text(p.name)] = p.priceMin;
        for (const auto& item : ProductsDemo::items(story))
            prices[ProductsModel::text(item.name)] = {item.priceMin, item.priceMax};
        if (const auto cake = ProductsDemo::product("p1", story))
            for (const auto& v : cake->variants)
                prices[ProductsModel::text(cake->name)].insert(v.price);
        // The sized product is filed under the categories of its kind.
        if (const auto sized = ProductsDemo::product("p1", story)) {
            std::map<std::string, std::string> categories;
            for (const auto& c : ProductsDemo::categories(story))
                categories[c.id] = ProductsModel::text(c.name);
            std::vector<std::string> filed;
            for (const auto& id : sized->categoryIds)
                filed.push_back(categories[id]);
            const std::vector<std::string> kind = story == Story::bakery
                                                      ? std::vector<std::string>{"Cakes"}
                                                      : std::vector<std::string>{"Parts", "Winter"};
            EXPECT_EQ(filed, kind);
        }
        for (const auto& sale : facts.sales)
            for (const auto& sold : sale.sold) {
                ASSERT_TRUE(catalogue.contains(sold.name)) << sold.name << " is not a product";
                EXPECT_TRUE(prices[sold.name].contains(sold.unitPrice))
                    << sold.name << " at " << sold.unitPrice;
            }
        for (const auto& o : orders) {
            const auto detail = SalesDemo::order("o" + o.number, story);
            ASSERT_TRUE(detail) << o.number;
            std::int64_t lines = 0;
            for (const auto& line : detail->lines) {
                EXPECT_TRUE(catalogue.contains(line.name)) << line.name;
                lines += line.total;
            }
            EXPECT_EQ(lines + detail->deliveryPrice + detail->taxTotal, o.total) << o.number;
            if (detail->customerPhone && o.customerName && phoneOf.contains(*detail->customerPhone)) {
                EXPECT_EQ(phoneOf[*detail->customerPhone], *o.customerName);
            }
        }

        // Bookings: with one of the team whose hours hold the whole visit, inside the opening hours and
        // outside the time Home keeps closed.
        std::vector<std::pair<WallTime, WallTime>> closed;
        const std::string me = home->me ? json::encode(*home->me) : std::string();
        for (std::size_t at = me.find(R"("closed":{"from":")"); at != std::string::npos;
             at = me.find(R"("closed":{"from":")", at + 1)) {
            const auto from = iso8601::parse(me.substr(at + 18, 24));
            const auto to = iso8601::parse(me.substr(me.find(R"("to":")", at) + 6, 24));
            ASSERT_TRUE(from && to);
            closed.emplace_back(*from, *to);
        }
        const auto visits =
            BookingsModel::demoDay(story, TodayRules::shownDay(now, zone).range.lowerBound, zone);
        EXPECT_EQ(visits.size(), 3u);
        for (const auto& visit : visits) {
            SCOPED_TRACE(visit.name);
            const auto day = calendar.components(visit.start);
            const int from = day.hour * 60 + day.minute;
            const auto minutes =
                std::chrono::duration_cast<std::chrono::minutes>(visit.end - visit.start).count();
            const auto host = std::find_if(facts.team.begin(), facts.team.end(),
                                           [&](const auto& t) { return t.name == visit.host.name; });
            ASSERT_NE(host, facts.team.end());
            EXPECT_TRUE(demo::works(*host, day.weekday - 1, from, static_cast<int>(minutes)));
            EXPECT_LE(from + minutes, demo::openingHours(story).toMin) << "past closing";
            for (const auto& [shut, opens] : closed)
                EXPECT_TRUE(visit.end <= shut || visit.start >= opens) << "while bookings are closed";
        }
        (void)weekday;

        // The website's change and its live version came before now; its plan renews after the day.
        const auto site = WebsiteDemo::site(story);
        ASSERT_TRUE(site && site->latest && site->live && site->budget.renewsOn);
        EXPECT_LE(*iso8601::parse(site->latest->createdAt), now);
        EXPECT_LE(*iso8601::parse(site->live->publishedAt), *iso8601::parse(site->latest->createdAt));
        EXPECT_LE(*iso8601::parse(site->updatedAt), now);
        EXPECT_GT(*site->budget.renewsOn, demo::date(0, zone, now));

        // What tells the businesses apart.
        const auto marketing = MarketingDemo::overview(story);
        ASSERT_TRUE(marketing);
        auto& mine = figures[story];
        mine = {payouts->next->amount, payouts->month.sales, payouts->month.count,
                payouts->onTheWay.value_or(-1), site->budget.helpLeft.value_or(-1)};
        ASSERT_TRUE(marketing->insights);
        const auto& numbers = marketing->insights->numbers;
        for (const auto* f : {static_cast<const marketing::Figure*>(&numbers.visitors), &numbers.enquiries,
                              &numbers.calls, &numbers.ai, &numbers.googleClicks})
            mine.push_back(static_cast<std::int64_t>(f->value.value_or(-1)));
        for (const auto& link : SalesDemo::links(story))
            mine.push_back(link.total);
        for (std::size_t i = 0; i < 6 && i < orders.size(); ++i)
            mine.push_back(orders[i].total);
    }
    // Nothing yet (the month's card sales just after midnight on the 1st) is the same for both.
    for (const auto figure : figures[Story::bikeShop])
        EXPECT_EQ(figure == 0
                      ? 0
                      : std::count(figures[Story::bakery].begin(), figures[Story::bakery].end(), figure),
                  0)
            << figure << " in both businesses";

    // The draft reply asks what the invoice waiting for the OK asks, for two wheels at the truing price.
    const auto proposal = Launch::demoProposal(Story::bikeShop);
    const auto conversation = InboxDemo::conversation("", Story::bikeShop);
    ASSERT_TRUE(proposal && conversation);
    const std::string draft = json::encode(*conversation);
    EXPECT_NE(draft.find("invoice for " + money(9700)), std::string::npos);
    for (const auto& service : BookingsModel::demoServices(Story::bikeShop))
        if (service.name == "Wheel truing") {
            EXPECT_NE(draft.find(money(*service.priceCents) + " each"), std::string::npos);
        }
    // The bakery's asks for Ben's tasting at the tasting's price; its answers keep its hours.
    const auto tasting = Launch::demoProposal(Story::bakery);
    ASSERT_TRUE(tasting);
    for (const auto& service : BookingsModel::demoServices(Story::bakery))
        if (service.name == "Cake tasting") {
            const std::string amount = "\"amount\":" + std::to_string(*service.priceCents);
            EXPECT_NE(json::encode(tasting->preview).find(amount), std::string::npos);
            EXPECT_NE(tasting->title.find(money(*service.priceCents)), std::string::npos) << tasting->title;
        }
    const auto bakes = InboxDemo::conversation("", Story::bakery);
    ASSERT_TRUE(bakes);
    const std::string closing =
        "Order by " + demo::clockFace(demo::openingHours(Story::bakery).toMin, true) + " ";
    EXPECT_NE(json::encode(*bakes).find(closing), std::string::npos);
}

// What the person records on an invoice, payment by payment: each counts on its own day, what it paid, its
// fee by its own method; the month holds each of this month's; the balance is the total less all of them.
TEST(DemoLedger, EachPaymentCountsOnItsOwnDayByItsOwnMethod) {
    rt::test::World world;
    const TimeZone zone("America/Toronto");
    const WallTime now = *zone.calendar().date(2027, 1, 15, 16, 0);
    world.jumpWall(now - world.wall());
    const auto on = [&](int daysAgo, int hour) {
        return *zone.calendar().addingDays(*zone.calendar().date(2027, 1, 15, hour, 0), -daysAgo);
    };
    struct Paid {
        std::int64_t amount;
        int daysAgo, hour;
        const char* method;
    };
    struct Case {
        const char* what;
        std::vector<Paid> paid;
        std::int64_t today, count, fees, month, balance;
    };
    // INV-0119, CA$310 owed.
    const std::vector<Case> cases{
        {"in full today by card", {{31000, 0, 15, "card"}}, 31000, 1, 595, 31000, 0},
        {"part on an earlier day in cash, the rest today by card",
         {{10000, 1, 12, "cash"}, {21000, 0, 15, "card"}},
         21000,
         1,
         403,
         31000,
         0},
        {"the rest today, the part on an earlier day recorded after it",
         {{21000, 0, 15, "card"}, {10000, 1, 12, "cash"}},
         21000,
         1,
         403,
         31000,
         0},
        {"part on an earlier day only", {{10000, 1, 12, "cash"}}, 0, 0, 0, 10000, 21000},
        {"part in the month before", {{10000, 20, 12, "card"}}, 0, 0, 0, 0, 21000},
        {"twice today, by card and in cash",
         {{5000, 0, 9, "card"}, {6000, 0, 15, "cash"}},
         11000,
         2,
         96,
         11000,
         20000},
        {"more than is owed", {{40000, 0, 15, "cash"}}, 31000, 1, 0, 31000, 0},
    };
    const Story story = Story::bikeShop;
    const demo::DaySoFar before = demo::daySoFar(story, zone, now);
    const std::int64_t monthBefore = demo::paidThisMonth(story, zone, now);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        demo::Ledger ledger;
        for (const auto& p : c.paid)
            ledger.record(story, "i119", p.amount, p.method, on(p.daysAgo, p.hour));
        const demo::Payments paid = ledger.paid(story);
        const demo::DaySoFar day = demo::daySoFar(story, zone, now, paid);
        const auto invoices = demo::invoices(story, paid, zone, now);
        const auto owed =
            std::find_if(invoices.begin(), invoices.end(), [](const auto& i) { return i.id == "i119"; });
        ASSERT_NE(owed, invoices.end());
        const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> table{
            {"today's invoice takings", day.invoices.amount - before.invoices.amount, c.today},
            {"today's invoice payments", day.invoices.count - before.invoices.count, c.count},
            {"their fees", day.invoices.fees - before.invoices.fees, c.fees},
            {"the month", demo::paidThisMonth(story, zone, now, paid) - monthBefore, c.month},
            {"the balance", owed->balance, c.balance},
            {"the balance Home and Reports take", demo::balanceOf(demo::facts(story).invoices.front(), paid),
             c.balance},
        };
        for (const auto& [what, shown, wanted] : table)
            EXPECT_EQ(shown, wanted) << what;
        EXPECT_EQ(owed->status, c.balance == 0 ? "paid" : "sent");
    }
    // Paid in full by the later of two payments: paid today, by card; by the earlier one, yesterday.
    demo::Ledger ledger;
    ledger.record(story, "i119", 21000, "card", on(0, 15));
    ledger.record(story, "i119", 10000, "cash", on(1, 12));
    const auto invoices = demo::invoices(story, ledger.paid(story), zone, now);
    ASSERT_TRUE(invoices.front().paidAt);
    EXPECT_EQ(invoices.front().paidAt->daysAgo, 0);
    EXPECT_EQ(invoices.front().paidBy, "card");
}

// The tax summary and End of day are sums of each sale's own taxes, tips apart, at 14:31 and after a payment
// on an invoice: a listed sale's are its order's tax lines; every sale's taxes and tip make up its total; the
// invoices carry none, so a payment on one leaves the taxes as they were.
TEST(DemoTax, TheTaxSummaryAndEndOfDayAreSumsOfEachSalesOwnTaxes) {
    rt::test::World world;
    const TimeZone zone = TimeZone::current();
    const WallTime now = *zone.calendar().date(2026, 12, 9, 14, 31);
    world.jumpWall(now - world.wall());
    for (const Story story : {Story::bikeShop, Story::bakery}) {
        SCOPED_TRACE(nameOf(story));
        demo::SaleTax day, today, inPerson;
        std::int64_t tips = 0;
        for (const auto& sale : demo::facts(story).sales) {
            SCOPED_TRACE(sale.number);
            const demo::SaleTax taxed = demo::taxOf(sale);
            EXPECT_EQ(taxed.net + taxed.gst + taxed.pst + sale.tip, sale.total);
            // Each tax at its own rate on the amount before tax, rounded half up to the cent: none takes a
            // cent the other left.
            EXPECT_GT(taxed.net, 0);
            EXPECT_EQ(taxed.gst, (taxed.net * 5 + 50) / 100);
            EXPECT_EQ(taxed.pst, (taxed.net * 7 + 50) / 100);
            if (sale.listed) {
                const auto order = SalesDemo::order("o" + sale.number, story, now);
                ASSERT_TRUE(order);
                ASSERT_EQ(order->taxLines.size(), 2u);
                EXPECT_EQ(order->subtotal + order->deliveryPrice, taxed.net);
                EXPECT_EQ(order->taxLines[0].amount, taxed.gst);
                EXPECT_EQ(order->taxLines[1].amount, taxed.pst);
            }
            if (sale.at.daysAgo == 0)
                day += taxed;
            if (!demo::happenedToday(sale.at, zone, now, now))
                continue;
            today += taxed;
            if (sale.channel != "online") {
                inPerson += taxed;
                tips += sale.tip;
            }
        }
        const auto tills = json::decode<EndOfDayResponse>(ReportsDemo::endOfDayJSON(story, now, now));
        EXPECT_EQ(tills.beforeTax, inPerson.net);
        ASSERT_EQ(tills.taxes.size(), 2u);
        EXPECT_EQ(tills.taxes[0].amount, inPerson.gst);
        EXPECT_EQ(tills.taxes[1].amount, inPerson.pst);
        EXPECT_EQ(tills.tips, tips);
        EXPECT_EQ(tills.beforeTax + tills.taxes[0].amount + tills.taxes[1].amount + tills.tips, tills.total);
        // Eight whole days of the month before the 9th, and the 9th so far.
        const demo::SaleTax month{day.net * 8 + today.net, day.gst * 8 + today.gst, day.pst * 8 + today.pst};
        demo::Ledger ledger;
        ledger.start(now);
        const auto summaryOf = [&] {
            return json::decode<SalesReportsResponse>(
                ReportsDemo::periodJSON(story, ledger.paid(story), now));
        };
        const auto before = summaryOf();
        ledger.record(story, "i119", 10000, "cash", now);
        const auto after = summaryOf();
        EXPECT_EQ(after.totals.paidThisMonth, before.totals.paidThisMonth + 10000);
        for (const auto* summary : {&before, &after}) {
            ASSERT_EQ(summary->tax.rows.size(), 2u);
            EXPECT_EQ(summary->tax.rows[0].salesNet, month.net);
            EXPECT_EQ(summary->tax.rows[0].salesTax, month.gst);
            EXPECT_EQ(summary->tax.rows[1].salesNet, month.net);
            EXPECT_EQ(summary->tax.rows[1].salesTax, month.pst);
            EXPECT_EQ(summary->tax.totals.salesTax, month.gst + month.pst);
        }
        // The invoices' own tax lines: none.
        for (const auto& invoice : demo::facts(story).invoices) {
            const auto read = SalesDemo::invoice(invoice.id, story, ledger.paid(story), now);
            ASSERT_TRUE(read) << invoice.id;
            EXPECT_EQ(read->taxTotal, 0) << invoice.id;
            EXPECT_TRUE(read->taxLines.empty()) << invoice.id;
        }
    }
}

// The month's tax rows, on its first day just after midnight, on a day inside it and on its last evening,
// are the sums of its sales' own taxes: each earlier day of the month a whole day like the demo's, then the
// day so far.
TEST(DemoTax, TheMonthsTaxRowsAreTheSumsOfItsSales) {
    struct Moment {
        int month, day, hour, minute;
    };
    for (const Moment m : {Moment{12, 1, 0, 10}, Moment{12, 9, 14, 31}, Moment{12, 31, 21, 30}}) {
        SCOPED_TRACE(testing::Message() << "December " << m.day << ", " << m.hour << ":" << m.minute);
        rt::test::World world;
        const TimeZone zone = TimeZone::current();
        const WallTime now = *zone.calendar().date(2026, m.month, m.day, m.hour, m.minute);
        world.jumpWall(now - world.wall());
        for (const Story story : {Story::bikeShop, Story::bakery}) {
            SCOPED_TRACE(nameOf(story));
            demo::SaleTax day, today;
            for (const auto& sale : demo::facts(story).sales) {
                if (sale.at.daysAgo == 0)
                    day += demo::taxOf(sale);
                if (demo::happenedToday(sale.at, zone, now, now))
                    today += demo::taxOf(sale);
            }
            const std::int64_t whole = m.day - 1;
            const demo::SaleTax month{day.net * whole + today.net, day.gst * whole + today.gst,
                                      day.pst * whole + today.pst};
            const auto summary = json::decode<SalesReportsResponse>(ReportsDemo::periodJSON(story, {}, now));
            ASSERT_EQ(summary.tax.rows.size(), 2u);
            for (const auto& row : summary.tax.rows) {
                EXPECT_EQ(row.salesNet, month.net);
                EXPECT_EQ(row.salesGross, row.salesNet + row.salesTax);
            }
            EXPECT_EQ(summary.tax.rows[0].salesTax, month.gst);
            EXPECT_EQ(summary.tax.rows[1].salesTax, month.pst);
            EXPECT_EQ(summary.tax.totals.salesNet, month.net);
            EXPECT_EQ(summary.tax.totals.salesTax, month.gst + month.pst);
        }
    }
}

// Just after midnight, at noon and late in the day; across a month's and a year's end; a Sunday, and a
// Saturday evening whose Home shows the Sunday.
INSTANTIATE_TEST_SUITE_P(AroundTheClock, DemoClock,
                         ::testing::Values(Moment{2027, 1, 1, 0, 5}, Moment{2026, 12, 1, 0, 10},
                                           Moment{2026, 11, 30, 12, 0}, Moment{2026, 12, 31, 21, 30},
                                           Moment{2026, 12, 29, 15, 10}, Moment{2026, 12, 27, 10, 0},
                                           Moment{2026, 12, 26, 18, 0}));

} // namespace
} // namespace tandro
