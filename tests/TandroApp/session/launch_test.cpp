#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/me/me_model.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/website_model.hpp"

#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/desktop_shell.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "base/settings/settings_store.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "tests/base/scoped_tz.hpp"
#include "tests/base/temp_dir.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <variant>

namespace tandro {
namespace {

using Mode = Launch::Mode;

struct LaunchTest : ::testing::Test {
    rt::test::World world;
    TempDir folder;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<SettingsStore> standard = SettingsStore::inMemory();
    AppEnvironment dev = [] {
        AppEnvironment e;
        e.isDev = true;
        return e;
    }();

    std::shared_ptr<SessionModel> launch(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "tandro");
        return Launch::session(
            dev, arguments, standard,
            LaunchServices{nullptr, transport, folder.path(), folder.path() / "cache", {}, {}});
    }

    /// A fresh demo started at `at`, on business `org`.
    std::shared_ptr<SessionModel> demoAt(rt::WallTime at, const std::string& org) {
        world.jumpWall(at - world.wall());
        standard = SettingsStore::inMemory();
        std::filesystem::remove(folder.path() / "tandro.demo.json");
        auto session = launch({"-TandroLaunch", "demo"});
        session->switchTo(Space::business(org));
        return session;
    }
};

TEST(LaunchValue, TheArgumentAfterTheFirstOccurrence) {
    const std::vector<std::string> args{"tandro",      "-TandroOpen", "sales",
                                        "-TandroOpen", "notes",       "-TandroLaunch"};
    EXPECT_EQ(Launch::value("-TandroOpen", args), "sales");
    EXPECT_EQ(Launch::value("-TandroLaunch", args), std::nullopt);
    EXPECT_EQ(Launch::value("-TandroSignIn", args), std::nullopt);
}

TEST(LaunchMode, OnlyDevelopmentBuildsAndExactNames) {
    AppEnvironment release, dev;
    dev.isDev = true;
    struct Case {
        std::vector<std::string> args;
        Mode dev;
    };
    const std::vector<Case> cases{
        {{"tandro", "-TandroLaunch", "demo"}, Mode::demo},
        {{"tandro", "-TandroLaunch", "freeze"}, Mode::freeze},
        {{"tandro", "-TandroLaunch", "signedIn"}, Mode::signedIn},
        {{"tandro", "-TandroLaunch", "Demo"}, Mode::normal},
        {{"tandro", "-TandroLaunch", "signedin"}, Mode::normal},
        {{"tandro", "-TandroLaunch"}, Mode::normal},
        {{"tandro"}, Mode::normal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Launch::mode(dev, c.args), c.dev);
        EXPECT_EQ(Launch::mode(release, c.args), Mode::normal);
    }
}

// A suite name becomes a file name: only plain names are opened, anything else keeps the given defaults.
TEST(LaunchSuite, OnlyPlainNamesOpenASuite) {
    TempDir folder;
    auto fallback = SettingsStore::inMemory();
    for (const char* bad : {"../evil", "a/b", "", "tandro demo", "..", ".hidden", "x\n", "caf\u00e9"})
        EXPECT_EQ(Launch::suite(folder.path(), bad, fallback), fallback) << bad;
    auto opened = Launch::suite(folder.path(), "tandro.demo", fallback);
    ASSERT_NE(opened, fallback);
    opened->setString("k", "v");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tandro.demo.json"));
}

TEST_F(LaunchTest, SignedInModeIsThePlaceholderPersonWithoutDemoData) {
    auto session = launch({"-TandroLaunch", "signedIn"});
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_EQ(session->person.peek(), Launch::launchCheckSession());
    EXPECT_TRUE(session->businesses.peek().empty());
    EXPECT_FALSE(session->isDemo());
    session->switchTo(Space::me());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tandro.launch-check.json"));
    EXPECT_FALSE(standard->contains("tandro.space"));
}

TEST_F(LaunchTest, DemoIsSignedInOnTheFirstBusinessWithItsSectionsAndSwitchesWithoutARequest) {
    auto session = launch({"-TandroLaunch", "demo"});
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_EQ(session->space.peek(), Space::business("demo-1"));
    EXPECT_EQ(session->businesses.peek(), Launch::demoBusinesses());
    EXPECT_EQ(session->sections.peek().size(), 8u);
    ASSERT_TRUE(session->home->today.peek());
    EXPECT_EQ(session->home->dayBookings.peek()->size(), 3u);
    EXPECT_TRUE(session->askModel()->gate.peek().is<AskModel::Gate::ready>());
    EXPECT_EQ(session->askModel()->turns.peek().size(), 1u);
    EXPECT_EQ(session->askModel()->suggestions.peek().size(), 2u);
    EXPECT_EQ(session->approvalsModel()->items.peek().size(), 1u);
    EXPECT_EQ(world.run(session->confirm->confirm("Refund $5")), true);

    // A refresh reads the day again: the note of a failed action on the day read before goes.
    session->home->actionProblem = std::string("That didn\u2019t save. Try again.");
    world.run(session->refresh());
    EXPECT_FALSE(session->home->actionProblem.peek());
    // A failed action of the first business's day does not show on the next one's.
    session->home->actionProblem = std::string("That didn\u2019t work. Try again.");
    session->switchTo(Space::business("demo-2"));
    EXPECT_EQ(session->sections.peek().size(), 8u);
    EXPECT_EQ(session->home->orgId.peek(), "demo-2");
    EXPECT_FALSE(session->home->actionProblem.peek());
    session->section = AppSection::marketing;
    session->switchTo(Space::me());
    EXPECT_EQ(session->sections.peek(), (std::vector<AppSection>{AppSection::home, AppSection::reminders,
                                                                 AppSection::notes, AppSection::calendar}));
    EXPECT_EQ(session->section.peek(), AppSection::home);
    world.run(session->refresh());
    world.runUntilIdle();
    EXPECT_EQ(transport->requestCount(), 0u);
    // A model made in demo shows its demo data; Ask models made later hold no demo turns.
    EXPECT_TRUE(session->bookingsModel()->demo.peek());
    EXPECT_TRUE(session->askModel()->turns.peek().empty());
}

// Each demo business tells one story: Home's day is its Bookings day, and its site, shelf and queue are its
// own.
TEST_F(LaunchTest, EachDemoBusinessShowsItsOwnDayOnHomeAndInBookings) {
    auto session = launch({"-TandroLaunch", "demo"});
    std::vector<std::vector<std::string>> people;
    std::vector<std::string> shelves;
    for (const auto& business : Launch::demoBusinesses()) {
        session->switchTo(Space::business(business.id));
        ASSERT_TRUE(session->home->dayBookings.peek()) << business.name;
        const auto& day = *session->home->dayBookings.peek();
        // Bookings opens on the clock's day; the visits lie on Home's, the next one from 17:00.
        const auto model = session->bookingsModel();
        const bool evening = TodayRules::shownDay(world.wall(), session->home->zone()).evening;
        if (evening) {
            EXPECT_TRUE(model->shown().empty()) << business.name;
            world.run(model->step(1));
        }
        const auto bookings = model->shown();
        ASSERT_EQ(bookings.size(), day.size()) << business.name;
        ASSERT_FALSE(day.empty());
        people.emplace_back();
        for (std::size_t i = 0; i < day.size(); ++i) {
            EXPECT_EQ(bookings[i].name, day[i].name) << business.name;
            EXPECT_EQ(bookings[i].type.name, day[i].type) << business.name;
            EXPECT_EQ(*iso8601::parse(bookings[i].startsAt), day[i].start) << business.name;
            people.back().push_back(day[i].name);
        }
        const auto& today = session->home->today.peek();
        ASSERT_TRUE(today && today->bookings);
        EXPECT_EQ(today->bookings->today, static_cast<std::int64_t>(day.size())) << business.name;
        EXPECT_EQ(session->websiteModel()->site.peek()->name, business.name);
        const auto& waiting = session->approvalsModel()->items.peek();
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(today->needs.approvals->titles, std::vector<std::string>{waiting[0].title})
            << business.name;
        // The inbox waits on as many replies as Home counts, first the one Home quotes; its second row opens
        // the demo conversation.
        const auto inbox = session->inboxModel();
        ASSERT_TRUE(today->needs.messages && today->needs.messages->latest);
        ASSERT_TRUE(inbox->counts.peek());
        EXPECT_EQ(inbox->counts.peek()->reply, today->needs.messages->needsReply.value_or(-1))
            << business.name;
        ASSERT_GE(inbox->rows.peek().size(), 2u);
        EXPECT_EQ(inbox->rows.peek()[0].name, today->needs.messages->latest->name) << business.name;
        EXPECT_EQ(inbox->rows.peek()[0].preview, today->needs.messages->latest->preview) << business.name;
        const auto opened = inbox->conversation(inbox->rows.peek()[1].threadId)->conversation.peek();
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->name, inbox->rows.peek()[1].name) << business.name;
        // Its customers are the people its day, inbox and invoices name, and their invoices show.
        std::set<std::string> customers;
        for (const auto& c : session->customersModel()->customers.peek())
            customers.insert(c.name);
        for (const auto& visit : day)
            EXPECT_TRUE(customers.contains(visit.name)) << business.name << ": " << visit.name;
        EXPECT_TRUE(customers.contains(inbox->rows.peek()[0].name)) << business.name;
        ASSERT_TRUE(today->needs.overdueInvoices);
        for (const auto& owing : today->needs.overdueInvoices->customers)
            EXPECT_TRUE(customers.contains(owing)) << business.name << ": " << owing;
        const auto& invoices = session->salesModel()->invoices.peek();
        ASSERT_TRUE(invoices);
        for (const auto& invoice : invoices->invoices)
            EXPECT_TRUE(customers.contains(invoice.customerName.value_or(""))) << business.name;
        if (business.id == demo::bikeShopId) {
            for (std::size_t i = 0; i < bookings.size(); ++i) {
                EXPECT_EQ(bookings[i].id, "demo-b" + std::to_string(i + 2));
            }
        }
        // The days around Home's hold none.
        world.run(model->step(1));
        EXPECT_TRUE(model->shown().empty()) << business.name;
        world.run(model->step(-2));
        EXPECT_TRUE(model->shown().empty()) << business.name;
        world.run(model->step(evening ? 0 : 1));
        shelves.push_back(ProductsModel::text(session->productsModel()->items.peek().at(0).name));
    }
    ASSERT_EQ(people.size(), 2u);
    EXPECT_NE(people[0], people[1]) << "the bakery's day is its own";
    EXPECT_NE(shelves[0], shelves[1]) << "and so is its shelf";
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(LaunchTest, OpenTargetsSelectWhatTheyName) {
    struct Case {
        std::string target;
        AppSection section;
        Space space;
    };
    const Space first = Space::business("demo-1");
    const std::vector<Case> cases{
        {"sales", AppSection::sales, first},         {"payouts", AppSection::sales, first},
        {"links", AppSection::sales, first},         {"orders", AppSection::sales, first},
        {"invoices", AppSection::sales, first},      {"reports", AppSection::sales, first},
        {"customers", AppSection::customers, first}, {"products", AppSection::products, first},
        {"website", AppSection::website, first},     {"studio", AppSection::website, first},
        {"publish", AppSection::website, first},     {"marketing", AppSection::marketing, first},
        {"maprank", AppSection::marketing, first},   {"reminders", AppSection::reminders, Space::me()},
        {"notes", AppSection::notes, Space::me()},   {"calendar", AppSection::calendar, Space::me()},
        {"me", AppSection::home, Space::me()},       {"inbox", AppSection::inbox, first},
        {"bookings", AppSection::bookings, first},   {"Sales", AppSection::home, first},
        {"nothing", AppSection::home, first},
    };
    for (const auto& c : cases) {
        standard = SettingsStore::inMemory();
        std::filesystem::remove(folder.path() / "tandro.demo.json");
        auto session = launch({"-TandroLaunch", "demo", "-TandroOpen", c.target});
        world.runUntilIdle();
        EXPECT_EQ(session->section.peek(), c.section) << c.target;
        EXPECT_EQ(session->space.peek(), c.space) << c.target;
        if (c.target == "payouts") {
            EXPECT_EQ(session->salesModel()->tab.peek(), SalesModel::Tab::payouts);
        }
        if (c.target == "links") {
            EXPECT_EQ(session->salesModel()->tab.peek(), SalesModel::Tab::links);
        }
        if (c.target == "reports") {
            EXPECT_EQ(session->salesModel()->tab.peek(), SalesModel::Tab::reports);
            EXPECT_TRUE(session->salesModel()->reports()->report.peek().has_value());
        }
        if (c.target == "invoices") {
            EXPECT_EQ(session->salesModel()->selectedInvoiceId.peek(),
                      std::string(SalesModel::demoInvoiceId));
        }
        if (c.target == "customers") {
            ASSERT_TRUE(session->customersModel()->selected.peek().has_value());
            EXPECT_EQ(session->customersModel()->selected.peek()->id, "c1");
        }
        if (c.target == "publish") {
            EXPECT_TRUE(session->websiteModel()->reviewOnLaunch.peek());
        }
        if (c.target == "maprank") {
            ASSERT_TRUE(session->marketingModel()->check.peek().has_value());
            EXPECT_EQ(session->marketingModel()->check.peek()->points.size(), 25u);
        }
        if (c.target == "notes") {
            EXPECT_EQ(session->tab.peek(), SessionModel::PhoneTab::mine(AppSection::notes));
        }
        if (c.target == "bookings") {
            // On the day Home names, whatever the hour.
            EXPECT_EQ(session->bookingsModel()->selectedId.peek(), std::string(BookingsModel::demoBookingId));
            EXPECT_TRUE(session->bookingsModel()->detail.peek());
        }
        if (c.target == "inbox") {
            // The demo list's second item: the reply thread of the demo conversation.
            EXPECT_EQ(session->inboxModel()->selected.peek(), InboxDemo::list()->items.at(1).threadId);
            EXPECT_EQ(session->inboxModel()->selected.peek(), InboxDemo::conversation("")->replyThreadId);
        }
    }
}

// In the evening too, the bookings target opens its visit on the day Home names.
TEST_F(LaunchTest, TheBookingsTargetOpensItsVisitOnHomesDayAtAnyHour) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    for (const int hour : {9, 18}) {
        const auto at = zone.calendar().date(2026, 12, 30, hour, 0);
        ASSERT_TRUE(at);
        world.jumpWall(*at - world.wall());
        standard = SettingsStore::inMemory();
        std::filesystem::remove(folder.path() / "tandro.demo.json");
        auto session = launch({"-TandroLaunch", "demo", "-TandroOpen", "bookings"});
        world.runUntilIdle();
        const auto bookings = session->bookingsModel();
        EXPECT_EQ(bookings->selectedId.peek(), std::string(BookingsModel::demoBookingId)) << hour;
        ASSERT_TRUE(bookings->detail.peek()) << hour;
        EXPECT_TRUE(zone.calendar().isSameDay(*iso8601::parse(bookings->detail.peek()->startsAt),
                                              TodayRules::shownDay(*at, zone).range.lowerBound))
            << hour;
    }
}

