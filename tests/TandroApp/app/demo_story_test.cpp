// Each demo business tells one story: its fixtures, read together, name the same people, services and
// goods, and date everything from the day the demo runs.
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/products/products_demo.hpp"
#include "TandroApp/products/products_model.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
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

} // namespace
} // namespace tandro
