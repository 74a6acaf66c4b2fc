// The whole shell as a person with Orca goes through it by keyboard: the hot-key question, the first-run
// window and the palette; the settings' six tabs; the switcher with both businesses and Me, and the account
// menu; each section's pane of both businesses; every menu of the menu bar, the approvals sheet and
// About; the sign-in screen. After each step Orca has named what the person landed on, by its name and role
// (its place, for an item of a list or a menu), and through each journey Orca's log holds no object it could
// not place (a zombie, a potentially defunct one), no flood of events and no traceback.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/orca_reader.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::installed;
using tandro::test::Orca;
using tandro::test::ProgramOnTheTestDesktop;
using tandro::test::waitFor;

// What Orca says of an element's role ("" where it says none: an item of a list or a menu is said with its
// place instead).
std::string roleWords(const std::string& role) {
    if (role == "list item" || role == "menu item" || role == "table cell")
        return {};
    return role;
}

// A step of a journey: a chord (modifiers, then the key), and what Orca is to say after it, in its order;
// none where what the step lands on is read from the program's tree (its focused element, by name and role).
struct Step {
    std::string what;
    std::vector<std::uint32_t> chord;
    std::vector<std::string> said;
};

struct OrcaShellJourney : ProgramOnTheTestDesktop {
    std::unique_ptr<Orca> orca;

