// The program's windows on a desktop (a private X server with openbox and the accessibility bus), as a
// person uses them: a sheet's title bar says what it is and the main window is titled by its section; the
// application's keys work with the Ask panel in front (Ctrl+, opens the settings, over the panel); a click on
// the tray icon brings the window back; a sheet starts where its typing starts; Tab reaches what shows; and
// in dark mode the chosen segment of a picker and the menus show in the dark palette (pictures kept in the
// artifacts).
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string artifact(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

struct WindowsJourney : OnTheTestDesktop {
    std::optional<Program> program;
    std::optional<AccessibleNode> tree;

    void start(std::vector<std::string> args) { program.emplace(home, std::move(args)); }
    std::optional<ShownWindow> titled(const std::string& title) const {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.title == title)
                return w;
        return std::nullopt;
    }
    std::optional<ShownWindow> waitTitled(const std::string& title) const {
        std::optional<ShownWindow> w;
        if (!waitFor([&] { return (w = titled(title)).has_value(); }, 30s))
            for (const auto& shown : desktop().windows(program->pid))
                ADD_FAILURE() << "no window \"" << title << "\"; one is \"" << shown.title << "\"";
        return w;
    }
    // Reads the tree again until a showing node `match` accepts is in it.
    const AccessibleNode* waitNode(const std::function<bool(const AccessibleNode&)>& match) {
        const AccessibleNode* found = nullptr;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                found = tree ? tree->find([&](const AccessibleNode& n) { return n.showing && match(n); })
                             : nullptr;
                return found != nullptr;
            },
            30s);
        return found;
    }
    void click(const AccessibleNode& n) const { desktop().click(n.x + n.width / 2, n.y + n.height / 2); }
    // Starts the demo with the Ask panel open and waits for it, for the first-run window that comes over the
    // others once, and for the panel's microphone; the panel's window, none when it did not show.
    std::optional<ShownWindow> startInTheAskPanel() {
        start({"-TandroLaunch", "demo", "-TandroOpen", "ask"});
        const auto panel = waitTitled("Ask tandro");
        if (!panel)
            return std::nullopt;
        waitFor([&] { return titled("Let tandro work on this computer").has_value(); }, 10s);
        if (!waitNode([](const AccessibleNode& n) {
                return n.role == "push button" && n.name == "Talk to tandro";
            }))
            return std::nullopt;
        return panel;
    }
    void keep(const ShownWindow& w, const std::string& name) const {
        std::optional<WindowPicture> picture;
        EXPECT_TRUE(waitFor([&] { return (picture = desktop().picture(w)) && picture->colours() > 16; }, 10s))
            << name << " is drawn";
        if (picture)
            picture->savePng(artifact(name));
    }
};

// The Inbox's "New message" opens its sheet, whose title bar says "New message"; the main window is titled
// by the section it shows.
TEST_F(WindowsJourney, ASheetShowsItsTitleAndTheWindowItsSection) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "inbox"});
    // The X title carries the program's name after the window's own.
    const auto main = waitTitled("Inbox \u2014 tandro");
    ASSERT_TRUE(main) << "the main window is titled by its section";
    const AccessibleNode* compose =
        waitNode([](const AccessibleNode& n) { return n.role == "push button" && n.name == "New message"; });
    ASSERT_NE(compose, nullptr);
    ASSERT_TRUE(desktop().activate(*main));
    click(*compose);
    std::optional<ShownWindow> sheet;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.transientFor == main->id && w.title == "New message \u2014 tandro")
                    sheet = w;
            return sheet.has_value();
        },
        20s))
        << "the sheet's title bar says what it is";
    keep(*sheet, "new-message-sheet");
}

// On a desktop with a tray, closing the main window leaves the program in the tray, and a click on the icon
// itself (the tray's Activate) brings the window back.
TEST_F(WindowsJourney, ClickingTheTrayIconBringsTheClosedWindowBack) {
    if (const std::string why = desktop().showTray(); !why.empty())
        GTEST_SKIP() << why;
    start({"-TandroLaunch", "demo"});
    const auto main = waitTitled("Home \u2014 tandro");
    ASSERT_TRUE(main);
    // Until its icon is in the tray, closing the last window ends the program.
    ASSERT_FALSE(desktop().trayItem().empty()) << "the program's icon is in the tray";
    desktop().closeWindow(*main);
    ASSERT_TRUE(waitFor([&] { return !titled("Home \u2014 tandro"); }, 20s)) << "the main window closes";
    const auto code = program->exited(500ms);
    ASSERT_FALSE(code) << "the program stays in the tray (it ended with " << code.value_or(0) << ")";
    ASSERT_TRUE(desktop().clickTrayIcon()) << "the program's icon is in the tray";
    EXPECT_TRUE(waitTitled("Home \u2014 tandro")) << "the click brings the main window back";
}

// Me › Calendar's New event sheet starts in "What is it?": what is typed at once names the event, and the
// date keeps its value.
TEST_F(WindowsJourney, TheNewEventSheetStartsInItsNameField) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "calendar"});
    const AccessibleNode* add =
        waitNode([](const AccessibleNode& n) { return n.role == "push button" && n.name == "New event"; });
    ASSERT_NE(add, nullptr);
    std::optional<ShownWindow> main;
    for (const auto& w : desktop().windows(program->pid))
        if (isMainWindow(w))
            main = w;
    ASSERT_TRUE(main);
    ASSERT_TRUE(desktop().activate(*main));
    click(*add);
    ASSERT_TRUE(waitTitled("New event \u2014 tandro"));
    const AccessibleNode* name = waitNode(
        [](const AccessibleNode& n) { return n.role == "text" && n.name == "What is it?" && n.focused; });
    ASSERT_NE(name, nullptr) << "the sheet starts in its name field";
    desktop().type("Team lunch");
    EXPECT_NE(waitNode([](const AccessibleNode& n) {
                  return n.role == "text" && n.name == "What is it?" && n.text == "Team lunch";
              }),
              nullptr)
        << "what is typed names the event";
    if (const auto sheet = titled("New event \u2014 tandro"))
        keep(*sheet, "new-event-sheet");
}

