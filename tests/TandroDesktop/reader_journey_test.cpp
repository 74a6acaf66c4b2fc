// What a screen reader hears of the program, with Orca itself on the journey's buses: Tab onto a pop-up
// picker says its choice, and a new choice as it comes; a chip is said with its place among its group; a tab
// list says its selected tab. The person's own Orca, stood for by one on buses of its own, runs beside it
// throughout, hears nothing of the program and is still running at the end.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/orca_reader.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::installed;
using tandro::test::Orca;
using tandro::test::OtherBuses;
using tandro::test::ProgramOnTheTestDesktop;
using tandro::test::waitFor;

struct ReaderJourney : ProgramOnTheTestDesktop {
    // Presses Tab until Orca has said `words` since the last Tab (25 Tabs at most), each Tab once Orca has
    // said what the one before reached; where the last Tab's words began, or nothing.
    static std::optional<std::size_t> tabTo(const Orca& orca, const std::string& words) {
        for (int step = 0; step < 25; ++step) {
            const std::size_t from = orca.spoken().size();
            desktop().chord({}, XKB_KEY_Tab);
            if (waitFor([&] { return orca.saidSince(from).find(words) != std::string::npos; }, 5s))
                return from;
        }
        return std::nullopt;
    }
    // Presses `key` and waits until Orca has said `words` after it.
    static bool keyTells(const Orca& orca, std::uint32_t key, const std::string& words) {
        const std::size_t from = orca.spoken().size();
        desktop().chord({}, key);
        return waitFor([&] { return orca.saidSince(from).find(words) != std::string::npos; }, 10s);
    }
    // Starts the program on its demo with Orca (in `orca`) following its main window, alone at the front and
    // told; false, the step that did not come said, where one did not.
    bool startFollowedByOrca(std::optional<Orca>& orca) {
        allowASlowReader();
        start({"-TandroLaunch", "demo"});
        if (!waitFor([&] { return frontMain().has_value(); }, 60s)) {
            ADD_FAILURE() << "the program shows";
            return false;
        }
        orca.emplace();
        if (!orca->started() || !waitFor([&] { return orca->listening() && !orca->spoken().empty(); }, 60s)) {
            ADD_FAILURE() << "orca starts:\n" << orca->text();
            return false;
        }
        if (!mainAlone() ||
            !waitFor([&] { return orca->text().find("Home frame") != std::string::npos; }, 30s)) {
            ADD_FAILURE() << "orca follows the main window, alone at the front: " << orca->saidSince(0);
            return false;
        }
        return true;
    }
    // The element of the program's tree that `match` takes, as it is now.
    std::optional<AccessibleNode> element(const std::function<bool(const AccessibleNode&)>& match) {
        if (const AccessibleNode* n = waitNode(match))
            return *n;
        return std::nullopt;
    }
};

// The first-run window's Turn on, which the row it stands in reads as one element, is told by its own name
// and role as Tab reaches it: it has its place in the tree while it has the keyboard, and Orca meets no gone
// object on the way.
TEST_F(ReaderJourney, OrcaHearsTheFirstRunWindowsButtonByItsName) {
    if (!installed("orca"))
        GTEST_SKIP() << "orca is not installed";
    allowASlowReader();
    start({"-TandroLaunch", "demo"});
    const auto asking = waitTitled(firstRunTitle);
    ASSERT_TRUE(asking) << "the first-run window shows";
    Orca orca;
    ASSERT_TRUE(orca.started()) << "orca starts";
    ASSERT_TRUE(waitFor([&] { return orca.listening() && !orca.spoken().empty(); }, 60s)) << orca.text();
    ASSERT_TRUE(desktop().activate(*asking)) << "the first-run window has the keyboard";
    const std::size_t since = orca.text().size();
    const auto at = tabTo(orca, "Turn on Microphone push button");
    orca.keep("reader-first-run");
    ASSERT_TRUE(at) << "Tab reaches Turn on Microphone:\n" << orca.saidSince(0);
    const auto button = element([](const AccessibleNode& n) {
        return n.role == "push button" && n.name == "Turn on Microphone" && n.focused;
    });
    EXPECT_TRUE(button) << "the button with the keyboard is in its place in the tree";
    const std::string heard = orca.text().substr(since);
    for (const char* fault : {"ZOMBIE", "is zombie", "potentially-defunct"})
        EXPECT_EQ(heard.find(fault), std::string::npos) << "orca met a gone object: " << fault;
}