    // Orca's log is kept whatever came of the journey, and the program's beside it.
    void TearDown() override {
        const std::string name =
            std::string("shell-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (orca) {
            orca->keep(name);
            std::error_code ignored;
            std::filesystem::copy_file(home.output(),
                                       std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "orca" /
                                           (name + ".program.log"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        ProgramOnTheTestDesktop::TearDown();
    }

    // Orca first, listening on the test desktop's buses, then the program: Orca follows it from its first
    // window on.
    void startWithOrca(std::vector<std::string> args) {
        if (!installed("orca"))
            GTEST_SKIP() << "orca is not installed";
        orca = std::make_unique<Orca>();
        ASSERT_TRUE(orca->started()) << "orca starts";
        ASSERT_TRUE(waitFor([&] { return orca->listening(); }, 60s)) << orca->text();
        quiet();
        allowASlowReader();
        start(std::move(args));
    }

    // Waits until Orca has said what it is to say and is ready for the next key: its log has not grown for
    // 400 ms (10 s at most). A key sent while Orca still works through what the last one brought waits in
    // Qt's bridge for Orca's word on it, and past Qt's short wait is delivered without it.
    void quiet() const {
        std::size_t was = orca->text().size();
        int still = 0;
        waitFor(
            [&] {
                const std::size_t now = orca->text().size();
                still = now == was ? still + 1 : 0;
                was = now;
                return still >= 8;
            },
            10s);
    }

    // The main window alone in front, as a person brings it there: once Orca has told the first-run window
    // that comes over it (closed at once, the window and what Orca was told of it would be gone by the time
    // Orca asked of them).
    bool mainAloneOnceTold() {
        waitFor([&] { return saidInOrder(0, {"Let tandro work on this computer"}); }, 30s);
        quiet();
        return mainAlone().has_value();
    }

    // The element that has the keyboard in the program's tree now, if one has: the innermost one focused (a
    // tab list that has the keyboard has it on its selected tab), not the window that holds it.
    std::optional<AccessibleNode> focused() {
        tree = desktop().accessibleTree(program->pid);
        std::vector<const AccessibleNode*> all;
        if (tree)
            tree->collect(
                [](const AccessibleNode& n) {
                    return n.focused && n.showing && n.role != "frame" && n.role != "dialog" &&
                           n.role != "window";
                },
                all);
        return all.empty() ? std::nullopt : std::optional<AccessibleNode>(*all.back());
    }

    // Whether Orca said each of `words`, in their order, from the `from`th line of speech on.
    bool saidInOrder(std::size_t from, const std::vector<std::string>& words) const {
        const std::string all = orca->saidSince(from);
        std::size_t at = 0;
        for (const auto& w : words) {
            const auto found = all.find(w, at);
            if (found == std::string::npos)
                return false;
            at = found + w.size();
        }
        return true;
    }

    // Presses a chord as a person does: each modifier held once Orca has taken the one before, the key
    // tapped (down and straight up, so that the X server repeats nothing), then the modifiers let go one at a
    // time. Qt's bridge asks Orca about each key and waits only a tenth of a second for its answer: a key
    // sent while Orca still works on the one before may find it late.
    void press(const std::vector<std::uint32_t>& chord) const {
        const auto taken = [&](std::size_t from) {
            waitFor([&] { return orca->text().find("^^^^^ PROCESS ATSPI_KEY_", from) != std::string::npos; },
                    2s);
        };
        const auto modifier = [&](std::uint32_t k, bool down) {
            const std::size_t from = orca->text().size();
            desktop().key(k, down);
            taken(from);
        };
        for (std::size_t i = 0; i + 1 < chord.size(); ++i)
            modifier(chord[i], true);
        const std::size_t from = orca->text().size();
        desktop().key(chord.back(), true);
        desktop().key(chord.back(), false);
        taken(from);
        for (std::size_t i = chord.size() - 1; i-- > 0;)
            modifier(chord[i], false);
    }

    // Takes the step, its keys one at a time, and checks Orca named what it landed on.
    void takeStep(const Step& s) {
        SCOPED_TRACE(s.what);
        const std::size_t from = orca->spoken().size();
        press(s.chord);
        std::vector<std::string> words = s.said;
        bool heard = false;
        if (words.empty()) {
            // What has the keyboard, once Orca has spoken of it.
            heard = waitFor(
                [&] {
                    const auto f = focused();
                    if (!f || f->name.empty())
                        return false;
                    words = {f->name};
                    if (const std::string role = roleWords(f->role); !role.empty())
                        words.push_back(role);
                    return saidInOrder(from, words);
                },
                20s);
        } else {
            heard = waitFor([&] { return saidInOrder(from, words); }, 20s);
        }
        quiet();
        std::string expected;
        for (const auto& w : words)
            expected += "\"" + w + "\" ";
        const std::string missed =
            "orca says " + expected + "after " + s.what + "; it said: " + orca->saidSince(from);
        EXPECT_TRUE(heard) << missed;
    }

    void take(const std::vector<Step>& steps) {
        for (const Step& s : steps)
            takeStep(s);
    }

    // Tabs (Shift+Tab when `back`) until what has the keyboard is named as `name` starts, each Tab a step
    // Orca names; whether it got there within `most` steps.
    bool tabTo(const std::string& name, bool back = false, int most = 12) {
        const auto there = [&] {
            const auto f = focused();
            return f && f->name.starts_with(name);
        };
        for (int k = 0; k < most && !there(); ++k)
            takeStep(Step{(back ? "Shift+Tab towards " : "Tab towards ") + name,
                          back ? std::vector<std::uint32_t>{XKB_KEY_Shift_L, XKB_KEY_Tab}
                               : std::vector<std::uint32_t>{XKB_KEY_Tab},
                          {}});
        return there();
    }

    // No line of Orca's log tells of an object it could not place, a flood of events or a fault of its own;
    // each shown with the lines before it.
    void expectCleanLogs() const {
        std::istringstream in(orca->text());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // This desktop has no speech or braille server: Orca tells so with their tracebacks, at its start and
        // at each window it meets. Those are none of the program's.
        const auto ofItsServers = [&](std::size_t at) {
            for (std::size_t k = at; k < lines.size() && !lines[k].empty(); ++k)
                if (lines[k].find("brlapi") != std::string::npos ||
                    lines[k].find("speechd") != std::string::npos)
                    return true;
            return false;
        };
        for (const std::string fault : {"ZOMBIE", "potentially-defunct", "DELUGE", "Traceback"}) {
            std::size_t count = 0;
            std::string shown;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i].find(fault) != std::string::npos && !(fault == "Traceback" && ofItsServers(i)) &&
                    ++count <= 3) {
                    shown += "\n  ---";
                    for (std::size_t k = i >= 4 ? i - 4 : 0; k <= i; ++k)
                        shown += "\n  " + lines[k].substr(0, 300);
                }
            EXPECT_EQ(count, 0u) << fault << " lines in orca's log:" << shown;
        }
    }
};

// The key prompt of a GNOME desktop whose "Switch input source" holds the Ask key, the first-run window it
// comes over, and the palette.
struct OrcaFirstRunJourney : OrcaShellJourney {
    void SetUp() override {
        OrcaShellJourney::SetUp();
        if (!IsSkipped() && !tandro::test::clashWithTheDesktopsInputSourceKey(home))
            GTEST_SKIP() << "glib-compile-schemas is not available";
    }
};

TEST_F(OrcaFirstRunJourney, TheHotKeyQuestionTheFirstRunWindowAndThePalette) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(waitFor(
        [&] {
            return saidInOrder(0, {"Switch input source", "dialog"});
        },
        90s))
        << "orca tells the question as it comes: " << orca->saidSince(0);
    quiet();
    take({
        {"Tab in the question", {XKB_KEY_Tab}, {}},
        {"Tab again in the question", {XKB_KEY_Tab}, {}},
        {"Escape keeps the key, and the first-run window has the keyboard",
         {XKB_KEY_Escape},
         {"Let tandro work on this computer"}},
    });
    take({
        {"Tab in the first-run window", {XKB_KEY_Tab}, {}},
        {"Tab again in the first-run window", {XKB_KEY_Tab}, {}},
        {"Shift+Tab back in the first-run window", {XKB_KEY_Shift_L, XKB_KEY_Tab}, {}},
    });
    ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
    quiet();
    take({
        {"Ctrl+K opens the palette",
         {XKB_KEY_Control_L, XKB_KEY_k},
         {"Ask tandro frame", "Ask tandro or search"}},
        {"Tab to the palette's scopes", {XKB_KEY_Tab}, {"People", "radio button"}},
        {"Tab to the next scope", {XKB_KEY_Tab}, {"Conversations", "radio button"}},
        {"Escape closes the palette", {XKB_KEY_Escape}, {"frame"}},
    });
    expectCleanLogs();
}