TEST_F(LaunchTest, AskThePaletteAndApprovalsOpenAfterOneAndAHalfSeconds) {
    auto ask = launch({"-TandroLaunch", "demo", "-TandroOpen", "ask"});
    auto palette = launch({"-TandroLaunch", "demo", "-TandroOpen", "palette"});
    auto chat = launch({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    auto approvals = launch({"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    world.advance(rt::secs(1.4));
    EXPECT_FALSE(ask->askOpen.peek());
    EXPECT_FALSE(palette->askOpen.peek());
    world.advance(rt::secs(0.1));
    EXPECT_TRUE(ask->askOpen.peek());
    EXPECT_TRUE(palette->askOpen.peek());
    EXPECT_TRUE(chat->askOpen.peek());
    EXPECT_TRUE(approvals->approvalsOpen.peek());
    EXPECT_FALSE(approvals->askOpen.peek());
}

TEST(LaunchDemo, TheDemoDayDecodes) {
    const auto now = rt::WallTime(std::chrono::seconds(1767628800)); // 2026-01-05T16:00:00Z
    const auto today = Launch::demoToday(now, "America/Toronto");
    ASSERT_TRUE(today);
    EXPECT_EQ(today->day, "2026-01-05");
    EXPECT_EQ(today->timeZone, "America/Toronto");
    EXPECT_EQ(today->needs.messages->needsReply, 7);
    ASSERT_TRUE(today->me);
    EXPECT_TRUE(Launch::demoProposal());
    const auto day = Launch::demoDay(now, "America/Toronto");
    ASSERT_EQ(day.size(), 3u);
    const std::pair<std::string, std::chrono::minutes> visits[] = {{"demo-b2", std::chrono::minutes(30)},
                                                                   {"demo-b3", std::chrono::minutes(15)},
                                                                   {"demo-b4", std::chrono::minutes(30)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(day[i].id, visits[i].first);
        EXPECT_EQ(day[i].end - day[i].start, visits[i].second);
    }
}

// At any hour of any day, in any zone, each demo business's Bookings opens at the current instant on the
// clock's day, and its three visits lie on the day Home shows alone: tomorrow from 17:00.
TEST(LaunchDemo, BookingsAndHomeShowTheirThreeBookingsOnHomesDayAtAnyHourOfAnyDay) {
    struct Date {
        int year, month, day;
    };
    // A Saturday, a Sunday, a Tuesday, and the Sunday the clocks go forward in North America.
    const Date days[] = {{2026, 12, 26}, {2026, 12, 27}, {2026, 12, 29}, {2026, 3, 8}};
    const std::pair<int, int> hours[] = {{0, 5}, {9, 0}, {16, 59}, {18, 0}, {23, 45}};
    for (const char* zone : {"America/Toronto", "Asia/Kolkata"})
        for (const Date d : days)
            for (const auto& [hour, minute] : hours) {
                const TimeZone timeZone(zone);
                const Calendar& calendar = timeZone.calendar();
                const auto now = calendar.date(d.year, d.month, d.day, hour, minute);
                ASSERT_TRUE(now);
                SCOPED_TRACE(std::string(zone) + " " + iso8601::format(*now));
                rt::test::World world;
                world.jumpWall(*now - world.wall());
                const auto tomorrow = calendar.addingDays(*now, 1);
                const auto shown = calendar.day(hour >= 17 ? *tomorrow : *now);
                for (const auto org : {demo::bikeShopId, demo::bakeryId}) {
                    SCOPED_TRACE(org);
                    auto bookings = std::make_shared<BookingsModel>(nullptr, std::string(org));
                    bookings->timeZone = TimeZone(zone);
                    bookings->showDemo();
                    EXPECT_EQ(bookings->anchor.peek(), *now);
                    EXPECT_TRUE(bookings->isToday());
                    const auto listed = bookings->days();
                    ASSERT_EQ(listed.size(), 1u);
                    EXPECT_EQ(listed[0].bookings.size(), hour >= 17 ? 0u : 3u);
                    bookings->anchor = *tomorrow;
                    bookings->showDemo();
                    EXPECT_EQ(bookings->shown().size(), hour >= 17 ? 3u : 0u);
                    const auto home = Launch::demoDay(*now, zone, demo::storyOf(std::string(org)));
                    ASSERT_EQ(home.size(), 3u);
                    for (const auto& visit : home)
                        EXPECT_EQ(calendar.day(visit.start), shown) << visit.id;
                }
            }
}

// What one business of a running demo shows: Home's day with the visits it names, those Bookings lists on
// that day, and the month's figures.
struct DemoDay {
    std::string home;
    std::vector<std::string> named, listed;
    /// The days of a fortnight around the clock's (a week back, a week on) that Bookings lists visits on,
    /// with their count.
    std::vector<std::string> busyDays;
    std::int64_t paidThisMonth = 0, cardsThisMonth = 0;
    /// Inbox rows whose words do not fit the time of the visit Home names for their writer.
    std::vector<std::string> misfits;
};

// What the people with a visit write: words looking ahead to it, or back on it.
struct Looks {
    const char* name;
    const char* ahead;
    const char* back;
};
constexpr Looks looks[] = {
    {"Lena Ortiz", "pay it at my fitting", "forgot the invoice at my fitting"},
    {"Sam Whitfield", "when I drop the wheel off", "Thanks for truing the wheel"},
    {"Nadia Okoro", "to my rye order", "to my next rye order"},
    {"Ben Castillo", "before I come in", "bill for the tasting?"},
    {"Hana Sato", "on one of the cakes", "Thank you for the cakes"},
};

std::vector<std::string> misfitsOf(const std::vector<InboxListResponse::Item>& rows,
                                   const std::vector<DayBooking>& visits) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        for (const auto& look : looks)
            for (const auto& visit : visits)
                if (row.name == look.name && visit.name == look.name) {
                    const auto at = *iso8601::parse(row.lastAt);
                    const bool ahead = row.preview.find(look.ahead) != std::string::npos;
                    const bool back = !ahead && row.preview.find(look.back) != std::string::npos;
                    if (!(ahead && at < visit.start) && !(back && at >= visit.start))
                        out.push_back(row.name + " at " + row.lastAt + ": " + row.preview);
                }
    return out;
}

DemoDay demoDayOf(rt::test::World& world, SessionModel& session, const std::string& org) {
    session.switchTo(Space::business(org));
    DemoDay out;
    const TimeZone zone = session.home->zone();
    const auto shown = TodayRules::shownDay(world.wall(), zone);
    out.home = iso8601::format(shown.range.lowerBound);
    const auto visit = [](const std::string& name, const std::string& type, rt::WallTime start) {
        return name + " · " + type + " · " + iso8601::format(start);
    };
    const auto named = session.home->dayBookings.peek().value_or(std::vector<DayBooking>{});
    for (const auto& v : named)
        out.named.push_back(visit(v.name, v.type, v.start));
    out.misfits = misfitsOf(session.inboxModel()->rows.peek(), named);
    auto bookings = session.bookingsModel();
    const bool tomorrow =
        !bookings->timeZone.peek().calendar().isSameDay(bookings->anchor.peek(), shown.range.lowerBound);
    if (tomorrow)
        world.run(bookings->step(1));
    for (const auto& b : bookings->shown())
        out.listed.push_back(visit(b.name, b.type.name, *iso8601::parse(b.startsAt)));
    if (tomorrow)
        world.run(bookings->step(-1));
    const Calendar& calendar = bookings->timeZone.peek().calendar();
    const rt::WallTime anchor = bookings->anchor.peek();
    bookings->mode = BookingsModel::Mode::list;
    bookings->anchor = *calendar.addingDays(anchor, -7);
    world.run(bookings->load());
    for (const auto& day : bookings->days())
        if (!day.bookings.empty())
            out.busyDays.push_back(iso8601::format(day.day) + " " + std::to_string(day.bookings.size()));
    bookings->mode = BookingsModel::Mode::day;
    bookings->anchor = anchor;
    world.run(bookings->load());
    auto sales = session.salesModel();
    out.paidThisMonth = sales->reports()->report.peek().value().totals.paidThisMonth;
    out.cardsThisMonth = sales->payouts.peek().value().month.sales;
    return out;
}

// The times a person reads in Me and the Inbox at the session's clock: each reminder's "asked" line and
// due day, the events and notes, each inbox row's time, the opened conversation's messages and its
// customer's last visit.
std::vector<std::string> timeWordsOf(SessionModel& session, const std::string& org) {
    session.switchTo(Space::business(org));
    std::vector<std::string> out;
    const rt::WallTime now = rt::clock().wall();
    auto me = session.meModel();
    for (const auto& r : session.personal->reminders.peek())
        out.push_back(r.id + " " + r.text + ": " +
                      TodayRules::asked(*iso8601::parse(r.createdAt), now, me->zone, me->locale) + ", due " +
                      InboxWords::day(*iso8601::parse(r.dueAt), now, me->zone, me->locale));
    for (const auto& e : session.personal->events.peek())
        out.push_back(e.id + " " + e.title + ": " + e.start + " to " + e.end);
    for (const auto& n : me->notes.peek())
        out.push_back(n.id + ": " + InboxWords::day(*iso8601::parse(n.updatedAt), now, me->zone, me->locale));
    auto inbox = session.inboxModel();
    for (const auto& row : inbox->rows.peek())
        out.push_back(row.name + ": " + InboxWords::when(row.lastAt, now, inbox->zone, inbox->locale) + " " +
                      row.preview);
    const auto opened = inbox->conversation(inbox->rows.peek().at(1).threadId)->conversation.peek();
    if (opened) {
        for (const auto& m : opened->messages)
            out.push_back(m.id + ": " + InboxWords::when(m.at, now, inbox->zone, inbox->locale));
        out.push_back("last visit " +
                      TodayWords::fields(*iso8601::parse(opened->about.lastVisit.value_or("")), "MMMd",
                                         inbox->zone, inbox->locale));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One calendar of demo visits at every hour: the day Home shows lists in Bookings the visits Home names, the
// Inbox's words fit the times of those visits, and the month's money holds the day's. Bookings holds the
// visits on the day Home names alone (the next one from 17:00); no other day of a fortnight holds any.
// Running from 23:59 past midnight (and from 16:59 past 17:00), every section is on the new day together
// (Home's money and visits, Bookings' days), no month figure falls, and Me and the Inbox read as a fresh
// start then does.
TEST_F(LaunchTest, HomesDayListsInBookingsTheVisitsHomeNamesAtAnyHourAndAcrossMidnight) {
    struct Date {
        int year, month, day;
    };
    const Date days[] = {{2026, 12, 26}, {2026, 12, 27}, {2026, 12, 29}, {2026, 3, 8}};
    const std::pair<int, int> hours[] = {{0, 5}, {9, 0}, {16, 59}, {18, 0}, {23, 45}, {23, 59}};
    const std::string orgs[] = {std::string(demo::bikeShopId), std::string(demo::bakeryId)};
    ScopedTz machine;
    for (const char* zone : {"America/Toronto", "Asia/Kolkata"}) {
        machine.set(zone);
        const TimeZone timeZone(zone);
        const Calendar& calendar = timeZone.calendar();
        for (const Date d : days)
            for (const auto& [hour, minute] : hours) {
                const auto at = calendar.date(d.year, d.month, d.day, hour, minute);
                ASSERT_TRUE(at);
                SCOPED_TRACE(std::string(zone) + " " + iso8601::format(*at));
                world.jumpWall(*at - world.wall());
                standard = SettingsStore::inMemory();
                std::filesystem::remove(folder.path() / "tandro.demo.json");
                auto session = launch({"-TandroLaunch", "demo"});
                std::map<std::string, DemoDay> before;
                // Home's day alone: the clock's until 17:00, the next from then.
                const auto busyAt = [&](rt::WallTime t) {
                    return std::vector<std::string>{
                        iso8601::format(TodayRules::shownDay(t, timeZone).range.lowerBound) + " 3"};
                };
                const auto busy = busyAt(*at);
                for (const auto& org : orgs) {
                    SCOPED_TRACE(org);
                    const DemoDay day = demoDayOf(world, *session, org);
                    EXPECT_EQ(day.named.size(), 3u);
                    EXPECT_EQ(day.listed, day.named) << day.home;
                    EXPECT_TRUE(day.misfits.empty()) << ::testing::PrintToString(day.misfits);
                    EXPECT_EQ(day.busyDays, busy);
                    before[org] = day;
                }
                if (minute != 59 || (hour != 23 && hour != 16))
                    continue;
                // Me and a conversation are open before the turn.
                for (const auto& org : orgs)
                    (void)timeWordsOf(*session, org);
                // With the program running, past midnight or past 17:00: a second after the turn.
                world.advance(std::chrono::seconds(62));
                const auto shownDay = TodayRules::shownDay(world.wall(), timeZone).range.lowerBound;
                for (const auto& org : orgs) {
                    SCOPED_TRACE(org + " past the turn");
                    const DemoDay day = demoDayOf(world, *session, org);
                    EXPECT_EQ(day.home, iso8601::format(shownDay));
                    EXPECT_EQ(day.listed, day.named);
                    EXPECT_TRUE(day.misfits.empty()) << ::testing::PrintToString(day.misfits);
                    EXPECT_TRUE(session->bookingsModel()->isToday());
                    const auto& today = session->home->today.peek();
                    ASSERT_TRUE(today);
                    EXPECT_TRUE(calendar.isSameDay(*iso8601::parse(today->at), world.wall()))
                        << "Home's money is the new day's";
                    EXPECT_GE(day.paidThisMonth, before[org].paidThisMonth);
                    EXPECT_GE(day.cardsThisMonth, before[org].cardsThisMonth);
                    EXPECT_EQ(day.busyDays, busyAt(world.wall()));
                }
                // Started now, the program reads the same times in Me and the Inbox.
                standard = SettingsStore::inMemory();
                std::filesystem::remove(folder.path() / "tandro.demo.json");
                auto fresh = launch({"-TandroLaunch", "demo"});
                for (const auto& org : orgs) {
                    SCOPED_TRACE(org + " against a fresh start");
                    const auto running = timeWordsOf(*session, org);
                    EXPECT_FALSE(running.empty());
                    EXPECT_EQ(running, timeWordsOf(*fresh, org));
                }
            }
    }
}

// Across 17:00 and midnight with the program running: the visits move to Home's new day under the same ids,
// every open item is one the new lists hold (made anew) or is closed, and what the person did stays done.
// What the person changed of their day from Home: the booking times it keeps closed around the supplier
// call, opened from the hour strip, and a reminder added with "Remind me".
struct HomeChanges {
    std::string band;
    app::PersonalStore::Reminder added;
};

HomeChanges changeOnHome(rt::test::World& world, SessionModel& session, FakeHttpTransport& transport) {
    HomeChanges out;
    auto& home = *session.home;
    const auto events = home.meEvents();
    const auto band = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.closed; });
    EXPECT_NE(band, events.end());
    if (band == events.end())
        return out;
    EXPECT_FALSE(band->opened);
    out.band = band->id;
    world.run(home.setOpen(band->id, true));
    // Adding a reminder still asks the service, even in the demo: here it takes it.
    transport.setHandler([](const HttpRequest&) {
        return FakeHttpTransport::Step::json(
            201,
            R"({"reminder":{"id":"r9","text":"Call the wheel supplier","dueAt":"2026-12-31T13:00:00.000Z",)"
            R"("someday":false,"promise":null,"person":null,"origin":"typed","notify":true,"doneAt":null,)"
            R"("nudgedAt":null,"createdAt":"2026-12-30T21:59:00.000Z"}})");
    });
    EXPECT_TRUE(world.run(home.addReminder("Call the wheel supplier", RemindWhen::tomorrow)));
    EXPECT_FALSE(home.actionProblem.peek());
    const auto& held = session.personal->reminders.peek();
    const auto added = std::find_if(held.begin(), held.end(),
                                    [](const auto& r) { return r.text == "Call the wheel supplier"; });
    EXPECT_NE(added, held.end());
    if (added != held.end())
        out.added = *added;
    return out;
}

// The booking times are still open, in the store and on Home's day; the added reminder is there as added.
void expectKeptOnHome(SessionModel& session, const HomeChanges& changed) {
    const auto& events = session.personal->events.peek();
    const auto held =
        std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.id == changed.band; });
    ASSERT_NE(held, events.end());
    EXPECT_TRUE(held->opened);
    const auto onHome = session.home->meEvents();
    const auto band =
        std::find_if(onHome.begin(), onHome.end(), [&](const auto& e) { return e.id == changed.band; });
    ASSERT_NE(band, onHome.end());
    EXPECT_TRUE(band->opened) << "the band reads open for bookings";
    const auto& reminders = session.personal->reminders.peek();
    const auto kept = std::find_if(reminders.begin(), reminders.end(),
                                   [&](const auto& r) { return r.id == changed.added.id; });
    ASSERT_NE(kept, reminders.end());
    EXPECT_EQ(*kept, changed.added);
}

TEST_F(LaunchTest, TheTurnOfTheDemoDayMovesWhatIsDatedAndKeepsWhatThePersonDid) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    for (const int hour : {16, 23}) {
        const auto at = zone.calendar().date(2026, 12, 30, hour, 59);
        ASSERT_TRUE(at);
        SCOPED_TRACE(iso8601::format(*at));
        {
            // Home's own changes of the person's day with no other screen opened, where no making of Me's
            // week puts them back.
            transport = std::make_shared<FakeHttpTransport>();
            auto alone = demoAt(*at, std::string(demo::bikeShopId));
            const HomeChanges changed = changeOnHome(world, *alone, *transport);
            world.advance(std::chrono::seconds(62));
            expectKeptOnHome(*alone, changed);
            EXPECT_EQ(transport->requestCount(), 1u) << "the reminder's add, and nothing else";
        }
        world.jumpWall(*at - world.wall());
        standard = SettingsStore::inMemory();
        std::filesystem::remove(folder.path() / "tandro.demo.json");
        transport = std::make_shared<FakeHttpTransport>();
        auto session = launch({"-TandroLaunch", "demo"});
        auto bookings = session->bookingsModel();
        if (!zone.calendar().isSameDay(bookings->anchor.peek(),
                                       TodayRules::shownDay(world.wall(), zone).range.lowerBound))
            world.run(bookings->step(1));
        world.run(bookings->select("demo-b2"));
        ASSERT_TRUE(bookings->detail.peek());
        auto sales = session->salesModel();
        const std::string paid(SalesModel::demoInvoiceId);
        world.run(sales->showInvoice(paid));
        ASSERT_TRUE(sales->invoice.peek());
        EXPECT_EQ(world.run(sales->recordPayment(paid, sales->invoice.peek()->balance,
                                                 SalesModel::PaymentMethod::cash, world.wall(), std::nullopt,
                                                 false, "key")),
                  std::nullopt);
        ASSERT_EQ(sales->invoice.peek()->status.rawValue, "paid");
        world.run(sales->showOrder(std::string(SalesModel::demoOrderId)));
        // Adding a customer or a reminder still asks the service, even in the demo; nothing else does.
        EXPECT_EQ(transport->requestCount(), 0u);
        auto customers = session->customersModel();
        transport->setHandler([](const HttpRequest&) {
            return FakeHttpTransport::Step::json(
                201, R"({"customer":{"id":"n1","name":"Ada Quill","email":"ada@example.com","phone":null,)"
                     R"("company":null,"overdueInvoices":0,"balanceDue":0},"created":true})");
        });
        const auto added = world.run(customers->add("Ada Quill", "ada@example.com", "", "", false, "key"));
        ASSERT_TRUE(std::holds_alternative<CustomersModel::Added>(added));
        const std::string addedId = std::get<CustomersModel::Added>(added).customer.id;
        auto me = session->meModel();
        const auto reminder = session->personal->reminders.peek().at(0);
        world.run(me->setDone(reminder, true));
        // Home's own actions on the person's day: one reminder done, booking times opened around an event.
        const auto homeDone = session->personal->reminders.peek().at(1);
        world.run(session->home->markDone(homeDone.id));
        EXPECT_FALSE(session->home->actionProblem.peek());
        const HomeChanges changed = changeOnHome(world, *session, *transport);
        auto inbox = session->inboxModel();
        inbox->selected = inbox->rows.peek().at(1).threadId;
        const std::string filed = inbox->rows.peek().at(2).key;
        world.run(inbox->act(inbox->rows.peek().at(2), InboxActionBody::Op::done));
        const auto asked = transport->requestCount();
        EXPECT_EQ(asked, 2u) << "the customer's add and the reminder's";

        world.advance(std::chrono::seconds(62));

        const auto shown = TodayRules::shownDay(world.wall(), zone).range.lowerBound;
        const std::vector<std::string> three{"demo-b2", "demo-b3", "demo-b4"};
        std::vector<std::string> named;
        for (const auto& v : session->home->dayBookings.peek().value_or(std::vector<DayBooking>{})) {
            named.push_back(v.id);
            EXPECT_TRUE(zone.calendar().isSameDay(v.start, shown)) << v.id;
        }
        EXPECT_EQ(named, three);
        // The open visit is one the list holds, as it lists it now, or the pane is closed.
        const auto listed = bookings->shown();
        if (const auto open = bookings->selectedId.peek()) {
            const auto found = std::find_if(listed.begin(), listed.end(),
                                            [&](const BookingsModel::Booking& b) { return b.id == *open; });
            ASSERT_NE(found, listed.end()) << *open;
            ASSERT_TRUE(bookings->detail.peek());
            EXPECT_EQ(bookings->detail.peek()->startsAt, found->startsAt);
        } else {
            EXPECT_FALSE(bookings->detail.peek());
        }
        EXPECT_EQ(bookings->selectedId.peek(), "demo-b2") << "the visit is listed on the new day";
        for (const auto& b : listed)
            EXPECT_TRUE(zone.calendar().isSameDay(*iso8601::parse(b.startsAt), shown)) << b.id;
        // The invoice is still paid, in the list and open; the order is still open.
        ASSERT_TRUE(sales->invoice.peek());
        EXPECT_EQ(sales->invoice.peek()->status.rawValue, "paid");
        for (const auto& row : sales->invoices.peek()->invoices)
            if (row.id == paid) {
                EXPECT_EQ(row.status.rawValue, "paid");
            }
        EXPECT_EQ(sales->selectedOrderId.peek(), std::string(SalesModel::demoOrderId));
        ASSERT_TRUE(sales->order.peek());
        EXPECT_EQ(sales->order.peek()->id, std::string(SalesModel::demoOrderId));
        // The added customer is still listed and open.
        const auto& people = customers->customers.peek();
        EXPECT_TRUE(
            std::any_of(people.begin(), people.end(), [&](const auto& c) { return c.id == addedId; }));
        ASSERT_TRUE(customers->selected.peek());
        EXPECT_EQ(customers->selected.peek()->id, addedId);
        // The reminder is still done; the open conversation is still open, the one filed away still away.
        const auto& reminders = session->personal->reminders.peek();
        const auto done = std::find_if(reminders.begin(), reminders.end(),
                                       [&](const auto& r) { return r.id == reminder.id; });
        ASSERT_NE(done, reminders.end());
        EXPECT_TRUE(done->doneAt);
        const auto doneOnHome = std::find_if(reminders.begin(), reminders.end(),
                                             [&](const auto& r) { return r.id == homeDone.id; });
        ASSERT_NE(doneOnHome, reminders.end());
        EXPECT_TRUE(doneOnHome->doneAt);
        expectKeptOnHome(*session, changed);
        EXPECT_EQ(inbox->selected.peek(), inbox->rows.peek().at(1).threadId);
        const auto& rows = inbox->rows.peek();
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.key == filed; }))
            << "a conversation filed away stays away";
        EXPECT_EQ(transport->requestCount(), asked);
    }
}