// The palette's Tab moves its scope while the keyboard stays in its field: Orca says each new scope once,
// and meets no gone object.
TEST_F(ReaderJourney, OrcaHearsEachScopeThePalettesTabMovesToOnce) {
    if (!installed("orca"))
        GTEST_SKIP() << "orca is not installed";
    std::optional<Orca> followed;
    ASSERT_TRUE(startFollowedByOrca(followed));
    Orca& orca = *followed;
    const std::size_t opening = orca.spoken().size();
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
    ASSERT_TRUE(waitFor(
        [&] { return orca.saidSince(opening).find("Ask tandro or search") != std::string::npos; }, 30s))
        << "the palette opens: " << orca.saidSince(opening);
    const std::size_t since = orca.text().size();
    const std::size_t first = orca.spoken().size();
    for (const char* scope : {"People", "Conversations", "Bookings"}) {
        const std::size_t from = orca.spoken().size();
        desktop().chord({}, XKB_KEY_Tab);
        EXPECT_TRUE(waitFor([&] { return orca.saidSince(from).find(scope) != std::string::npos; }, 10s))
            << "Tab tells " << scope << ": " << orca.saidSince(from);
    }
    orca.keep("reader-palette-scopes");
    // Each said once: what the first two Tabs said had come by the time the last Tab's had.
    const std::string heard = orca.saidSince(first);
    const auto times = [&heard](const std::string& words) {
        std::size_t n = 0;
        for (std::size_t at = heard.find(words); at != std::string::npos; at = heard.find(words, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times("People"), 1u) << heard;
    EXPECT_EQ(times("Conversations"), 1u) << heard;
    const std::string after = orca.text().substr(since);
    for (const char* fault : {"ZOMBIE", "is zombie"})
        EXPECT_EQ(after.find(fault), std::string::npos) << "orca met a gone object: " << fault;
}

// The business switcher opening is told once: its window named by what opened it, said once, and the main
// window not said again in between.
TEST_F(ReaderJourney, OrcaHearsTheSwitcherOpenOnce) {
    if (!installed("orca"))
        GTEST_SKIP() << "orca is not installed";
    std::optional<Orca> followed;
    ASSERT_TRUE(startFollowedByOrca(followed));
    Orca& orca = *followed;
    const auto opener = element([](const AccessibleNode& n) {
        return n.name.find("Switch business or go to Me") != std::string::npos && n.role != "frame";
    });
    ASSERT_TRUE(opener) << "the switcher's button";
    const std::size_t from = orca.spoken().size();
    click(*opener);
    ASSERT_TRUE(
        waitFor([&] { return orca.saidSince(from).find("Switch business") != std::string::npos; }, 20s))
        << orca.saidSince(from);
    // Whatever else the opening tells has come by the time what a key then says has.
    const std::size_t opened = orca.spoken().size();
    desktop().chord({}, XKB_KEY_Down);
    ASSERT_TRUE(waitFor([&] { return orca.spoken().size() > opened; }, 10s)) << orca.saidSince(from);
    orca.keep("reader-switcher");
    const std::string heard = orca.saidSince(from);
    // Its window is said as a frame, or as where the control the keyboard starts on is.
    std::size_t frames = 0;
    for (std::size_t at = heard.find("Switch business or go to Me"); at != std::string::npos;
         at = heard.find("Switch business or go to Me", at + 1))
        ++frames;
    EXPECT_EQ(frames, 1u) << heard;
    EXPECT_EQ(heard.find("Home frame"), std::string::npos) << heard;
}

// What Tab onto a control of a section says, and what a key then says.
struct HeardCase {
    const char* title;
    std::vector<std::string> open;   // how the program starts
    std::vector<std::uint32_t> then; // a chord pressed once it shows (Ctrl+, for the settings)
    std::string reached;             // what the Tab that reaches the control says first
    std::function<std::string(ReaderJourney&)> heard; // what else it says, read from the tree
    std::uint32_t key;                                // a key that changes its choice (0: none)
    std::function<std::string(ReaderJourney&)> told;  // what the key then says
    std::uint32_t choose = 0; // a key that then chooses what the key reached (0: none)
    const char* chosen = "";  // what choosing it says
};

TEST_F(ReaderJourney, OrcaHearsEachChoiceAndPlaceBesideThePersonsOwnOrca) {
    if (!installed("orca"))
        GTEST_SKIP() << "orca is not installed";
    allowASlowReader();
    const OtherBuses theirs;
    ASSERT_TRUE(theirs.ready()) << "the person's buses are up";
    Orca person(theirs.buses());
    ASSERT_TRUE(person.started());
    ASSERT_TRUE(waitFor([&] { return person.listening(); }, 60s)) << person.text();

    // The items of the picker's list, in their order.
    const auto choices = [](ReaderJourney& j, const std::string& picker) {
        std::vector<std::string> out;
        if (const auto p = j.element(
                [&](const AccessibleNode& n) { return n.role == "combo box" && n.name == picker; })) {
            std::vector<const AccessibleNode*> items;
            p->collect([](const AccessibleNode& n) { return n.role == "list item"; }, items);
            for (const auto* item : items)
                out.push_back(item->name);
        }
        return out;
    };
    // How many radio buttons the group holding `chip` has.
    const auto groupOf = [](ReaderJourney& j, const std::string& chip) {
        std::size_t count = 0;
        j.element([&](const AccessibleNode& n) {
            bool holds = false;
            for (const auto& c : n.children)
                holds = holds || (c.role == "radio button" && c.name == chip);
            if (holds)
                for (const auto& c : n.children)
                    count += c.role == "radio button" ? 1 : 0;
            return holds;
        });
        return count;
    };
    const HeardCase cases[] = {
        {"Bookings' picker",
         {"-TandroLaunch", "demo", "-TandroOpen", "bookings"},
         {},
         "Whose bookings combo box",
         [&](ReaderJourney& j) {
             const auto all = choices(j, "Whose bookings");
             return all.empty() ? std::string("(no choices)") : all.front();
         },
         XKB_KEY_Down,
         [&](ReaderJourney& j) {
             const auto all = choices(j, "Whose bookings");
             return all.size() < 2 ? std::string("(no second choice)") : all[1];
         }},
        {"Home's chips",
         {"-TandroLaunch", "demo", "-TandroOpen", "home"},
         {},
         "Everything",
         [&](ReaderJourney& j) { return "1 of " + std::to_string(groupOf(j, "Everything")); },
         XKB_KEY_Right,
         [](ReaderJourney&) { return std::string("Me"); },
         XKB_KEY_space,
         "selected"},
        {"the settings' tabs",
         {"-TandroLaunch", "demo"},
         {XKB_KEY_Control_L, XKB_KEY_comma},
         "page tab",
         [](ReaderJourney& j) {
             const auto tab =
                 j.element([](const AccessibleNode& n) { return n.role == "page tab" && n.selected; });
             return tab ? tab->name + " page tab" : std::string("(no selected tab)");
         },
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        start(c.open);
        ASSERT_TRUE(waitFor([&] { return frontMain().has_value(); }, 60s)) << "the program shows";
        Orca orca;
        ASSERT_TRUE(orca.started()) << "orca starts";
        ASSERT_TRUE(waitFor([&] { return orca.listening() && !orca.spoken().empty(); }, 60s))
            << "orca speaks:\n"
            << orca.text();
        // The first-run window closes while Orca follows the program: from here on, it meets no object of the
        // program's that has gone.
        const std::size_t closing = orca.text().size();
        ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
        ASSERT_TRUE(waitFor(
            [&] {
                return orca.text().find("Bookings frame") != std::string::npos ||
                       orca.text().find("Home frame") != std::string::npos;
            },
            30s))
            << "orca follows the main window";
        if (!c.then.empty()) {
            const std::size_t from = orca.spoken().size();
            std::vector<std::uint32_t> mods(c.then.begin(), c.then.end() - 1);
            desktop().chord(mods, c.then.back());
            ASSERT_TRUE(waitFor([&] { return orca.spoken().size() > from; }, 30s)) << "the window opens";
        }
        const std::string heard = c.heard(*this);
        const auto at = tabTo(orca, c.reached);
        orca.keep(std::string("reader-") + c.open.back());
        ASSERT_TRUE(at) << "Tab reaches " << c.reached << ":\n" << orca.saidSince(0);
        EXPECT_TRUE(waitFor([&] { return orca.saidSince(*at).find(heard) != std::string::npos; }, 10s))
            << c.reached << " is said with " << heard << ": " << orca.saidSince(*at);
        if (c.key) {
            const std::string told = c.told(*this);
            EXPECT_TRUE(keyTells(orca, c.key, told))
                << "the key tells " << told << ": " << orca.saidSince(*at);
        }
        if (c.choose) {
            EXPECT_TRUE(keyTells(orca, c.choose, c.chosen))
                << "choosing tells " << c.chosen << ": " << orca.saidSince(*at);
        }
        orca.keep(std::string("reader-") + c.open.back());
        const std::string since = orca.text().substr(closing);
        for (const char* fault : {"ZOMBIE", "defunct source", "is defunct", "potentially-defunct", "DELUGE"})
            EXPECT_EQ(since.find(fault), std::string::npos)
                << "orca met a gone object, or a flood: " << fault;
        program.reset();
    }
    person.keep("reader-person");
    EXPECT_TRUE(person.running()) << "the person's Orca runs on; it " << person.ending();
    EXPECT_EQ(person.text().find("application | tandro"), std::string::npos)
        << "the person's Orca heard the program: " << person.saidSince(0);
}

} // namespace