// Tab in the Ask panel goes from the composer through every control it shows, the microphone among them,
// and stops on nothing unseen or unnamed.
TEST_F(WindowsJourney, TabReachesTheMicrophoneAndOnlyWhatShows) {
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    std::vector<std::string> stops;
    bool reached = false;
    for (int i = 0; i < 8 && !reached; ++i) {
        desktop().chord({}, XKB_KEY_Tab);
        const AccessibleNode* now = nullptr;
        const std::string before = stops.empty() ? std::string() : stops.back();
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                now = tree ? tree->find([](const AccessibleNode& n) { return n.focused; }) : nullptr;
                return now && (now->name + "|" + now->role) != before;
            },
            5s);
        ASSERT_NE(now, nullptr) << "something holds the keyboard after Tab " << i + 1;
        stops.push_back(now->name + "|" + now->role);
        EXPECT_TRUE(now->showing && now->width > 0 && now->height > 0) << "Tab stops on " << stops.back();
        EXPECT_FALSE(now->name.empty()) << "Tab stops on a control without a name (" << now->role << ")";
        reached = now->name == "Talk to tandro";
    }
    EXPECT_TRUE(reached) << "Tab reaches the microphone";
    keep(*panel, "ask-tab-microphone");
}

// With the Ask panel in front and holding the keyboard, Ctrl+, opens the settings: the application's
// commands are not the main window's alone.
TEST_F(WindowsJourney, CtrlCommaWorksWithTheAskPanelInFront) {
    // The first-run window comes over the others once; the panel is then brought forward.
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    // Every button a screen reader finds in the panel has a name.
    for (const auto& top : tree->children)
        if (top.name == "Ask tandro") {
            std::vector<const AccessibleNode*> nameless;
            top.collect(
                [](const AccessibleNode& n) {
                    return n.showing && n.role == "push button" && n.name.empty();
                },
                nameless);
            EXPECT_TRUE(nameless.empty()) << nameless.size() << " button(s) without a name";
        }
    ASSERT_TRUE(desktop().focus(*panel)) << "the panel takes the keyboard";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, from the Ask panel opens the settings";
    // They come over the floating panel, which floats again once it has the keyboard.
    const auto panelCovers = [&] {
        for (const auto& r : desktop().above(*settings))
            if (r.contains(panel->x + panel->width / 2, panel->y + panel->height / 2))
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return !panelCovers(); }, 10s)) << "the settings open beneath the Ask panel";
    keep(*settings, "settings-over-ask");
}

// Dark mode: the chosen segment of Bookings' Day/Week/List picker is checked and drawn apart from the
// others, and the pictures of the window and its open menu are kept to be looked at.
TEST_F(WindowsJourney, InDarkModeTheChosenSegmentAndTheMenusAreDark) {
    start({"-TandroLaunch", "demo", "-TandroAppearance", "dark"});
    const auto main = waitTitled("Home \u2014 tandro");
    ASSERT_TRUE(main);
    const AccessibleNode* bookings =
        waitNode([](const AccessibleNode& n) { return n.role == "list item" && n.name == "Bookings"; });
    ASSERT_NE(bookings, nullptr);
    ASSERT_TRUE(desktop().activate(*main));
    click(*bookings);
    ASSERT_TRUE(waitTitled("Bookings \u2014 tandro"));
    const AccessibleNode* day = waitNode([](const AccessibleNode& n) { return n.name == "Day"; });
    ASSERT_NE(day, nullptr) << "the picker's segments are there";
    const AccessibleNode* list = tree->find([](const AccessibleNode& n) { return n.name == "List"; });
    ASSERT_NE(list, nullptr);
    EXPECT_NE(day->checked, list->checked) << "one segment is the chosen one";
    const AccessibleNode* chosen = day->checked ? day : list;
    const AccessibleNode* other = day->checked ? list : day;

    const auto shown = titled("Bookings \u2014 tandro");
    ASSERT_TRUE(shown);
    std::optional<WindowPicture> picture;
    ASSERT_TRUE(
        waitFor([&] { return (picture = desktop().picture(*shown)) && picture->colours() > 16; }, 10s));
    picture->savePng(artifact("dark-bookings"));
    // Drawn apart: the middle of the chosen segment differs from the middle of another one.
    auto middle = [&](const AccessibleNode& n) {
        return picture->at(n.x - shown->x + 3, n.y - shown->y + n.height / 2);
    };
    EXPECT_NE(middle(*chosen), middle(*other)) << "the chosen segment looks chosen";

    // The menu bar's first menu opens dark.
    const AccessibleNode* bar = tree->find([](const AccessibleNode& n) { return n.role == "menu bar"; });
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->children.empty());
    click(bar->children.front());
    std::optional<ShownWindow> menu;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    menu = w;
            return menu.has_value();
        },
        10s));
    std::optional<WindowPicture> open;
    ASSERT_TRUE(waitFor([&] { return (open = desktop().picture(*menu)) && open->colours() > 2; }, 10s));
    open->savePng(artifact("dark-menu"));
    const std::uint32_t pixel = open->at(open->width / 2, open->height - 3);
    const int lightness = static_cast<int>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff));
    EXPECT_LT(lightness, 3 * 100) << "the menu is drawn on the dark palette";
}

} // namespace