// What one place of a running demo says of the money owed: how many invoices are late and for how much, and
// what the paid invoice's customer still owes; each place says what it shows.
struct Owed {
    std::optional<std::int64_t> late, overdue, owes;
    bool operator==(const Owed&) const = default;
};

void PrintTo(const Owed& o, std::ostream* out) {
    const auto text = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "-"; };
    *out << "late " << text(o.late) << ", overdue " << text(o.overdue) << ", owes " << text(o.owes);
}

// Every place that shows a balance or an overdue count, read from the running session's models.
std::vector<std::pair<std::string, Owed>> owedEverywhere(rt::test::World& world, SessionModel& session,
                                                         const std::string& customer) {
    std::vector<std::pair<std::string, Owed>> out;
    auto sales = session.salesModel();
    const auto& list = sales->invoices.peek().value();
    std::int64_t listed = 0;
    for (const auto& row : list.invoices)
        if (row.customerName && *row.customerName == customer && row.status.rawValue == "sent")
            listed += row.balance;
    out.push_back({"the invoice list", {list.counts.overdue, list.overdue, listed}});
    const auto& open = sales->invoice.peek().value();
    const bool openLate = open.status.rawValue == "sent" && open.overdueDays > 0;
    out.push_back(
        {"the invoice's detail",
         {openLate ? 1 : 0, openLate ? open.balance : 0, open.status.rawValue == "sent" ? open.balance : 0}});
    const auto& salesDay = sales->today.peek().value().needs.overdueInvoices;
    const auto needs = sales->needs();
    const bool needsLate = std::any_of(needs.begin(), needs.end(), [](const SalesModel::Need& n) {
        return n.tab == SalesModel::Tab::invoices;
    });
    out.push_back(
        {"Sales' needs you", {needsLate ? salesDay->count : 0, needsLate ? salesDay->amount : 0, {}}});
    const auto& homeDay = session.home->today.peek().value().needs.overdueInvoices;
    out.push_back({"Home's needs line", {homeDay ? homeDay->count : 0, homeDay ? homeDay->amount : 0, {}}});
    const auto& period = sales->reports()->report.peek().value();
    std::int64_t reported = 0;
    for (const auto& c : period.owed.currencies.at(0).customers)
        if (c.name == customer)
            reported += c.amounts.total;
    out.push_back({"Reports' owed and overdue", {{}, period.totals.overdue, reported}});
    auto customers = session.customersModel();
    const auto& people = customers->customers.peek();
    const auto row =
        std::find_if(people.begin(), people.end(), [&](const auto& c) { return c.name == customer; });
    if (row == people.end()) {
        ADD_FAILURE() << customer << " is not listed";
        return out;
    }
    out.push_back({"the customer's row", {row->overdueInvoices, {}, row->balanceDue}});
    world.run(customers->select(*row));
    std::int64_t late = 0, overdue = 0, owes = 0;
    for (const auto& i : customers->invoices.peek())
        if (i.status.rawValue == "sent") {
            owes += i.balance;
            late += i.overdueDays > 0;
            overdue += i.overdueDays > 0 ? i.balance : 0;
        }
    out.push_back({"the customer's detail", {late, overdue, owes}});
    return out;
}