// The settings' six tabs, each way, and the first pane's controls.
TEST_F(OrcaShellJourney, TheSettingsSixTabs) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    take({{"Ctrl+, opens the settings", {XKB_KEY_Control_L, XKB_KEY_comma}, {"Settings", "frame"}}});
    ASSERT_TRUE(tabTo("General")) << "Tab reaches the settings' tabs";
    std::vector<Step> steps;
    for (const char* tab : {"Notifications", "Keyboard", "Me", "Permissions", "Devices"})
        steps.push_back({std::string("Right to ") + tab, {XKB_KEY_Right}, {tab, "page tab"}});
    for (const char* tab : {"Permissions", "Me", "Keyboard", "Notifications", "General"})
        steps.push_back({std::string("Left to ") + tab, {XKB_KEY_Left}, {tab, "page tab"}});
    steps.push_back({"Tab into General's pane", {XKB_KEY_Tab}, {}});
    steps.push_back({"Tab on in General's pane", {XKB_KEY_Tab}, {}});
    steps.push_back({"Escape closes the settings", {XKB_KEY_Escape}, {"frame"}});
    take(steps);
    expectCleanLogs();
}

// The switcher, through both businesses and Me, and the account menu.
TEST_F(OrcaShellJourney, TheSwitcherBothBusinessesAndMeAndTheAccountMenu) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    ASSERT_TRUE(tabTo("Harbour Bike Repair. Switch business")) << "Tab reaches the switcher";
    const std::string switcher = "Switch business or go to Me";
    take({
        // The popover opens on its first control.
        {"Space opens the switcher",
         {XKB_KEY_space},
         {switcher, "Harbour Bike Repair", "radio button", "1 of 3"}},
        {"Down to the other business", {XKB_KEY_Down}, {"Juniper & Salt Bakery", "radio button", "2 of 3"}},
        {"Return chooses it", {XKB_KEY_Return}, {"Juniper & Salt Bakery. " + switcher, "push button"}},
        {"Space opens the switcher again", {XKB_KEY_space}, {switcher, "radio button", "1 of 3"}},
        {"Down", {XKB_KEY_Down}, {"radio button", "2 of 3"}},
        {"Down to Me", {XKB_KEY_Down}, {"Me", "radio button", "3 of 3"}},
        {"Return chooses Me", {XKB_KEY_Return}, {"Me. " + switcher, "push button"}},
        {"Space opens the switcher from Me", {XKB_KEY_space}, {switcher, "radio button", "1 of 3"}},
        {"Escape closes it", {XKB_KEY_Escape}, {"Me. " + switcher, "push button"}},
    });
    ASSERT_TRUE(tabTo("Your account:")) << "Tab reaches the account menu";
    take({
        {"Space opens the account menu", {XKB_KEY_space}, {"Sign out on this computer", "1 of 2"}},
        {"Down in the account menu", {XKB_KEY_Down}, {"Sign out on", "of 2"}},
        {"Escape closes it", {XKB_KEY_Escape}, {"Your account:", "push button"}},
    });
    expectCleanLogs();
}

