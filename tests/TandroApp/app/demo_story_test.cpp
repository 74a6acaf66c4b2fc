// Each demo business tells one story: its fixtures, read together, name the same people, services and
// goods, and date everything from the day the demo runs.
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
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

#include <chrono>
#include <map>
#include <set>
#include <string>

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
            EXPECT_EQ(p.amount, today->money->till.cash);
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
    const auto payouts = SalesDemo::payouts();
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
    const auto day = BookingsModel::demoDay(story, wall, TimeZone::current());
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

} // namespace
} // namespace tandro