// A payment in full of the late invoice reads the same in every place that shows a balance or an overdue
// count, once made, past 17:00 and past midnight, in each demo business.
TEST_F(LaunchTest, APaymentInFullReadsTheSameInEveryPlaceAcrossBothTurns) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    for (const auto& org : {std::string(demo::bikeShopId), std::string(demo::bakeryId)}) {
        SCOPED_TRACE(org);
        const auto at = zone.calendar().date(2026, 12, 30, 16, 59);
        ASSERT_TRUE(at);
        auto session = demoAt(*at + std::chrono::seconds(50), org);
        auto sales = session->salesModel();
        const std::string paid(SalesModel::demoInvoiceId);
        world.run(sales->showInvoice(paid));
        const auto invoice = sales->invoice.peek().value();
        const std::string customer = invoice.customerName.value_or("");
        const std::int64_t balance = invoice.balance;
        ASSERT_GT(balance, 0);
        const auto expect = [&](const Owed& owed, const char* when) {
            for (const auto& [place, read] : owedEverywhere(world, *session, customer)) {
                const Owed wanted{read.late ? owed.late : std::nullopt,
                                  read.overdue ? owed.overdue : std::nullopt,
                                  read.owes ? owed.owes : std::nullopt};
                EXPECT_EQ(read, wanted) << place << " " << when;
            }
        };
        expect({1, balance, balance}, "before the payment");
        EXPECT_EQ(world.run(sales->recordPayment(paid, balance, SalesModel::PaymentMethod::cash, world.wall(),
                                                 std::nullopt, false, "key")),
                  std::nullopt);
        expect({0, 0, 0}, "after the payment");
        world.advance(std::chrono::seconds(20));
        expect({0, 0, 0}, "past 17:00");
        world.advance(std::chrono::hours(7));
        expect({0, 0, 0}, "past midnight");
    }
}