// Each section of the space shown: Down in the sections' list opens it, Tab goes into its pane, Shift+Tab
// back to the list.
void sectionsOf(OrcaShellJourney& j, const std::vector<std::string>& sections) {
    ASSERT_TRUE(j.tabTo(sections.front())) << "Tab reaches the sections' list";
    for (std::size_t i = 1; i < sections.size(); ++i) {
        SCOPED_TRACE(sections[i]);
        const std::string place = std::to_string(i + 1) + " of " + std::to_string(sections.size());
        j.take({{"Down to " + sections[i], {XKB_KEY_Down}, {sections[i], place}},
                {"Tab into the pane", {XKB_KEY_Tab}, {}}});
        ASSERT_TRUE(j.tabTo(sections[i], true, 8)) << "Shift+Tab goes back to the list";
    }
}

const std::vector<std::string> businessSections{"Home",      "Inbox",    "Website",  "Sales",
                                                "Customers", "Bookings", "Products", "Marketing"};

TEST_F(OrcaShellJourney, EachSectionsPaneOfTheFirstBusiness) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    sectionsOf(*this, businessSections);
    expectCleanLogs();
}

// Me is reached from a section it does not have, and from one it has.
TEST_F(OrcaShellJourney, EachSectionsPaneOfTheOtherBusinessAndMe) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    take({{"Ctrl+2 goes to the other business", {XKB_KEY_Control_L, XKB_KEY_2}, {}}});
    sectionsOf(*this, businessSections);
    take({{"Ctrl+3 goes to Me", {XKB_KEY_Control_L, XKB_KEY_3}, {}}});
    // From a row both spaces have, the keyboard stays on it and the space is told.
    take({{"Ctrl+1 goes to the first business from Home",
           {XKB_KEY_Control_L, XKB_KEY_1},
           {"Harbour Bike Repair", "Home", "1 of 8"}},
          {"Ctrl+3 goes back to Me from Home", {XKB_KEY_Control_L, XKB_KEY_3}, {"Me", "Home", "1 of 4"}}});
    sectionsOf(*this, {"Home", "Reminders", "Notes", "Calendar"});
    expectCleanLogs();
}

