// The demo as a person tries it on a real desktop (a private X server with openbox and a session bus, read
// over AT-SPI): Home writes every amount of money one way, and Bookings books the people Home shows, on the
// clock's day and the next.
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::ShownWindow;
using tandro::test::waitFor;

std::string artifact(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/demo-journey/" + name + ".png";
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// The names of the main window's nodes that `match` accepts.
std::vector<std::string> names(const AccessibleNode& top,
                               const std::function<bool(const std::string&)>& match) {
    std::vector<const AccessibleNode*> found;
    // In view or scrolled out of it.
    top.collect([&](const AccessibleNode& n) { return match(n.name); }, found);
    std::vector<std::string> out;
    for (const auto* n : found)
        out.push_back(n->name);
    return out;
}

// A money text as Home writes it: the symbol, grouped digits, two decimals.
std::string moneyText(std::int64_t cents) {
    std::string whole = std::to_string(cents / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    const std::string part = std::to_string(100 + cents % 100).substr(1);
    return "CA$" + whole + "." + part;
}

// What the demo's facts make of the day where the program runs: the takings so far, and who is booked.
std::int64_t takingsAt(const std::string& zone) {
    const auto day = tandro::demo::daySoFar(tandro::demo::Story::bikeShop, tandro::TimeZone(zone),
                                            std::chrono::system_clock::now());
    return day.till.amount + day.invoices.amount + day.website.amount;
}
// The day Home names (the next one from 17:00): the one day the demo's visits lie on.
tandro::TodayRules::ShownDay homesDayAt(const std::string& zone) {
    return tandro::TodayRules::shownDay(std::chrono::system_clock::now(), tandro::TimeZone(zone));
}
std::vector<std::string> bookedAt(const std::string& zone) {
    std::vector<std::string> names;
    for (const auto& v : tandro::BookingsModel::demoDay(
             tandro::demo::Story::bikeShop, homesDayAt(zone).range.lowerBound, tandro::TimeZone(zone)))
        names.push_back(v.name);
    return names;
}

struct DemoJourney : tandro::test::OnTheTestDesktop {
    void SetUp() override {
        tandro::test::OnTheTestDesktop::SetUp();
        // As the scripts run it: the C locale, where every amount still reads with its digits grouped.
        home.env["LANG"] = "C.UTF-8";
        home.env.erase("LC_ALL");
        home.env.erase("LC_MESSAGES");
    }

    // The main window's accessible tree once `ready` holds in it.
    std::optional<AccessibleNode> mainWith(const Program& program,
                                           const std::function<bool(const AccessibleNode&)>& ready) {
        std::optional<AccessibleNode> main;
        waitFor(
            [&] {
                const auto tree = desktop().accessibleTree(program.pid);
                const AccessibleNode* frame = tree ? tree->mainFrame() : nullptr;
                main = frame ? std::optional<AccessibleNode>(*frame) : std::nullopt;
                return main && ready(*main);
            },
            30s);
        return main;
    }

    static std::optional<ShownWindow> mainWindow(const Program& program) {
        for (const auto& w : desktop().windows(program.pid))
            if (isMainWindow(w))
                return w;
        return std::nullopt;
    }

    static void picture(const Program& program, const std::string& name) {
        const auto w = mainWindow(program);
        ASSERT_TRUE(w);
        std::optional<tandro::test::WindowPicture> shot;
        EXPECT_TRUE(waitFor([&] { return (shot = desktop().picture(*w)) && shot->colours() > 16; }, 10s));
        if (shot)
            shot->savePng(artifact(name));
    }
};

TEST_F(DemoJourney, HomeWritesMoneyOneWayAndBookingsShowsHomesDay) {
    const std::string zone = home.env["TZ"];
    const std::int64_t takingsBefore = takingsAt(zone);
    const std::vector<std::string> people = bookedAt(zone);
    const std::string booked = std::to_string(people.size()) + " bookings";
    Program program(home, {"-TandroLaunch", "demo"});
    const auto hasAll = [](const AccessibleNode& top, const std::vector<std::string>& texts) {
        return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return top.find([&](const AccessibleNode& n) { return n.showing && contains(n.name, text); });
        });
    };
    auto main = mainWith(program, [&](const AccessibleNode& top) {
        return hasAll(top, people) &&
               top.find([](const AccessibleNode& n) { return contains(n.name, "owed"); });
    });
    ASSERT_TRUE(main) << "Home shows the demo day and what is owed";
    picture(program, "home");

    // Every amount on Home reads alike: the symbol, grouped digits, two decimals, no space.
    const auto money = names(*main, [](const std::string& n) { return contains(n, "CA$"); });
    ASSERT_GE(money.size(), 2u) << "Home shows the day's money and what is owed";
    const std::regex amount(R"(CA\$(\d+)?)");
    const std::regex sound(R"(CA\$\d{1,3}(,\d{3})*\.\d{2})");
    for (const auto& text : money) {
        for (std::sregex_iterator it(text.begin(), text.end(), amount), end; it != end; ++it) {
            const auto at = static_cast<std::size_t>(it->position());
            std::smatch whole;
            const std::string rest = text.substr(at);
            EXPECT_TRUE(std::regex_search(rest, whole, sound) && whole.position() == 0)
                << "\"" << text << "\" writes money another way";
        }
    }
    // The day's takings so far, as the facts give them (a sale may have come in since the program started).
    const std::int64_t takingsAfter = takingsAt(zone);
    EXPECT_TRUE(std::any_of(money.begin(), money.end(),
                            [&](const std::string& t) {
                                return contains(t, moneyText(takingsBefore)) ||
                                       contains(t, moneyText(takingsAfter));
                            }))
        << "the day's takings so far: " << moneyText(takingsAfter);

    // Bookings, from the sidebar, opens on the clock's day: Home's people are on it until 17:00, and from
    // then on the next day, the one Home names; the other day books no one.
    const bool evening = homesDayAt(zone).evening;
    const AccessibleNode* item = main->find(
        [](const AccessibleNode& n) { return n.role == "list item" && n.name == "Bookings" && n.showing; });
    ASSERT_NE(item, nullptr);
    const auto window = mainWindow(program);
    ASSERT_TRUE(window);
    ASSERT_TRUE(desktop().activate(*window));
    desktop().click(item->x + item->width / 2, item->y + item->height / 2);
    const auto booking = [&](const AccessibleNode& top) -> bool {
        return hasAll(top, people) &&
               top.find([&](const AccessibleNode& n) { return contains(n.name, booked); }) != nullptr;
    };
    // The title of a free day, other than `other`.
    const auto free = [](const AccessibleNode& top, const std::string& other) -> bool {
        return top.find([&](const AccessibleNode& n) {
            return n.showing && contains(n.name, " 0 bookings") && n.name != other;
        }) != nullptr;
    };
    main =
        mainWith(program, [&](const AccessibleNode& top) { return evening ? free(top, "") : booking(top); });
    ASSERT_TRUE(main) << (evening ? "Bookings opens on a free day from 17:00"
                                  : "Bookings lists Home's people");
    picture(program, "bookings");

    // The next day says what it holds over its grid.
    const AccessibleNode* title = main->find([&](const AccessibleNode& n) {
        return n.showing && (evening ? contains(n.name, " 0 bookings") : contains(n.name, booked));
    });
    ASSERT_NE(title, nullptr);
    const std::string today = title->name;
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_Right);
    main = mainWith(program, [&](const AccessibleNode& top) {
        return evening ? booking(top) && !top.find([&](const AccessibleNode& n) { return n.name == today; })
                       : free(top, today);
    });
    ASSERT_TRUE(main) << (evening ? "the next day, Home's, books Home's people"
                                  : "the next day books no one");
    picture(program, "bookings-next-day");
}

} // namespace