// What the demo dated keeps its date over midnight (an invoice's issue and due dates in Sales and in
// Customers, a payment link's, the website's last publish), while what is relative to today moves: the late
// invoice is a day later.
TEST_F(LaunchTest, TheDemosOwnDatesStayOverMidnightWhatIsRelativeToTodayMoves) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    for (const auto& org : {std::string(demo::bikeShopId), std::string(demo::bakeryId)}) {
        SCOPED_TRACE(org);
        const auto at = zone.calendar().date(2026, 12, 30, 23, 59);
        ASSERT_TRUE(at);
        auto session = demoAt(*at + std::chrono::seconds(30), org);
        auto sales = session->salesModel();
        auto customers = session->customersModel();
        auto website = session->websiteModel();
        const std::string id(SalesModel::demoInvoiceId);
        struct Dates {
            std::vector<std::string> dated;
            std::int64_t late = 0;
        };
        const auto read = [&] {
            Dates out;
            const auto row = [&](const std::vector<InvoicesResponse::Invoice>& list, const char* where) {
                for (const auto& i : list)
                    if (i.id == id) {
                        out.dated.push_back(std::string(where) + " issued " + i.issueDate + ", due " +
                                            i.dueDate.value_or("-"));
                        out.late = i.overdueDays;
                    }
            };
            row(sales->invoices.peek().value().invoices, "Sales");
            world.run(sales->showInvoice(id));
            const auto& open = sales->invoice.peek().value();
            out.dated.push_back("the open invoice issued " + open.issueDate + ", due " +
                                open.dueDate.value_or("-"));
            const auto& people = customers->customers.peek();
            const auto theirs = std::find_if(people.begin(), people.end(), [&](const auto& c) {
                return c.name == open.customerName.value_or("");
            });
            EXPECT_NE(theirs, people.end());
            if (theirs != people.end()) {
                world.run(customers->select(*theirs));
                row(customers->invoices.peek(), "Customers");
            }
            for (const auto& link : sales->links.peek())
                out.dated.push_back("link " + link.id + " sent " + link.sentAt.value_or("-"));
            out.dated.push_back("published " + website->site.peek().value().live.value().publishedAt);
            return out;
        };
        const Dates before = read();
        EXPECT_GT(before.late, 0);
        world.advance(std::chrono::seconds(62));
        ASSERT_FALSE(zone.calendar().isSameDay(world.wall(), *at));
        const Dates after = read();
        EXPECT_EQ(after.dated, before.dated);
        EXPECT_EQ(after.late, before.late + 1) << "a day later";
    }
}