// Every menu of the menu bar, the approvals sheet from File, and About from Help.
TEST_F(OrcaShellJourney, EveryMenuOfTheBarTheApprovalsSheetAndAbout) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    // A control has the keyboard, for it to come back to as the menus close.
    ASSERT_TRUE(tabTo("Harbour Bike Repair. Switch business")) << "Tab reaches the switcher";
    // Right from a menu's item goes to the next menu of the bar.
    take({
        {"F10 opens File", {XKB_KEY_F10}, {"File", "1 of 5"}},
        {"Down in File", {XKB_KEY_Down}, {"Ask tandro", "1 of 3"}},
        {"Down in File", {XKB_KEY_Down}, {"Needs your OK", "2 of 3"}},
        {"Right to Edit", {XKB_KEY_Right}, {"Settings", "1 of 2"}},
        {"Right to View", {XKB_KEY_Right}, {"Refresh", "1 of 1"}},
        {"Right to Business", {XKB_KEY_Right}, {"Harbour Bike Repair", "1 of 3"}},
        {"Down in Business", {XKB_KEY_Down}, {"Juniper & Salt Bakery", "2 of 3"}},
        {"Right to Help", {XKB_KEY_Right}, {"About tandro", "1 of 1"}},
        {"Escape closes the menu", {XKB_KEY_Escape}, {}},
    });
    if (focused() && focused()->role == "menu item")
        take({{"Escape leaves the menu bar", {XKB_KEY_Escape}, {}}});
    take({
        {"F10 opens File", {XKB_KEY_F10}, {"File", "1 of 5"}},
        {"Down in File", {XKB_KEY_Down}, {"Ask tandro", "1 of 3"}},
        {"Down to Needs your OK", {XKB_KEY_Down}, {"Needs your OK", "2 of 3"}},
        {"Return opens the approvals sheet", {XKB_KEY_Return}, {"Needs your OK", "dialog"}},
        {"Tab in the sheet", {XKB_KEY_Tab}, {}},
        {"Escape closes the sheet", {XKB_KEY_Escape}, {}},
    });
    take({
        {"Alt+H opens Help", {XKB_KEY_Alt_L, XKB_KEY_h}, {"1 of"}},
    });
    // About is Help's last item.
    if (orca->saidSince(orca->spoken().size() - 2).find("About tandro") == std::string::npos)
        take({{"End to About", {XKB_KEY_End}, {"About tandro"}}});
    take({
        {"Return opens About", {XKB_KEY_Return}, {"About tandro"}},
        {"Escape closes About", {XKB_KEY_Escape}, {}},
    });
    expectCleanLogs();
}

// The sign-in screen of a start signed out: its start step, the email step and back.
TEST_F(OrcaShellJourney, TheSignInScreen) {
    startWithOrca({});
    ASSERT_TRUE(waitFor([&] { return saidInOrder(0, {"tandro frame"}); }, 90s))
        << "orca tells the sign-in window: " << orca->saidSince(0);
    quiet();
    ASSERT_TRUE(tabTo("Continue with email")) << "Tab reaches Continue with email";
    take({{"Space goes on by email", {XKB_KEY_space}, {}}});
    ASSERT_TRUE(tabTo("Other ways to sign in")) << "Tab reaches Other ways to sign in";
    take({{"Space goes back to the start step", {XKB_KEY_space}, {}},
          {"Tab in the start step", {XKB_KEY_Tab}, {}}});
    expectCleanLogs();
}

// The palette's results as the person types: a result the arrows moved to, then taken away by the next
// letter, is no object Orca cannot place.
TEST_F(OrcaShellJourney, ThePalettesResultsAsThePersonTypes) {
    startWithOrca({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAloneOnceTold()) << "the main window comes to the front";
    quiet();
    // A result the arrows move to is told as the field's active descendant: one of the results' choices.
    const std::vector<std::string> result{"selected radio button", "of"};
    take({{"Ctrl+K opens the palette", {XKB_KEY_Control_L, XKB_KEY_k}, {"Ask tandro or search"}},
          {"m", {XKB_KEY_m}, {"m"}},
          {"Down to a result", {XKB_KEY_Down}, result},
          {"Down to the next", {XKB_KEY_Down}, result},
          {"a takes the results away", {XKB_KEY_a}, {"a"}},
          {"Down to a result of the new ones", {XKB_KEY_Down}, result},
          {"BackSpace takes them away again", {XKB_KEY_BackSpace}, {"backspace"}},
          {"Escape closes the palette", {XKB_KEY_Escape}, {"frame"}}});
    expectCleanLogs();
}

} // namespace