// What came in on the day, as Home, Sales and its reports show it: one moment's figures, whichever section
// was opened when, and one figure again after each refresh.
TEST_F(LaunchTest, TheDaysTakingsAreOneFigureInHomeSalesAndReportsAfterEachRefresh) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    const auto start = zone.calendar().date(2026, 12, 30, 13, 13);
    ASSERT_TRUE(start);
    world.jumpWall(*start - world.wall());
    auto session = launch({"-TandroLaunch", "demo"});
    struct Takings {
        std::optional<rt::WallTime> at;
        std::int64_t total = 0, till = 0;
        bool operator==(const Takings&) const = default;
    };
    const auto read = [&] {
        std::vector<std::pair<std::string, Takings>> out;
        const auto& home = session->home->today.peek().value();
        out.push_back({"Home", {iso8601::parse(home.at), home.money->total, home.money->till.amount}});
        auto sales = session->salesModel();
        const auto& day = sales->today.peek().value();
        out.push_back({"Sales", {iso8601::parse(day.at), day.money->total, day.money->till.amount}});
        const auto& tills = sales->reports()->endOfDay.peek().value();
        out.push_back({"Reports", {iso8601::parse(day.at), day.money->total, tills.total}});
        EXPECT_GE(sales->reports()->report.peek().value().totals.paidThisMonth, day.money->total);
        return out;
    };
    const auto same = [&](const char* when) {
        const auto places = read();
        for (const auto& [place, takings] : places)
            EXPECT_EQ(takings, places.front().second) << place << " " << when;
        return places.front().second;
    };
    // Sales is first opened later than Home read its day: it shows Home's moment.
    world.advance(std::chrono::minutes(27));
    const Takings first = same("when Sales is first opened");
    EXPECT_EQ(first.at, *start) << "Sales shows the moment Home read";
    // Past 14:05, 14:31 and 14:48 the refresh brings every section to its moment; the sales of those times,
    // which the demo dated the day before when it started, stay there.
    world.advance(std::chrono::minutes(80));
    world.run(session->refresh());
    const Takings second = same("after the refresh");
    EXPECT_EQ(second.total, first.total);
    EXPECT_NE(second.at, first.at);
    // Sales' own refresh does the same for every section.
    world.advance(std::chrono::minutes(30));
    world.run(session->salesModel()->loadOverview());
    const Takings third = same("after Sales' own refresh");
    EXPECT_NE(third.at, second.at);
}

// A visit open on Home's day a few seconds before 17:00 is still open and shown a few seconds after it, on
// Home's new day, in each demo business.
TEST_F(LaunchTest, AVisitOpenAtFourFiftyNineIsStillOpenOnHomesNewDayAtFivePast) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    for (const auto& org : {std::string(demo::bikeShopId), std::string(demo::bakeryId)}) {
        SCOPED_TRACE(org);
        const auto at = zone.calendar().date(2026, 12, 31, 16, 59);
        ASSERT_TRUE(at);
        auto session = demoAt(*at + std::chrono::seconds(50), org);
        auto bookings = session->bookingsModel();
        ASSERT_TRUE(bookings->isToday());
        ASSERT_FALSE(bookings->shown().empty());
        const std::string open = bookings->shown().front().id;
        world.run(bookings->select(open));
        ASSERT_TRUE(bookings->detail.peek());
        world.advance(std::chrono::seconds(20));
        const auto homeDay = TodayRules::shownDay(world.wall(), zone).range.lowerBound;
        EXPECT_TRUE(zone.calendar().isSameDay(bookings->anchor.peek(), homeDay));
        EXPECT_EQ(bookings->selectedId.peek(), open);
        ASSERT_TRUE(bookings->detail.peek());
        EXPECT_EQ(bookings->detail.peek()->id, open);
        EXPECT_TRUE(zone.calendar().isSameDay(*iso8601::parse(bookings->detail.peek()->startsAt), homeDay));
        const auto listed = bookings->shown();
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                [&](const BookingsModel::Booking& b) { return b.id == open; }));
    }
}

// What the person put live on the website stays live across 17:00 and midnight, and the preview shows the
// change they approved.
TEST_F(LaunchTest, AWebsitePublishStaysLiveAcrossTheTurnsWithItsBannerInThePreview) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    const std::pair<std::string, const char*> banners[] = {
        {std::string(demo::bikeShopId), "Winter tune-ups are on"},
        {std::string(demo::bakeryId), "Holiday cakes can be pre-ordered"}};
    for (const auto& entry : banners) {
        // Named, not bound: the lambdas below capture them.
        const auto& org = entry.first;
        const auto& banner = entry.second;
        SCOPED_TRACE(org);
        const auto at = zone.calendar().date(2026, 12, 30, 16, 59);
        ASSERT_TRUE(at);
        auto session = demoAt(*at, org);
        auto website = session->websiteModel();
        const auto preview = [&] {
            return PreviewPane::demoPage(demo::storyOf(org), website->previewURL(), website->latestLive());
        };
        ASSERT_TRUE(website->waiting());
        const std::string approved = website->waiting()->id;
        EXPECT_NE(preview().find(banner), std::string::npos) << "the waiting change shows its banner";
        const auto liveUrl = website->site.peek()->liveUrl;
        EXPECT_EQ(PreviewPane::demoPage(demo::storyOf(org), liveUrl).find(banner), std::string::npos)
            << "the live site shows no banner before the change goes live";
        EXPECT_EQ(world.run(website->publish("key")), std::nullopt);
        const auto live = [&](const char* when) {
            EXPECT_FALSE(website->waiting()) << when;
            ASSERT_TRUE(website->site.peek()->live) << when;
            EXPECT_EQ(website->site.peek()->live->versionId, approved) << when;
            EXPECT_TRUE(website->latestLive()) << when;
            EXPECT_NE(preview().find(banner), std::string::npos) << when;
        };
        live("once approved");
        world.advance(std::chrono::seconds(62));
        live("past 17:00");
        world.advance(std::chrono::hours(7));
        live("past midnight");
    }
}

TEST(LaunchDemo, FromFivePmTheDemoDayIsTomorrow) {
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const rt::WallTime midnightUtc(seconds(1767571200)); // 2026-01-05T00:00:00Z
    struct Case {
        const char* zone;
        rt::WallTime fourFiftyNine; // 16:59 there on 5 January
        rt::WallTime nine;          // 09:00 there on 5 January
    };
    for (const Case c :
         {Case{"America/Toronto", midnightUtc + hours(21) + minutes(59), midnightUtc + hours(14)},
          Case{"Asia/Kolkata", midnightUtc + hours(11) + minutes(29),
               midnightUtc + hours(3) + minutes(30)}}) {
        for (const auto& [now, shown] : {std::pair{c.fourFiftyNine, c.nine},
                                         std::pair{c.fourFiftyNine + minutes(1), c.nine + hours(24)}}) {
            const auto day = Launch::demoDay(now, c.zone);
            ASSERT_EQ(day.size(), 3u);
            EXPECT_EQ(day[0].start, shown) << c.zone << " " << iso8601::format(now);
            const auto today = Launch::demoToday(now, c.zone);
            ASSERT_TRUE(today);
            EXPECT_EQ(today->day, "2026-01-05") << c.zone;
            const std::string supplierCall = "\"start\":\"" + iso8601::format(shown + hours(5)) + "\"";
            EXPECT_NE(json::encode(*today).find(supplierCall), std::string::npos)
                << c.zone << " " << iso8601::format(now);
        }
    }
}

namespace {

// What a person reads of one demo business in every section: each item's own dates and times (its orders,
// each order's detail, its invoices' issue and due dates, its payment links and payouts), and what is late
// as each place gives it.
struct DemoTable {
    std::vector<std::string> items;
    /// The late invoices' count in Home, Sales' day, the invoices list's count and its rows, and Customers;
    /// what they owe in Home, Sales' day, the invoices list and Reports; each late row's days beside its
    /// detail's.
    std::vector<std::int64_t> lateCounts, lateAmounts;
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> lateDays;
    /// The person's reminders as the business's Home shows them, which the demo makes anew only at the turns
    /// of its day.
    std::vector<std::string> reminders;
};

DemoTable demoTableOf(rt::test::World& world, SessionModel& session, const std::string& org) {
    session.switchTo(Space::business(org));
    DemoTable out;
    auto sales = session.salesModel();
    for (const auto& o : sales->orders.peek()) {
        out.items.push_back("order " + o->number + " " + o->createdAt);
        world.run(sales->selectOrder(o->id));
        if (const auto& detail = sales->order.peek())
            out.items.push_back("order detail " + detail->number + " " + detail->createdAt);
    }
    const auto& home = session.home->today.peek();
    const auto& day = sales->today.peek();
    const auto& invoices = sales->invoices.peek();
    if (!home || !day || !invoices) {
        ADD_FAILURE() << "a demo figure is missing";
        return out;
    }
    std::int64_t lateRows = 0;
    for (const auto& i : invoices->invoices) {
        out.items.push_back("invoice " + i.number.value_or("") + " " + i.issueDate + " " +
                            i.dueDate.value_or("-"));
        lateRows += i.overdueDays > 0;
        world.run(sales->selectInvoice(i.id));
        const auto& detail = sales->invoice.peek();
        out.lateDays.emplace_back(i.number.value_or(""), i.overdueDays, detail ? detail->overdueDays : -1);
    }
    for (const auto& link : sales->links.peek())
        out.items.push_back("link " + link.id + " " + link.sentAt.value_or("-"));
    if (const auto& payouts = sales->payouts.peek()) {
        if (payouts->next)
            out.items.push_back("next payout " + payouts->next->arrival);
        for (const auto& p : payouts->earlier)
            out.items.push_back("payout " + p.id + " " + p.arrival);
    }
    for (const auto& r : session.personal->reminders.peek())
        out.reminders.push_back(r.id + " due " + r.dueAt + ", asked " + r.createdAt);
    std::int64_t customersLate = 0;
    for (const auto& c : session.customersModel()->customers.peek())
        customersLate += c.overdueInvoices;
    const auto homeLate =
        home->needs.overdueInvoices.value_or(TodayOverviewResponse::Needs::OverdueInvoices{});
    const auto dayLate = day->needs.overdueInvoices.value_or(TodayOverviewResponse::Needs::OverdueInvoices{});
    out.lateCounts = {homeLate.count, dayLate.count, invoices->counts.overdue, lateRows, customersLate};
    const auto& report = sales->reports()->report.peek();
    out.lateAmounts = {homeLate.amount, dayLate.amount, invoices->overdue,
                       report ? report->totals.overdue : -1};
    return out;
}

} // namespace

// A demo started 10 s before 14:31 (when an order of the bike shop was placed), 17:00 (Home turns to the next
// day) and midnight, read then, half a second past that time, 10 s after it and after a refresh there: every
// item keeps its own dates and times for the whole run (Home's reminders and the Inbox's conversations from
// one turn of the day to the next), and every place gives the same late invoices.
TEST_F(LaunchTest, EveryDemoReaderWorksAtTheLedgersMomentAndItemsKeepTheirTimes) {
    ScopedTz machine;
    machine.set("America/Toronto");
    const TimeZone zone("America/Toronto");
    const std::pair<int, int> times[] = {{14, 31}, {17, 0}, {24, 0}};
    const std::string orgs[] = {std::string(demo::bikeShopId), std::string(demo::bakeryId)};
    for (const auto& [hour, minute] : times) {
        const rt::WallTime at = *zone.calendar().date(2026, 12, hour == 24 ? 31 : 30, hour % 24, minute);
        SCOPED_TRACE(iso8601::format(at));
        auto session = demoAt(at - std::chrono::seconds(10), orgs[0]);
        std::map<std::string, DemoTable> first;
        std::vector<std::string> reminders; // as first read since the start or the last turn of the day
        const auto read = [&](const char* when, bool turned) {
            if (turned)
                reminders.clear();
            for (const auto& org : orgs) {
                SCOPED_TRACE(org + " " + when);
                const DemoTable table = demoTableOf(world, *session, org);
                EXPECT_EQ(std::set<std::int64_t>(table.lateCounts.begin(), table.lateCounts.end()).size(), 1u)
                    << ::testing::PrintToString(table.lateCounts);
                EXPECT_EQ(std::set<std::int64_t>(table.lateAmounts.begin(), table.lateAmounts.end()).size(),
                          1u)
                    << ::testing::PrintToString(table.lateAmounts);
                for (const auto& [number, listed, detailed] : table.lateDays)
                    EXPECT_EQ(listed, detailed) << number << ": the days late of its row and of its detail";
                if (!first.contains(org))
                    first[org] = table;
                EXPECT_EQ(table.items, first[org].items);
                if (reminders.empty())
                    reminders = table.reminders;
                EXPECT_FALSE(reminders.empty());
                EXPECT_EQ(table.reminders, reminders) << "shown again, Home's reminders keep their times";
            }
        };
        read("at the start", false);
        world.advance(std::chrono::milliseconds(10'500));
        read("half a second past", false);
        // Each Inbox, first opened now, reads as the demo made it at its start.
        for (const auto& org : orgs) {
            session->switchTo(Space::business(org));
            const auto inbox = session->inboxModel();
            const auto made = InboxDemo::list(demo::storyOf(org), at - std::chrono::seconds(10), inbox->zone);
            ASSERT_TRUE(made);
            std::vector<std::string> shown, asMade;
            for (const auto& row : inbox->rows.peek())
                shown.push_back(row.name + " " + row.lastAt + " " + row.preview);
            for (const auto& row : made->items)
                asMade.push_back(row.name + " " + row.lastAt + " " + row.preview);
            EXPECT_EQ(shown, asMade) << org;
        }
        world.advance(std::chrono::milliseconds(9'500));
        read("10 s past", hour != 14); // 17:00 and midnight turn the demo's day a second after
        world.run(session->refresh());
        read("after a refresh", false);
    }
}

} // namespace
} // namespace tandro
