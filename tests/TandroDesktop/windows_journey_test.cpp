// The program's windows on a desktop (a private X server with openbox and the accessibility bus), as a
// person uses them: a sheet's title bar says what it is and the main window is titled by its section; the
// application's keys work with the Ask panel in front (Ctrl+, opens the settings, over the panel, or brings
// them over it when they are open); the photo dialog gives the keyboard back to the chat; a click on
// the tray icon brings the window back; a sheet starts where its typing starts; Tab reaches what shows; in
// dark mode the chosen segment of a picker and the menus show in the dark palette; the palette's scope chips
// read whole inside the panel at its every width and under Tab, and a question sent from it opens the chat on
// its answer; and a screen reader reads the palette's results, the sign-in e-mail field and the settings'
// sections as what they are; signed out, opening the settings stores nothing in the keyring and they offer
// the sign-in, whose main window comes over them; the palette floats over the main window and Ctrl+K brings
// it back; one Quit ends the program with the palette open; Return in the sign-out question signs nobody out,
// and Tab there meets nothing unnamed; Settings › Keyboard opens again after the desktop turned dark; and on
// Wayland, Done in the first-run window leaves the Ask chat (pictures kept in the artifacts).
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <QScopeGuard>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string artifact(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

// A keyboard user goes through the chat's + menu: reached by Shift+Tab from the composer and opened by
// Space, held a moment as a finger holds it, it stays open; its second item, Choose a file, chosen by the
// arrow keys and Return, opens the file dialog; after Escape the + button has the keys again, and after the
// composer's own menu (the Menu key) typing goes to the composer. `menuShown` and `dialogShown` say what
// the desktop shows of the program `pid`.
void goThroughTheAddMenuByKeys(pid_t pid, const std::function<bool()>& menuShown,
                               const std::function<bool()>& dialogShown) {
    // What in the chat has the keyboard: its role and name ("" while nothing there has it).
    const auto focus = [&]() -> std::string {
        if (const auto tree = desktop().accessibleTree(pid))
            for (const auto& top : tree->children)
                if (top.name == "Ask tandro")
                    if (const auto* n = top.find([](const AccessibleNode& x) { return x.focused; }))
                        return n->role + "|" + n->name;
        return {};
    };
    const std::string plus = "push button|Add a photo or file";
    // Moves the keyboard by `key` (with `modifiers`) until `target` has it, a step at a time.
    const auto moveTo = [&](const std::vector<std::uint32_t>& modifiers, std::uint32_t key,
                            const std::function<bool(const std::string&)>& target) {
        std::string was;
        if (!waitFor([&] { return !(was = focus()).empty(); }, 30s))
            return false;
        for (int step = 0; step < 12 && !target(was); ++step) {
            desktop().chord(modifiers, key);
            std::string now;
            if (!waitFor([&] { return !(now = focus()).empty() && now != was; }, 20s))
                return false;
            was = now;
        }
        return target(was);
    };
    ASSERT_TRUE(waitFor([&] { return focus().starts_with("text|"); }, 30s))
        << "the composer has the keyboard";
    ASSERT_TRUE(moveTo({XKB_KEY_Shift_L}, XKB_KEY_Tab, [&](const std::string& f) { return f == plus; }))
        << "Shift+Tab reaches the + button";
    // Space held a moment, as a finger holds it: the menu opens as it goes down.
    const auto spaceOpensTheMenu = [&] {
        desktop().key(XKB_KEY_space, true);
        const bool opened = waitFor(menuShown, 10s);
        desktop().key(XKB_KEY_space, false);
        return opened;
    };
    ASSERT_TRUE(spaceOpensTheMenu()) << "Space opens the + menu";
    // Its second item, Choose a file, one down from the first, where a menu opened by a key starts: a menu
    // the compositor had closed at once takes no keys.
    desktop().chord({}, XKB_KEY_Down);
    desktop().chord({}, XKB_KEY_Return);
    ASSERT_TRUE(waitFor(dialogShown, 20s)) << "Choose a file, chosen by keys, opens the file dialog";
    ASSERT_TRUE(waitFor([&] { return focus().empty(); }, 20s)) << "the dialog has the keyboard";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !dialogShown(); }, 10s)) << "Escape closes it";
    ASSERT_TRUE(waitFor([&] { return focus() == plus; }, 30s)) << "the + button has the keyboard again";
    ASSERT_TRUE(spaceOpensTheMenu()) << "Space opens the + menu again";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10s)) << "Escape closes the menu";
    ASSERT_TRUE(waitFor([&] { return focus() == plus; }, 30s)) << "the + button has the keyboard again";
    ASSERT_TRUE(moveTo({}, XKB_KEY_Tab, [](const std::string& f) { return f.starts_with("text|"); }))
        << "Tab reaches the composer";
    // So with the composer's own menu, by the Menu key (Qt's, as on X11).
    desktop().key(XKB_KEY_Menu, true);
    const bool editingMenu = waitFor(menuShown, 10s);
    desktop().key(XKB_KEY_Menu, false);
    ASSERT_TRUE(editingMenu) << "the Menu key opens the composer's menu";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10s)) << "Escape closes the composer's menu";
    ASSERT_TRUE(waitFor([&] { return focus().starts_with("text|"); }, 30s))
        << "the composer has the keyboard";
    desktop().type("after the menus");
    EXPECT_TRUE(waitFor(
        [&] {
            const auto tree = desktop().accessibleTree(pid);
            return tree && tree->find([](const AccessibleNode& n) {
                return n.role == "text" && n.focused && n.text.find("after the menus") != std::string::npos;
            });
        },
        10s))
        << "what is typed lands in the composer";
}

struct WindowsJourney : ProgramOnTheTestDesktop {
    // The program started signed out, its settings opened from the sign-in window by Ctrl+,.
    std::optional<ShownWindow> settingsSignedOut() {
        start({});
        const auto window = waitTitled("tandro");
        if (!window)
            return std::nullopt;
        if (!desktop().activate(*window)) {
            ADD_FAILURE() << "the sign-in window comes to the front";
            return std::nullopt;
        }
        // A loaded machine may take a while to give the screen reader the window's tree.
        if (!waitNode([](const AccessibleNode& n) { return n.name == "Continue with email"; }, 60s)) {
            ADD_FAILURE() << "the sign-in window offers the email";
            return std::nullopt;
        }
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
        // Framed, the window stands where clicks read from its tree land.
        auto settings = waitTitled("Settings \u2014 tandro");
        if (!settings)
            return std::nullopt;
        if (!desktop().waitReady(*settings, 30s)) {
            ADD_FAILURE() << "the settings have the keyboard";
            return std::nullopt;
        }
        return settings;
    }
    // The demo with its palette open over the main window, its field holding the keyboard.
    std::optional<ShownWindow> openThePalette() {
        start({"-TandroLaunch", "demo"});
        if (!frontMain())
            return std::nullopt;
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
        const auto palette = waitTitled("Ask tandro");
        if (!palette || !waitNode([](const AccessibleNode& n) {
                return n.role == "text" && n.name == "Ask tandro or search";
            }))
            return std::nullopt;
        // Typed into once its field has the keyboard, not only its window.
        if (!desktop().focus(*palette) ||
            !desktop().waitFocusedField(
                program->pid, [](const AccessibleNode& n) { return n.name == "Ask tandro or search"; }))
            return std::nullopt;
        return palette;
    }
    // Starts the demo with the Ask panel open and waits for it, for the first-run window that comes over the
    // others once, and for the panel's microphone; the panel's window, none when it did not show.
    std::optional<ShownWindow> startInTheAskPanel() {
        start({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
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
    // Ctrl+, with the Ask panel holding the keyboard opens the settings over it: opened from it, they belong
    // to it.
    void settingsComeOver(const ShownWindow& panel) {
        ASSERT_TRUE(desktop().focus(panel)) << "the panel takes the keyboard";
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
        const auto settings = waitTitled("Settings \u2014 tandro");
        ASSERT_TRUE(settings) << "Ctrl+, from the Ask panel opens the settings";
        const auto panelCovers = [&] {
            for (const auto& r : desktop().above(*settings))
                if (r.contains(panel.x + panel.width / 2, panel.y + panel.height / 2))
                    return true;
            return false;
        };
        EXPECT_TRUE(waitFor([&] { return !panelCovers(); }, 10s))
            << "the settings open beneath the Ask panel";
        keep(*settings, "settings-over-ask");
    }
    // Whether something in the Ask chat has the keyboard.
    bool chatHasTheKeyboard() {
        tree = desktop().accessibleTree(program->pid);
        if (!tree)
            return false;
        for (const auto& top : tree->children)
            if (top.name == "Ask tandro" && top.find([](const AccessibleNode& n) { return n.focused; }))
                return true;
        return false;
    }
    // What in the Ask chat has the keyboard ("" when nothing there has it): its role, name, text and place.
    std::string chatFocus() {
        tree = desktop().accessibleTree(program->pid);
        if (tree)
            for (const auto& top : tree->children)
                if (top.name == "Ask tandro")
                    if (const auto* n = top.find([](const AccessibleNode& x) { return x.focused; }))
                        return n->role + "|" + n->name + "|" + n->text + "|" + std::to_string(n->x) + "," +
                               std::to_string(n->y);
        return {};
    }
    // The composer's text as the screen reader reads it, where it has the keyboard.
    std::optional<std::string> composerText() {
        const std::string f = chatFocus();
        if (!f.starts_with("text|"))
            return std::nullopt;
        const auto name = f.find('|', 5), text = f.find('|', name + 1);
        return f.substr(name + 1, text - name - 1);
    }
    // Opens the file chooser from the chat's + menu by the mouse: the + button, then "Choose a file" (the
    // menu's items are not on the accessibility bus: it is clicked where it is).
    void chooseAFileByTheMouse() {
        const AccessibleNode* add = waitNode([](const AccessibleNode& n) {
            return n.role == "push button" && n.name == "Add a photo or file";
        });
        ASSERT_NE(add, nullptr);
        click(*add);
        const auto menu = drawnMenu();
        ASSERT_TRUE(menu) << "the + menu opens";
        desktop().click(menu->x + menu->width / 2, menu->y + menu->height * 3 / 4);
    }
    // The portal's chooser shown over `owner` (its back end's window, or its stand-in's).
    static std::optional<ShownWindow> portalsChooserOver(const ShownWindow& owner) {
        for (const auto& w : desktop().windows(desktop().fileChooserPortal()))
            if (!w.popup && w.transientFor == owner.id)
                return w;
        return std::nullopt;
    }
    // The chat has the keyboard and keeps it: a Tab sent now, after whatever would take the keyboard away
    // was already on its way, moves it within the chat (or into the composer's text).
    bool chatKeepsTheKeyboard() {
        std::string was;
        // A walk of the accessible tree can take seconds on a loaded machine: the limits only bound a
        // failure.
        if (!waitFor([&] { return !(was = chatFocus()).empty(); }, 30s))
            return false;
        desktop().chord({}, XKB_KEY_Tab);
        return waitFor(
            [&] {
                const std::string now = chatFocus();
                return !now.empty() && now != was;
            },
            30s);
    }
    // The popup menu shown last, once it has drawn its items (they are not on the accessibility bus).
    std::optional<ShownWindow> drawnMenu() const {
        std::optional<ShownWindow> menu;
        waitFor(
            [&] {
                menu.reset();
                for (const auto& w : desktop().windows(program->pid))
                    if (w.popup)
                        menu = w;
                const auto picture = menu ? desktop().picture(*menu) : std::nullopt;
                return picture && picture->colours() > 2;
            },
            10s);
        return menu;
    }
    // The window shown over `owner` (a dialog), once keys sent reach it.
    std::optional<ShownWindow> readyDialogOver(const ShownWindow& owner) const {
        std::optional<ShownWindow> dialog;
        waitFor(
            [&] {
                dialog.reset();
                for (const auto& w : desktop().windows(program->pid))
                    if (!w.popup && w.transientFor == owner.id)
                        dialog = w;
                return dialog && desktop().ready(*dialog);
            },
            20s);
        return dialog;
    }
    // The desktop is GNOME, whose dialogs Qt leaves to GTK: its own file chooser.
    void onGnome() {
        home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
        // GTK's chooser reads the desktop's types, icons and its own settings' schemas from the data folders.
        for (const char* shared : {"mime", "icons", "glib-2.0"})
            std::filesystem::create_directory_symlink(std::filesystem::path("/usr/share") / shared,
                                                      home.dir.path() / "share" / shared);
    }
    // A screen reader that follows the program's events from before the chooser shows, as Orca does: a GTK
    // bridge in the program would then keep what it has met ready for it.
    struct ScreenReader {
        AccessibleReader reader{desktop().busAddress(), 10s};
        ScreenReader() {
            for (const char* kind : {"object:", "window:", "focus:"})
                reader.listenTo(kind);
        }
    };
    // Meeting the program again, the screen reader asks its root for all it holds ready: the program is one
    // application on the bus (Qt's), GTK's bridge having stayed out of it with GTK loaded by the platform
    // theme; nor does GTK then say anything in the program's output (its bridge would report there what it
    // cannot answer).
    void expectQuietAsItIsMetAgain(ScreenReader& screenReader) {
        const auto roots = screenReader.reader.programs(program->pid);
        EXPECT_EQ(roots.size(), 1U) << "the program has joined as one application";
        for (const auto& root : roots)
            EXPECT_TRUE(screenReader.reader.cachedItems(root)) << root.bus << " gives what it holds ready";
        EXPECT_EQ(screenReader.reader.stalled(), "");
        std::ifstream output(home.output());
        for (std::string line; std::getline(output, line);)
            EXPECT_EQ(line.find(" **"), std::string::npos)
                << "GLib's message in the program's output: " << line;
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
    ASSERT_NO_FATAL_FAILURE(settingsComeOver(*panel));
}

// Under GNOME's window manager too, the settings opened from the Ask panel come over it.
struct WindowsJourneyUnderMutter : WindowsJourney {
    void SetUp() override {
        // The one desktop of the run would keep mutter for the tests after this one: it runs alone, as ctest
        // runs each test.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1 ||
            !chooseWindowManager(WindowManager::mutter))
            GTEST_SKIP() << "GNOME's window manager runs for a test run alone, as ctest runs each";
        WindowsJourney::SetUp();
    }
};

TEST_F(WindowsJourneyUnderMutter, CtrlCommaFromTheAskPanelOpensTheSettingsOverIt) {
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_NO_FATAL_FAILURE(settingsComeOver(*panel));
}

// Ctrl+, from the Ask panel brings the settings over it even when they were already open, from the main
// window: they come over the window they were opened from last.
TEST_F(WindowsJourney, CtrlCommaFromTheAskPanelBringsOpenSettingsOverIt) {
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    std::optional<ShownWindow> main;
    for (const auto& w : desktop().windows(program->pid))
        if (isMainWindow(w))
            main = w;
    ASSERT_TRUE(main && desktop().focus(*main));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, from the main window opens the settings";
    // The window manager gives a new window the keyboard as it maps and frames it: asked before that, the
    // panel would have it taken away again.
    ASSERT_TRUE(desktop().waitReady(*settings)) << "the settings are mapped, framed and active";
    ASSERT_TRUE(desktop().focus(*panel)) << "the panel takes the keyboard";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto panelCovers = [&] {
        for (const auto& r : desktop().above(*settings))
            if (r.contains(panel->x + panel->width / 2, panel->y + panel->height / 2))
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return !panelCovers(); }, 10s)) << "the settings come over the Ask panel";
}

// The photo dialog opened from the Ask chat gives the keyboard back to the chat when it closes, not to the
// main window beneath.
TEST_F(WindowsJourney, AfterThePhotoDialogTheChatHasTheKeyboard) {
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    const AccessibleNode* add = waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Add a photo or file"; });
    ASSERT_NE(add, nullptr);
    click(*add);
    // The menu's items are not on the accessibility bus: its first, "Photo library", is clicked where it is.
    const auto menu = drawnMenu();
    ASSERT_TRUE(menu) << "the add menu opens";
    desktop().click(menu->x + menu->width / 2, menu->y + menu->height / 4);
    const auto dialog = [&] {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.transientFor == panel->id)
                return true;
        return false;
    };
    ASSERT_TRUE(readyDialogOver(*panel)) << "the photo dialog opens over the chat and has the keyboard";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !dialog(); }, 10s)) << "Escape closes the dialog";
    EXPECT_TRUE(waitFor([&] { return chatHasTheKeyboard(); }, 30s)) << "the chat has the keyboard again";
    EXPECT_TRUE(chatKeepsTheKeyboard()) << "and keeps it";
}

// On X11 so: the chat's + menu opens by Space and works by keys.
TEST_F(WindowsJourney, TheAddMenuOpensAndWorksByKeys) {
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    goThroughTheAddMenuByKeys(
        program->pid,
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    return true;
            return false;
        },
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (!w.popup && w.transientFor == panel->id)
                    return true;
            return false;
        });
}

// After the chat's + menu, the composer's own menu and the + menu's file dialog, typing goes to the composer,
// not to the header's buttons (a space there would turn spoken answers on), with a screen reader following
// the program too. Under GNOME with no portal on the bus the dialog is Qt's own, not GTK's.
struct FileDialogJourney : WindowsJourney, ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Desktops, FileDialogJourney, ::testing::Values("Qt", "GNOME"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(FileDialogJourney, AfterTheAddMenuAndTheFileDialogTypingGoesToTheComposer) {
    const bool gnome = std::string(GetParam()) == "GNOME";
    if (gnome)
        onGnome();
    ScreenReader screenReader;
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    const auto typedIntoTheComposer = [&](const std::string& text) {
        if (!desktop().waitFocusedField(program->pid))
            return false;
        desktop().type(text);
        return waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                return tree && tree->find([&](const AccessibleNode& n) {
                    return n.role == "text" && n.focused && n.text.find(text) != std::string::npos;
                });
            },
            10s);
    };
    ASSERT_TRUE(typedIntoTheComposer("a")) << "the composer has the keyboard as the chat opens";
    const auto openTheMenu = [&]() -> std::optional<ShownWindow> {
        const AccessibleNode* add = waitNode([](const AccessibleNode& n) {
            return n.role == "push button" && n.name == "Add a photo or file";
        });
        if (!add)
            return std::nullopt;
        click(*add);
        return drawnMenu();
    };
    const auto menuShown = [&] {
        for (const auto& w : desktop().windows(program->pid))
            if (w.popup)
                return true;
        return false;
    };
    ASSERT_TRUE(openTheMenu()) << "the + menu opens";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10s)) << "Escape closes the menu";
    ASSERT_TRUE(desktop().waitReady(*panel)) << "the chat has the keyboard after the menu";
    EXPECT_TRUE(typedIntoTheComposer("b")) << "after the menu, typing goes to the composer";
    // So after the composer's own menu (its editing menu, by the Menu key), which the program does not open.
    desktop().chord({}, XKB_KEY_Menu);
    ASSERT_TRUE(waitFor(menuShown, 10s)) << "the Menu key opens the composer's menu";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10s)) << "Escape closes the composer's menu";
    EXPECT_TRUE(typedIntoTheComposer("d")) << "after the composer's menu, typing goes to the composer";
    // Its second item, "Choose a file", is clicked where it is (the items are not on the accessibility bus).
    const auto menu = openTheMenu();
    ASSERT_TRUE(menu) << "the + menu opens again";
    desktop().click(menu->x + menu->width / 2, menu->y + menu->height * 3 / 4);
    const auto dialog = [&] {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.transientFor == panel->id)
                return true;
        return false;
    };
    ASSERT_TRUE(readyDialogOver(*panel)) << "the file dialog opens over the chat and has the keyboard";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !dialog(); }, 10s)) << "Escape closes the dialog";
    ASSERT_TRUE(desktop().waitReady(*panel)) << "the chat has the keyboard after the dialog";
    EXPECT_TRUE(typedIntoTheComposer("c")) << "after the file dialog, typing goes to the composer";
    if (gnome)
        expectQuietAsItIsMetAgain(screenReader);
}

// The file chooser under GNOME, 20 times in a row from the chat's + menu, ended by Escape, by its Cancel and
// by a file chosen, the first-run window open under the chat for the first ten and closed for the others: the
// portal's (xdg-desktop-portal with its GTK back end, drawn in the back end's process over the chat), and
// Qt's own where no portal answers. Each time the chooser comes with the keyboard and is titled by what it
// is for; what the person types the moment its window goes (sent as the X server unmaps it, before the
// window manager has moved the keyboard) lands where they came from: in the composer after
// the mouse, on the + button after the keys (a Tab then types into the composer), under openbox (which gives
// another window of the program the keyboard a moment as the portal's chooser goes, the main window or the
// settings behind the chat) and under GNOME's window manager (which maps the portal's chooser without the
// keyboard unless the program hands it over). The program stays one application on the accessibility bus,
// and GTK says nothing in its output.
struct ChooserRow {
    const char* name;
    bool portal;
    WindowManager manager;
    bool byKeys;         // the + menu by the keyboard, not the mouse
    bool settingsBehind; // the settings open behind the chat
};

const ChooserRow chooserRows[] = {
    {"Portal", true, WindowManager::openbox, false, false},
    {"NoPortal", false, WindowManager::openbox, false, false},
    {"PortalByKeys", true, WindowManager::openbox, true, false},
    {"PortalWithTheSettingsBehind", true, WindowManager::openbox, false, true},
    {"PortalByKeysWithTheSettingsBehind", true, WindowManager::openbox, true, true},
    {"PortalUnderMutter", true, WindowManager::mutter, false, false},
    {"PortalByKeysUnderMutter", true, WindowManager::mutter, true, false},
};

void PrintTo(const ChooserRow& row, std::ostream* out) {
    *out << row.name;
}

// A journey on the desktop of a row's window manager (`Row::manager`).
template <class Row> struct UnderAWindowManager : WindowsJourney, ::testing::WithParamInterface<Row> {
    void SetUp() override {
        // The one desktop of the run would keep mutter for the tests after this one: it runs alone, as ctest
        // runs each test.
        if (this->GetParam().manager != WindowManager::openbox &&
            ::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
            GTEST_SKIP() << "GNOME's window manager runs for a test run alone, as ctest runs each";
        if (!chooseWindowManager(this->GetParam().manager))
            GTEST_SKIP() << "the desktop of this run has another window manager";
        WindowsJourney::SetUp();
    }
};

struct ChooserJourney : UnderAWindowManager<ChooserRow> {};

INSTANTIATE_TEST_SUITE_P(UnderGnome, ChooserJourney, ::testing::ValuesIn(chooserRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ChooserJourney, AfterTheChooserTheComposerHasTheKeyboardEveryTime) {
    const ChooserRow row = GetParam();
    const bool portal = row.portal;
    onGnome();
    if (portal)
        if (const std::string why = desktop().startFileChooserPortal(); !why.empty())
            GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    ScreenReader screenReader;
    // A file in the home folder, where the chooser opens, to choose by typing its name.
    std::ofstream(home.dir.path() / "notes") << "opening hours\n";
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    const auto composerHasIt = [&] { return chatFocus().starts_with("text|"); };
    ASSERT_TRUE(waitFor(composerHasIt, 30s)) << "the composer has the keyboard as the chat opens";
    if (row.settingsBehind) {
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
        const auto settings = waitTitled("Settings \u2014 tandro");
        ASSERT_TRUE(settings && desktop().waitReady(*settings, 30s)) << "Ctrl+, opens the settings";
        ASSERT_TRUE(desktop().focus(*panel)) << "the chat comes over the settings";
        ASSERT_TRUE(waitFor(composerHasIt, 30s));
    }
    // Whose windows the chooser is: the portal's back end's, or the program's own.
    const pid_t drawer = portal ? desktop().fileChooserPortal() : program->pid;
    const auto dialog = [&]() -> std::optional<ShownWindow> {
        for (const auto& w : desktop().windows(drawer))
            if (!w.popup && w.transientFor == panel->id)
                return w;
        return std::nullopt;
    };
    const std::string plus = "push button|Add a photo or file";
    // From the composer to the + button by Shift+Tab, a step at a time.
    const auto toThePlusButton = [&] {
        std::string was = chatFocus();
        for (int step = 0; step < 12 && !was.starts_with(plus); ++step) {
            desktop().chord({XKB_KEY_Shift_L}, XKB_KEY_Tab);
            std::string now;
            if (!waitFor([&] { return !(now = chatFocus()).empty() && now != was; }, 20s))
                return false;
            was = now;
        }
        return was.starts_with(plus);
    };
    std::string typed = composerText().value_or("");
    int kept = 0;
    enum class End { escape, cancel, file };
    for (int round = 0; round < 20; ++round) {
        const End end = static_cast<End>(round % 3);
        SCOPED_TRACE("round " + std::to_string(round + 1) +
                     (end == End::escape   ? ", Escape"
                      : end == End::cancel ? ", Cancel"
                                           : ", a file chosen"));
        if (round == 10) {
            const auto firstRun = [&]() -> std::optional<ShownWindow> {
                for (const auto& w : desktop().windows(program->pid))
                    if (!w.popup && w.title.starts_with("Let tandro work on this computer"))
                        return w;
                return std::nullopt;
            };
            if (const auto open = firstRun()) {
                desktop().closeWindow(*open);
                ASSERT_TRUE(waitFor([&] { return !firstRun(); }, 20s)) << "the first-run window closes";
                ASSERT_TRUE(desktop().focus(*panel));
                ASSERT_TRUE(waitFor(composerHasIt, 30s));
            }
        }
        if (row.byKeys) {
            ASSERT_TRUE(toThePlusButton()) << "Shift+Tab reaches the + button";
            // Space held a moment, as a finger holds it: the menu opens as it goes down.
            desktop().key(XKB_KEY_space, true);
            const bool opened = drawnMenu().has_value();
            desktop().key(XKB_KEY_space, false);
            ASSERT_TRUE(opened) << "Space opens the + menu";
            // Its second item, Choose a file, one down from the first, where a menu opened by a key starts.
            desktop().chord({}, XKB_KEY_Down);
            desktop().chord({}, XKB_KEY_Return);
        } else {
            ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
        }
        std::optional<ShownWindow> chooser;
        ASSERT_TRUE(waitFor([&] { return (chooser = dialog()) && desktop().ready(*chooser); }, 30s))
            << "the chooser opens over the chat with the keyboard; the active window is "
            << desktop().activeWindow() << ", the chooser " << (chooser ? chooser->id : 0);
        // The program's own windows carry its name after their own.
        EXPECT_TRUE(chooser->title == "Choose files" || chooser->title == "Choose files \u2014 tandro")
            << "the chooser is titled by what it is for: " << chooser->title;
        if (portal) {
            // A screen reader finds the portal's alone: the program's window that blocks the chat is none.
            const auto own = desktop().accessibleTree(program->pid);
            EXPECT_TRUE(own && !own->find([](const AccessibleNode& n) { return n.name == "Choose files"; }))
                << "the program shows a chooser of its own on the accessibility bus";
        }
        if (round == 0) {
            // Once it has drawn its buttons.
            waitFor([&] {
                const auto t = desktop().accessibleTree(drawer);
                return t && t->find([](const AccessibleNode& n) {
                    return n.showing && n.role == "push button" && n.name == "Cancel";
                });
            });
            keep(*chooser, portal ? "portal-file-chooser" : "own-file-chooser");
        }
        // What ends it: the person types on as its window goes.
        std::function<void()> endIt;
        switch (end) {
        case End::escape:
            endIt = [] { desktop().chord({}, XKB_KEY_Escape); };
            break;
        case End::cancel:
            endIt = [&] {
                EXPECT_TRUE(waitFor([&] { return desktop().press(drawer, "push button", "Cancel"); }, 20s))
                    << "the chooser has Cancel";
            };
            break;
        case End::file:
            if (portal) {
                // The portal's chooser opens where GTK's does (its recent files): a path typed from "/" goes
                // into its location field.
                const std::string path = (home.dir.path() / "notes").string();
                const auto typed = [&](const std::string& text) {
                    const auto t = desktop().accessibleTree(drawer);
                    return t && t->find([&](const AccessibleNode& n) {
                        return n.focused && n.role == "text" && n.text.starts_with(text);
                    });
                };
                // The field opens with the "/", and has the keyboard only then.
                desktop().type("/");
                ASSERT_TRUE(waitFor([&] { return typed("/"); }, 20s)) << "the chooser's location field opens";
                desktop().type(path.substr(1));
                ASSERT_TRUE(waitFor(
                    [&] {
                        const auto t = desktop().accessibleTree(drawer);
                        return t && t->find([&](const AccessibleNode& n) {
                            return n.focused && n.role == "text" && n.text.starts_with(path);
                        });
                    },
                    20s))
                    << "the path is typed into the chooser:" <<
                    [&] {
                        std::string seen;
                        if (const auto t = desktop().accessibleTree(drawer)) {
                            std::vector<const AccessibleNode*> all;
                            t->collect([](const AccessibleNode& n) { return n.focused || n.role == "text"; },
                                       all);
                            for (const auto* n : all)
                                seen += "\n  " + n->role + " \"" + n->name + "\" \"" + n->text + "\"" +
                                        (n->focused ? " focused" : "");
                        }
                        return seen;
                    }();
            } else {
                // Qt's has the keyboard in its name field.
                ASSERT_TRUE(desktop().waitFocusedField(program->pid))
                    << "the chooser's name field has the keyboard";
                desktop().type("notes");
                ASSERT_TRUE(waitFor(
                    [&] {
                        const auto t = desktop().accessibleTree(program->pid);
                        return t && t->find([](const AccessibleNode& n) {
                            return n.focused && n.role == "text" && n.text == "notes";
                        });
                    },
                    20s))
                    << "the name is typed into the chooser";
            }
            endIt = [] { desktop().chord({}, XKB_KEY_Return); };
            break;
        }
        // The person types on the moment the portal's chooser goes, before the window manager has moved
        // the keyboard (once Qt's own has gone): after the keys, the + button's Tab first.
        if (portal) {
            ASSERT_TRUE(desktop().typeAsItGoes(*chooser, endIt, row.byKeys ? "\tzq" : "zq"))
                << "the chooser goes";
            ASSERT_TRUE(waitFor([&] { return !dialog(); }, 20s)) << "the chooser closes";
        } else {
            endIt();
            ASSERT_TRUE(waitFor([&] { return !dialog(); }, 20s)) << "the chooser closes";
            if (row.byKeys)
                desktop().chord({}, XKB_KEY_Tab);
            desktop().type("zq");
        }
        typed += "zq";
        const bool landed = waitFor([&] { return composerText() == typed; }, 30s);
        kept += landed;
        EXPECT_TRUE(landed) << "what is typed at once lands in the composer; the keyboard is on: "
                            << chatFocus();
        // A round that lost its keys does not fail the next.
        if (const auto now = composerText())
            typed = *now;
        else
            ASSERT_TRUE(desktop().focus(*panel) && waitFor(composerHasIt, 30s));
    }
    std::printf("%s: %d of 20 rounds kept every key\n", row.name, kept);
    // And what is typed lands there.
    ASSERT_TRUE(desktop().waitFocusedField(program->pid));
    desktop().type("done");
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            return tree && tree->find([](const AccessibleNode& n) {
                return n.role == "text" && n.focused && n.text.find("done") != std::string::npos;
            });
        },
        10s));
    expectQuietAsItIsMetAgain(screenReader);
}

// What the person types the moment the portal's chooser goes (sent as the X server unmaps it, before the
// window manager has moved the keyboard anywhere) and on until the portal's answer comes, 0, 1 or 4 s
// after the chooser hid, lands in the composer, in order and once: under openbox and under GNOME's window
// manager, on a busy machine too. The portal is the tests' stand-in, whose chooser maps without the keyboard
// as GTK's does. A few rounds each; TANDRO_CHOOSER_ROUNDS asks for more.
struct LateAnswerRow {
    const char* name;
    WindowManager manager;
    std::chrono::milliseconds answerAfter;
};

const LateAnswerRow lateAnswerRows[] = {
    {"AtOnce", WindowManager::openbox, 0ms},
    {"ASecondLate", WindowManager::openbox, 1000ms},
    {"FourSecondsLate", WindowManager::openbox, 4000ms},
    {"AtOnceUnderMutter", WindowManager::mutter, 0ms},
    {"ASecondLateUnderMutter", WindowManager::mutter, 1000ms},
    {"FourSecondsLateUnderMutter", WindowManager::mutter, 4000ms},
};

void PrintTo(const LateAnswerRow& row, std::ostream* out) {
    *out << row.name;
}

int chooserRounds(int otherwise) {
    const char* asked = std::getenv("TANDRO_CHOOSER_ROUNDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : otherwise;
}

// The lines of the stand-in portal's log that say `what`.
int portalSaid(const std::string& log, const std::string& what) {
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line == what;
    return count;
}

struct LateAnswerJourney : UnderAWindowManager<LateAnswerRow> {};

INSTANTIATE_TEST_SUITE_P(Portals, LateAnswerJourney, ::testing::ValuesIn(lateAnswerRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LateAnswerJourney, WhatIsTypedAsTheChooserGoesLandsInTheComposer) {
    const LateAnswerRow row = GetParam();
    const std::string log = (home.dir.path() / "portal.log").string();
    if (const std::string why = desktop().startChooserProbe(row.answerAfter, log); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    const auto composerHasIt = [&] { return composerText().has_value(); };
    ASSERT_TRUE(waitFor(composerHasIt, 30s)) << "the composer has the keyboard as the chat opens";
    const auto dialog = [&] { return portalsChooserOver(*panel); };
    std::string typed = composerText().value_or("");
    const int rounds = chooserRounds(3);
    int kept = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
        std::optional<ShownWindow> chooser;
        ASSERT_TRUE(waitFor([&] { return (chooser = dialog()) && desktop().ready(*chooser); }, 30s))
            << "the chooser opens over the chat with the keyboard; the active window is "
            << desktop().activeWindow() << ", the chooser " << (chooser ? chooser->id : 0) << "; the portal "
            << (portalSaid(log, "asked") > round ? "was asked" : "was not asked") << [&] {
                   std::string all;
                   for (const auto& w : desktop().windows(desktop().fileChooserPortal()))
                       all += " " + w.title + ":" + std::to_string(w.transientFor) + (w.popup ? "p" : "");
                   std::ifstream in(log);
                   for (std::string line; std::getline(in, line);)
                       all += " [" + line + "]";
                   return all + " panel " + std::to_string(panel->id);
               }();
        ASSERT_TRUE(desktop().typeAsItGoes(
            *chooser, [] { desktop().chord({}, XKB_KEY_Escape); }, "zq"))
            << "Escape hides the chooser";
        typed += "zq";
        if (row.answerAfter > 0ms) {
            // Once the chat has the keyboard again, before the portal's answer: typed on there.
            waitFor([&] { return desktop().hasKeyboard(*panel) || portalSaid(log, "answered") > round; },
                    30s);
            const bool beforeTheAnswer = portalSaid(log, "answered") <= round;
            desktop().type("w");
            typed += "w";
            if (!beforeTheAnswer)
                std::printf("round %d: the answer came before the keys\n", round + 1);
        }
        const bool landed = waitFor([&] { return composerText() == typed; }, 30s);
        kept += landed;
        EXPECT_TRUE(landed) << "what is typed as the chooser goes lands in the composer, once and in order; "
                            << "the keyboard is on: " << chatFocus() << " (typed \"" << typed << "\")"
                            << "; the program's last words:" << lastWords();
        // A round that lost its keys does not fail the next.
        if (const auto now = composerText())
            typed = *now;
        else
            ASSERT_TRUE(desktop().focus(*panel) && waitFor(composerHasIt, 30s));
    }
    std::printf("%s: %d of %d rounds kept every key\n", row.name, kept, rounds);
}

// Keys typed while the portal's answer is still to come, some in the chat (which its chooser still blocks)
// and then some in the settings behind it, land in the composer in the order typed once the answer comes:
// those typed in the chat wait in the window system's hold, those typed in the settings go behind them.
TEST_F(WindowsJourney, KeysTypedInTheChatAndThenInTheSettingsBeforeALateAnswerLandInOrder) {
    const std::string log = (home.dir.path() / "portal.log").string();
    if (const std::string why = desktop().startChooserProbe(8000ms, log); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings && desktop().waitReady(*settings, 30s)) << "Ctrl+, opens the settings";
    ASSERT_TRUE(desktop().focus(*panel)) << "the chat comes over the settings";
    ASSERT_TRUE(waitFor([&] { return composerText().has_value(); }, 30s));
    std::string typed = composerText().value_or("");
    ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
    std::optional<ShownWindow> chooser;
    ASSERT_TRUE(
        waitFor([&] { return (chooser = portalsChooserOver(*panel)) && desktop().ready(*chooser); }, 30s))
        << "the chooser opens over the chat with the keyboard";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !portalsChooserOver(*panel) && desktop().hasKeyboard(*panel); }, 30s))
        << "the chooser hides and the chat has the keyboard";
    desktop().type("r");
    ASSERT_TRUE(desktop().focus(*settings)) << "the settings take the keyboard";
    desktop().type("q");
    typed += "rq";
    const bool beforeTheAnswer = portalSaid(log, "answered") == 0;
    EXPECT_TRUE(waitFor([&] { return composerText() == typed; }, 30s))
        << "the keys land in the composer in the order typed: " << composerText().value_or("(none)")
        << " against " << typed;
    EXPECT_TRUE(beforeTheAnswer) << "the keys were typed before the portal answered";
}

// A launcher of another program (as dmenu or rofi) that grabs the keyboard the moment the portal's chooser
// goes, the pointer resting where no window is, while the program still holds the keys typed as it went:
// what the person types into the launcher reaches the launcher alone, never the composer, under openbox and
// under GNOME's window manager; once it has gone and the chat has the keyboard again, what they type lands in
// the composer.
struct GrabRow {
    const char* name;
    WindowManager manager;
};

const GrabRow grabRows[] = {{"UnderOpenbox", WindowManager::openbox}, {"UnderMutter", WindowManager::mutter}};

void PrintTo(const GrabRow& row, std::ostream* out) {
    *out << row.name;
}

struct GrabbingLauncherJourney : UnderAWindowManager<GrabRow> {};

INSTANTIATE_TEST_SUITE_P(AsTheChooserGoes, GrabbingLauncherJourney, ::testing::ValuesIn(grabRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(GrabbingLauncherJourney, KeysTypedIntoALauncherThatGrabsTheKeyboardNeverReachTheComposer) {
    const std::string log = (home.dir.path() / "portal.log").string();
    if (const std::string why = desktop().startChooserProbe(1000ms, log); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    ASSERT_TRUE(waitFor([&] { return composerText().has_value(); }, 30s))
        << "the composer has the keyboard as the chat opens";
    GrabbingLauncher launcher;
    std::string typed = composerText().value_or("");
    const int rounds = chooserRounds(3);
    int kept = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
        std::optional<ShownWindow> chooser;
        ASSERT_TRUE(
            waitFor([&] { return (chooser = portalsChooserOver(*panel)) && desktop().ready(*chooser); }, 30s))
            << "the chooser opens over the chat with the keyboard";
        // The pointer rests where no window is (under openbox; GNOME's window manager keeps a window of its
        // own under all others): as the chooser goes, the keyboard follows it there.
        const bool bare = desktop().hover(2555, 1595);
        ASSERT_TRUE(bare || GetParam().manager != WindowManager::openbox) << "no window lies in the corner";
        bool grabbed = false;
        ASSERT_TRUE(desktop().typeAsItGoes(
            *chooser, [] { desktop().chord({}, XKB_KEY_Escape); }, "secret", 20s,
            [&] { grabbed = launcher.open(); }))
            << "Escape hides the chooser";
        ASSERT_TRUE(grabbed) << "the launcher grabs the keyboard";
        EXPECT_TRUE(waitFor([&] { return launcher.typed() == "secret"; }, 20s))
            << "the launcher has what was typed: " << launcher.typed();
        launcher.close();
        ASSERT_TRUE(waitFor([&] { return desktop().hasKeyboard(*panel) && composerText().has_value(); }, 30s))
            << "the chat has the keyboard again, its composer ready";
        desktop().type("ok");
        typed += "ok";
        const bool landed = waitFor([&] { return composerText() == typed; }, 30s);
        kept += landed && composerText()->find("secret") == std::string::npos;
        EXPECT_TRUE(landed) << "the composer has only what was typed there: \"" << composerText().value_or("")
                            << "\" against \"" << typed << "\"";
        if (const auto now = composerText())
            typed = *now;
    }
    std::printf("%s: %d of %d rounds kept the launcher's keys from the composer\n", GetParam().name, kept,
                rounds);
}

// Another program's window has the keyboard; the person clicks into the Ask panel's composer, opens the
// portal's file chooser there and closes it: under openbox (which falls back to the window it gave the
// keyboard before, the other program's) the keyboard comes back to the composer, and what they type lands
// there, each of five rounds.
TEST_F(WindowsJourney, TheChooserFromTheAskPanelGivesTheComposerTheKeyboardBackOverAnotherProgram) {
    onGnome();
    if (const std::string why = desktop().startFileChooserPortal(); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    const auto other = framedOtherProgram("Notes");
    ASSERT_TRUE(other) << "the other program's window shows";
    const auto composer = [&]() -> std::optional<AccessibleNode> {
        if (const auto t = desktop().accessibleWindow(program->pid, "Ask tandro"))
            if (const auto* n =
                    t->find([](const AccessibleNode& x) { return x.role == "text" && x.showing; }))
                return *n;
        return std::nullopt;
    };
    std::string typed;
    int kept = 0;
    constexpr int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ASSERT_TRUE(desktop().focus(*other->window())) << "the other program has the keyboard";
        std::optional<AccessibleNode> field;
        ASSERT_TRUE(waitFor([&] { return (field = composer()).has_value(); }, 30s)) << "the composer shows";
        desktop().click(field->x + field->width / 2, field->y + field->height / 2);
        ASSERT_TRUE(waitFor([&] { return desktop().hasKeyboard(*panel) && composerText().has_value(); }, 30s))
            << "a click gives the composer the keyboard";
        typed = *composerText();
        ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
        std::optional<ShownWindow> chooser;
        ASSERT_TRUE(
            waitFor([&] { return (chooser = portalsChooserOver(*panel)) && desktop().ready(*chooser); }, 30s))
            << "the chooser opens over the chat with the keyboard";
        desktop().chord({}, XKB_KEY_Escape);
        ASSERT_TRUE(waitFor([&] { return !portalsChooserOver(*panel); }, 20s)) << "Escape closes the chooser";
        const bool back =
            waitFor([&] { return desktop().hasKeyboard(*panel) && composerText().has_value(); }, 20s);
        EXPECT_TRUE(back) << "the composer has the keyboard back; the active window is "
                          << desktop().activeWindow() << ", the other program's " << other->window()->id;
        desktop().type("ok");
        typed += "ok";
        const bool landed = waitFor([&] { return composerText() == typed; }, 20s);
        EXPECT_TRUE(landed) << "what is typed lands in the composer: \"" << composerText().value_or("(none)")
                            << "\" against \"" << typed << "\"";
        kept += back && landed;
    }
    std::printf("the composer had the keyboard back in %d of %d rounds\n", kept, rounds);
}

// Under GNOME with its portal, the portal restarted (xdg-desktop-portal --replace, on the test's own bus)
// while its chooser shows over the chat: the chooser goes with nothing chosen, and the chat takes the keys
// again; the next chooser is the new portal's.
TEST_F(WindowsJourney, AReplacedPortalsChooserEndsAndTheChatIsLive) {
    onGnome();
    if (const std::string why = desktop().startFileChooserPortal(); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    ASSERT_TRUE(waitFor([&] { return composerText().has_value(); }, 30s));
    const auto dialog = [&] { return portalsChooserOver(*panel); };
    const std::string typed = composerText().value_or("") + "zq";
    ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
    std::optional<ShownWindow> chooser;
    ASSERT_TRUE(waitFor([&] { return (chooser = dialog()) && desktop().ready(*chooser); }, 30s))
        << "the chooser opens over the chat with the keyboard";
    ASSERT_TRUE(desktop().replaceFileChooserPortal()) << "another portal takes the name";
    EXPECT_TRUE(waitFor([&] { return !dialog(); }, 30s)) << "the replaced portal's chooser goes";
    ASSERT_TRUE(waitFor([&] { return desktop().ready(*panel) && composerText().has_value(); }, 30s))
        << "the composer has the keyboard again; the active window is " << desktop().activeWindow();
    desktop().type("zq");
    EXPECT_TRUE(waitFor([&] { return composerText() == typed; }, 30s))
        << "what is typed lands in the composer; the keyboard is on: " << chatFocus();
    // The next chooser is the new portal's, and goes by Escape.
    ASSERT_NO_FATAL_FAILURE(chooseAFileByTheMouse());
    ASSERT_TRUE(waitFor([&] { return (chooser = dialog()) && desktop().ready(*chooser); }, 30s))
        << "the chooser opens again";
    desktop().chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(waitFor([&] { return !dialog(); }, 30s)) << "Escape closes it";
}

// Under GNOME with its portal, the chat's + menu by keys: the portal's chooser, ended by Escape, gives the
// + button the keyboard again.
TEST_F(WindowsJourney, ThePortalsChooserGivesThePlusButtonTheKeyboardBackByKeys) {
    onGnome();
    if (const std::string why = desktop().startFileChooserPortal(); !why.empty())
        GTEST_SKIP() << why;
    const auto stopPortal = qScopeGuard([] { desktop().stopFileChooserPortal(); });
    ScreenReader screenReader;
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_TRUE(desktop().focus(*panel));
    goThroughTheAddMenuByKeys(
        program->pid,
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    return true;
            return false;
        },
        [&] {
            for (const auto& w : desktop().windows(desktop().fileChooserPortal()))
                if (!w.popup && w.transientFor == panel->id)
                    return true;
            return false;
        });
    expectQuietAsItIsMetAgain(screenReader);
}

// With the chat holding the keyboard, the queue chosen in the tray comes over the chat alone, the main window
// staying under the chat; when the queue closes, the chat has the keyboard again.
TEST_F(WindowsJourney, TheQueueFromTheTrayComesOverTheChatAloneAndGivesItTheKeyboardBack) {
    if (const std::string why = desktop().showTray(); !why.empty())
        GTEST_SKIP() << why;
    const auto panel = startInTheAskPanel();
    ASSERT_TRUE(panel) << "the Ask panel shows with its microphone";
    ASSERT_FALSE(desktop().trayItem().empty()) << "the program's icon is in the tray";
    std::optional<ShownWindow> main;
    for (const auto& w : desktop().windows(program->pid))
        if (isMainWindow(w))
            main = w;
    ASSERT_TRUE(main);
    ASSERT_TRUE(desktop().focus(*panel));
    ASSERT_TRUE(waitFor([&] { return chatHasTheKeyboard(); }, 10s));
    ASSERT_TRUE(desktop().chooseTrayItem("Needs your OK\u2026")) << "the tray's menu has the queue";
    std::optional<ShownWindow> queue;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.transientFor == main->id && w.title == "Needs your OK \u2014 tandro")
                    queue = w;
            return queue.has_value();
        },
        20s))
        << "the queue opens as the main window's sheet";
    const auto stacked = [&] {
        const auto order = desktop().stacking();
        const auto at = [&](xcb_window_t id) { return std::find(order.begin(), order.end(), id); };
        return at(queue->id) != order.end() && at(main->id) < at(panel->id) && at(panel->id) < at(queue->id);
    };
    EXPECT_TRUE(waitFor(stacked, 10s)) << "the queue comes over the chat, the main window stays under it";
    // Nothing the program shows says a restacking is still to come: the order is watched for a second.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(stacked()) << "and they stay so";
    desktop().closeWindow(*queue);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.id == queue->id)
                    return false;
            return true;
        },
        10s))
        << "the queue closes";
    EXPECT_TRUE(waitFor([&] { return chatHasTheKeyboard(); }, 30s)) << "the chat has the keyboard again";
    EXPECT_TRUE(chatKeepsTheKeyboard()) << "and keeps it";
}

// A click in the main window leaves the palette floating over it, and Ctrl+K there brings the palette the
// keyboard again; a screen reader reads the palette as a window.
TEST_F(WindowsJourney, ThePaletteFloatsOverTheMainWindowAndCtrlKBringsItBack) {
    const auto palette = openThePalette();
    ASSERT_TRUE(palette) << "Ctrl+K opens the palette";
    // A screen reader meets the panel as a window of the program, as it meets the others.
    const auto panelRole = [&] {
        for (const auto& top : tree->children)
            if (top.name == "Ask tandro")
                return top.role;
        return std::string("none");
    };
    EXPECT_EQ(panelRole(), "frame");
    std::optional<ShownWindow> main;
    for (const auto& w : desktop().windows(program->pid))
        if (isMainWindow(w))
            main = w;
    ASSERT_TRUE(main);
    // A place of the main window clear of the palette (which sits in the middle of the screen) and of its
    // controls: the sections' list below its last section.
    ASSERT_LT(main->x + 150, palette->x);
    desktop().click(main->x + 150, main->y + 400);
    const auto paletteOver = [&] {
        for (const auto& r : desktop().above(*main))
            if (r.contains(palette->x + palette->width / 2, palette->y + palette->height / 2))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(
        [&] {
            const auto now = desktop().accessibleTree(program->pid);
            const AccessibleNode* field = now ? now->find([](const AccessibleNode& n) {
                return n.role == "text" && n.name == "Ask tandro or search" && n.focused;
            })
                                              : nullptr;
            return !field;
        },
        10s))
        << "the click gives the main window the keyboard";
    ASSERT_TRUE(desktop().waitReady(*main)) << "the main window is the active one";
    EXPECT_TRUE(paletteOver()) << "the palette stays over the main window after a click in it";
    keep(*palette, "palette-over-main");
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
    EXPECT_TRUE(waitNode(
        [](const AccessibleNode& n) {
            return n.role == "text" && n.name == "Ask tandro or search" && n.focused;
        },
        10s))
        << "Ctrl+K gives the open palette the keyboard again";
    tree = desktop().accessibleTree(program->pid);
    EXPECT_TRUE(paletteOver());
}

// Ctrl+Q with the palette open and holding the keyboard ends the program, at once.
TEST_F(WindowsJourney, QuitWithThePaletteOpenEndsTheProgram) {
    const auto palette = openThePalette();
    ASSERT_TRUE(palette) << "Ctrl+K opens the palette";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
    const auto code = program->exited(15s);
    ASSERT_TRUE(code) << "one Quit ends the program";
    EXPECT_EQ(*code, 0);
}

// The sign-out question is titled by what it asks, and Return there signs nobody out: none of its answers
// is the default.
TEST_F(WindowsJourney, ReturnInTheSignOutQuestionDoesNotSignOut) {
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(frontMain());
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
    const AccessibleNode* signOut = waitNode([](const AccessibleNode& n) {
        return (n.role == "push button" || n.role == "list item") && n.name == "Sign out\u2026";
    });
    ASSERT_NE(signOut, nullptr) << "the General tab shows Sign out…";
    ASSERT_TRUE(desktop().activate(*settings));
    click(*signOut);
    const auto question = waitTitled("Sign out of tandro? \u2014 tandro");
    ASSERT_TRUE(question) << "the question's window says what it asks";
    ASSERT_TRUE(waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Cancel" && n.focused; },
        10s))
        << "the question starts on Cancel";
    keep(*question, "sign-out-question");

    desktop().chord({}, XKB_KEY_Return);
    // Tab goes round the answers, and a screen reader meets nothing without a name on the way. Each Tab is
    // seen to move the keyboard, so once the first has, the Return before it has been handled too.
    const auto focusedNow = [&] {
        std::string where;
        tree = desktop().accessibleTree(program->pid);
        std::vector<const AccessibleNode*> focused;
        if (tree)
            tree->collect([](const AccessibleNode& n) { return n.focused; }, focused);
        for (const auto* n : focused)
            where += n->role + " " + n->name + " " + std::to_string(n->x) + "," + std::to_string(n->y) + ";";
        return where;
    };
    std::string was = focusedNow();
    for (int i = 0; i < 4; ++i) {
        desktop().chord({}, XKB_KEY_Tab);
        std::string now;
        ASSERT_TRUE(waitFor([&] { return !(now = focusedNow()).empty() && now != was; }, 10s))
            << "Tab " << i + 1 << " moves the keyboard";
        was = now;
        ASSERT_TRUE(tree);
        if (i == 0) {
            EXPECT_FALSE(tree->find([](const AccessibleNode& n) { return n.name == "Continue with email"; }))
                << "Return signed out";
            EXPECT_TRUE(titled("Settings \u2014 tandro")) << "the settings stay";
        }
        std::vector<const AccessibleNode*> focused;
        tree->collect([](const AccessibleNode& n) { return n.focused; }, focused);
        for (const auto* n : focused)
            EXPECT_FALSE(n->name.empty()) << "Tab " << i + 1 << " reaches a " << n->role << " without a name";
    }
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

// The palette's scope chips read whole inside the panel, every one of them, at its opening width and at its
// least: they take the rows they need rather than running past its edge. Tab makes each scope current in
// turn, the last one ("Actions") too. A result's name is what it opens, without the Return key's mark.
TEST_F(WindowsJourney, TheScopeChipsReadWholeInsideThePanel) {
    const auto palette = openThePalette();
    ASSERT_TRUE(palette) << "Ctrl+K opens the palette";
    const std::vector<std::string> titles{"Everything", "People",           "Conversations", "Bookings",
                                          "Invoices",   "On this computer", "Pages",         "Actions"};
    // The palette's scope chips as read once (Home has chips of its own, and the results are radio buttons
    // too), and the panel as it stands.
    std::vector<const AccessibleNode*> chips;
    std::optional<ShownWindow> panel;
    const auto read = [&] {
        chips.clear();
        panel = titled("Ask tandro");
        tree = desktop().accessibleTree(program->pid);
        if (!tree || !panel)
            return false;
        for (const auto& top : tree->children)
            if (top.name == "Ask tandro" && chips.empty())
                top.collect(
                    [&](const AccessibleNode& n) {
                        return n.role == "radio button" && n.showing &&
                               std::find(titles.begin(), titles.end(), n.name) != titles.end();
                    },
                    chips);
        return chips.size() == titles.size();
    };
    const auto named = [&](const std::string& name) -> const AccessibleNode* {
        for (const auto* c : chips)
            if (c->name == name)
                return c;
        return nullptr;
    };
    const auto inside = [&](const AccessibleNode& c) {
        return c.width > 0 && c.x >= panel->x && c.x + c.width <= panel->x + panel->width &&
               c.y >= panel->y && c.y + c.height <= panel->y + panel->height;
    };
    const auto allInside = [&] {
        return std::all_of(chips.begin(), chips.end(), [&](const auto* c) { return inside(*c); });
    };
    const auto expectAllInside = [&](const std::string& when) {
        for (const auto* c : chips)
            EXPECT_TRUE(inside(*c)) << c->name << " runs past the panel " << when << " (" << c->x << "+"
                                    << c->width << " in " << panel->x << "+" << panel->width << ")";
    };
    const auto names = [&] {
        std::string all;
        for (const auto* c : chips)
            all += " \"" + c->name + "\"";
        return all;
    };
    ASSERT_TRUE(waitFor([&] { return read() && allInside(); }, 10s) || read())
        << "the palette's chips, each once:" << names();
    ASSERT_TRUE(named("Everything") && named("Everything")->checked) << "the palette opens on Everything";
    expectAllInside("at its opening");

    // Tab by Tab to the last scope.
    for (std::size_t i = 1; i < titles.size(); ++i)
        desktop().chord({}, XKB_KEY_Tab);
    waitFor([&] { return read() && named("Actions") && named("Actions")->checked; }, 10s);
    ASSERT_TRUE(named("Actions") && named("Actions")->checked) << "Tab makes Actions the current scope";
    expectAllInside("once Tab made Actions current");
    keep(*palette, "palette-actions-current");

    // At the panel's least width the chips take more rows, each still whole inside it.
    desktop().resize(*panel, 520, panel->height);
    waitFor([&] { return read() && panel->width <= 530 && allInside(); }, 10s);
    ASSERT_TRUE(read());
    EXPECT_LE(panel->width, 530) << "the panel narrowed";
    expectAllInside("at its least width");
    keep(*panel, "palette-least-width");

    // The scope's results are read by what they open, the chosen one too.
    tree = desktop().accessibleTree(program->pid);
    ASSERT_TRUE(tree);
    std::vector<const AccessibleNode*> results;
    for (const auto& top : tree->children)
        if (top.name == "Ask tandro")
            top.collect(
                [](const AccessibleNode& n) {
                    return (n.role == "push button" || n.role == "radio button") && n.showing;
                },
                results);
    bool chosen = false;
    for (const auto* n : results) {
        chosen = chosen || n->name.starts_with("Needs your OK");
        EXPECT_EQ(n->name.find("\u21a9"), std::string::npos)
            << "a result is read with the Return key's mark: \"" << n->name << "\"";
    }
    EXPECT_TRUE(chosen) << "the Actions scope shows its first action, chosen";
    keep(*panel, "palette-results");
}

// A question sent from the palette opens the chat on it: the question and its answer show whole above the
// composer, not below the panel's bottom.
TEST_F(WindowsJourney, AQuestionFromThePaletteShowsWithItsAnswer) {
    const auto palette = openThePalette();
    ASSERT_TRUE(palette) << "Ctrl+K opens the palette";
    desktop().type("What is on today");
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_Return);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.role == "panel" && n.name == "You asked: What is on today";
    })) << "Ctrl+Return asks it in the chat";
    // Its answer: what follows the question in the transcript, read until it has come.
    const auto answer = [&] {
        std::vector<const AccessibleNode*> after;
        const AccessibleNode* transcriptBar = nullptr;
        for (const auto& top : tree->children) {
            if (top.name != "Ask tandro")
                continue;
            std::vector<const AccessibleNode*> all;
            top.collect([](const AccessibleNode& n) { return n.showing && n.width > 0; }, all);
            bool asked = false;
            for (const auto* n : all) {
                if (n->role == "scroll bar" && (!transcriptBar || n->height > transcriptBar->height))
                    transcriptBar = n;
                if (n->role == "panel" && n->name == "You asked: What is on today")
                    asked = true;
                else if (asked && n->role == "scroll bar")
                    asked = false;
                else if (asked && (n->role == "label" || n->role == "push button"))
                    after.push_back(n);
            }
        }
        return std::pair{after, transcriptBar};
    };
    std::vector<const AccessibleNode*> shown;
    const AccessibleNode* bar = nullptr;
    waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            if (!tree)
                return false;
            std::tie(shown, bar) = answer();
            return bar && shown.size() >= 2;
        },
        20s);
    ASSERT_TRUE(bar) << "the chat scrolls";
    ASSERT_GE(shown.size(), 2u) << "the question has its answer";
    // The transcript shows from the top of its scroll bar to its bottom.
    const int top = bar->y, bottom = bar->y + bar->height;
    const AccessibleNode* question = tree->find(
        [](const AccessibleNode& n) { return n.role == "panel" && n.name == "You asked: What is on today"; });
    ASSERT_NE(question, nullptr);
    EXPECT_GE(question->y, top) << "the question is above the chat's top";
    for (const auto* n : shown)
        EXPECT_LE(n->y + n->height, bottom + 1) << "\"" << n->name << "\" is cut at the chat's bottom";
    const auto panel = waitTitled("Ask tandro");
    ASSERT_TRUE(panel);
    keep(*panel, "palette-question-answered");
}

// Signed out, "Continue with email" leads to the e-mail field, which has the keyboard and is read by its
// label, "Email", not by the example address it shows.
TEST_F(WindowsJourney, TheSignInEmailFieldIsNamedByItsLabel) {
    start({});
    const AccessibleNode* next = waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Continue with email"; });
    ASSERT_NE(next, nullptr) << "the sign-in window shows";
    const auto window = waitTitled("tandro");
    ASSERT_TRUE(window && desktop().activate(*window));
    desktop().click(next->x + next->width / 2, next->y + next->height / 2);
    const AccessibleNode* field =
        waitNode([](const AccessibleNode& n) { return n.role == "text" && n.focused; });
    ASSERT_NE(field, nullptr) << "the e-mail step starts in its field";
    EXPECT_EQ(field->name, "Email");
    keep(*window, "sign-in-email");
}

// The settings' sections read as lists of their rows: a section's header is a heading and its footer what it
// says, not rows of it; the rows are read in the order they are drawn in.
TEST_F(WindowsJourney, TheSettingsSectionsHeadersAndFootersAreNotRows) {
    start({"-TandroLaunch", "demo"});
    const auto main = frontMain();
    ASSERT_TRUE(main);
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
    const auto readAsRow = [&](const std::string& text) {
        std::vector<const AccessibleNode*> rows;
        tree->collect(
            [&](const AccessibleNode& n) {
                return n.role == "list item" &&
                       n.find([&](const AccessibleNode& t) { return t.name == text; });
            },
            rows);
        return !rows.empty();
    };
    // The tab's rows and headers reach the screen reader's tree one after another: wait for all of them.
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            return tree && tree->find([](const AccessibleNode& n) {
                return n.role == "list item" && n.name == "Sign out…";
            }) && tree->find("heading", "Account") &&
                   tree->find("heading", "About");
        },
        30s))
        << "the General tab shows its sections";
    for (const char* header : {"Account", "About"}) {
        EXPECT_TRUE(tree->find("heading", header)) << header;
        EXPECT_FALSE(readAsRow(header)) << "the header \"" << header << "\" is read as a row";
    }
    const auto readAt = [&](const std::string& name) {
        std::vector<const AccessibleNode*> all;
        tree->collect([](const AccessibleNode&) { return true; }, all);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->name.starts_with(name))
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.name.starts_with("Team and roles"); }));
    EXPECT_GE(readAt("Business details"), 0);
    EXPECT_LT(readAt("Business details"), readAt("Team and roles")) << "read in the order drawn";
    // The demo's calls fail offline: the owner's agreement is unread, so the privacy section says Ask is not
    // available, under the failure's note.
    EXPECT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.name.find("You\u2019re offline") != std::string::npos;
    })) << "the failed reads show as offline";
    EXPECT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.name == "Ask tandro isn\u2019t available for your role here.";
    })) << "the privacy section shows while the agreement is not known";
    keep(*settings, "settings-general");
    const AccessibleNode* list =
        tree->find([](const AccessibleNode& n) { return n.role == "page tab list" && n.showing; });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name, "Tabs") << "the tab list has a name of its own, not its current tab's";
    const AccessibleNode* tab = tree->find("page tab", "Devices");
    ASSERT_NE(tab, nullptr);
    desktop().click(tab->x + tab->width / 2, tab->y + tab->height / 2);
    const std::string footer = "Don\u2019t recognise one? Sign it out, then sign in again here.";
    ASSERT_TRUE(waitNode([&](const AccessibleNode& n) { return n.name == footer; }))
        << "the Devices tab shows its section's footer";
    EXPECT_FALSE(readAsRow(footer)) << "the footer is read as a row";
    EXPECT_TRUE(tree->find("heading", "Signed in"));
    EXPECT_FALSE(readAsRow("Signed in")) << "the header is read as a row";
    keep(*settings, "settings-devices");
}

// The items of the keyring's default collection, as the Secret Service lists them over the desktop's bus.
std::string keyringItems() {
    const std::string command =
        "DBUS_SESSION_BUS_ADDRESS='" + desktop().busAddress() +
        "' gdbus call --session --dest org.freedesktop.secrets --object-path "
        "/org/freedesktop/secrets/aliases/default --method "
        "org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Items 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        ::pclose(p);
    }
    return out;
}

// Signed out, opening the settings stores nothing in the keyring: on a desktop whose keyring is not made
// yet that would ask for a new keyring's password, with no word from the program.
TEST_F(WindowsJourney, TheSettingsOpenedSignedOutStoreNothingInTheKeyring) {
    if (const std::string why = desktop().unlockKeyring(); !why.empty())
        GTEST_SKIP() << why;
    const std::string before = keyringItems();
    const auto settings = settingsSignedOut();
    ASSERT_TRUE(settings);
    // The settings have read what they show (the account's way in) and drawn it.
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.name == "Sign in\u2026"; }))
        << "the account offers the sign-in";
    keep(*settings, "settings-signed-out");
    EXPECT_EQ(keyringItems(), before);
}

// Signed out the settings offer no account to sign out or to show, but the way in: the main window, which
// comes over the settings.
TEST_F(WindowsJourney, TheSettingsSignedOutOfferTheSignIn) {
    const auto settings = settingsSignedOut();
    ASSERT_TRUE(settings);
    const AccessibleNode* signIn =
        waitNode([](const AccessibleNode& n) { return n.name == "Sign in\u2026"; });
    ASSERT_TRUE(signIn) << "the account offers the sign-in";
    for (const char* gone : {"Sign out\u2026", "What tandro knows about you"})
        EXPECT_FALSE(tree->find([&](const AccessibleNode& n) { return n.showing && n.name == gone; }))
            << gone;
    keep(*settings, "settings-signed-out-account");
    click(*signIn);
    const auto main = titled("tandro");
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor(
        [&] {
            const auto order = desktop().stacking();
            const auto m = std::find(order.begin(), order.end(), main->id);
            const auto s = std::find(order.begin(), order.end(), settings->id);
            return m != order.end() && s != order.end() && m > s;
        },
        30s)) // a loaded machine restacks slowly
        << "the main window comes over the settings";
}

// Settings › Keyboard opened again after the desktop turned dark (its portal says so while the program
// runs): the pane reads the desktop's keys again, and the program goes on.
TEST_F(WindowsJourney, TheKeyboardSettingsOpenAgainAfterTheDesktopTurnsDark) {
    AppearancePortal portal(desktop().busAddress());
    if (!portal.missing().empty())
        GTEST_SKIP() << portal.missing();
    start({"-TandroLaunch", "demo"});
    const std::string firstRun = "Let tandro work on this computer";
    const auto welcome = waitTitled(firstRun + " \u2014 tandro");
    ASSERT_TRUE(welcome) << "the first-run window shows";
    const AccessibleNode* done = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            done = nullptr;
            if (tree)
                for (const auto& top : tree->children)
                    if (top.name.starts_with(firstRun))
                        done = top.find([](const AccessibleNode& n) {
                            return n.showing && n.role == "push button" && n.name == "Done";
                        });
            return done != nullptr;
        },
        30s))
        << "the first-run window has its Done";
    ASSERT_TRUE(desktop().activate(*welcome));
    click(*done);
    ASSERT_TRUE(waitFor([&] { return !titled(welcome->title); }, 10s)) << "Done closes the first-run window";
    const std::string settingsTitle = "Settings \u2014 tandro";
    const auto openSettings = [&]() -> std::optional<ShownWindow> {
        std::optional<ShownWindow> main;
        for (const auto& w : desktop().windows(program->pid))
            if (isMainWindow(w))
                main = w;
        if (!main || !desktop().activate(*main))
            return std::nullopt;
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
        return waitTitled(settingsTitle);
    };
    const auto closeSettings = [&](const ShownWindow& settings) {
        if (!desktop().focus(settings))
            return false;
        desktop().chord({}, XKB_KEY_Escape);
        return waitFor([&] { return !titled(settingsTitle); }, 10s);
    };
    // The Keyboard pane, once its task has read what the Ask key was checked against.
    const auto keyboardShown = [&] {
        return waitNode([](const AccessibleNode& n) { return n.name == "Ask or search in tandro"; }) &&
               waitNode([](const AccessibleNode& n) { return n.name.starts_with("Checked against"); });
    };
    auto settings = openSettings();
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
    const AccessibleNode* tab =
        waitNode([](const AccessibleNode& n) { return n.role == "page tab" && n.name == "Keyboard"; });
    ASSERT_NE(tab, nullptr);
    click(*tab);
    ASSERT_TRUE(keyboardShown()) << "the Keyboard tab shows its pane";
    ASSERT_TRUE(closeSettings(*settings)) << "Escape closes the settings";
    settings = openSettings();
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings again";
    ASSERT_TRUE(keyboardShown()) << "they open again on the Keyboard tab";
    // The mean lightness (0 to 1) of the settings' window.
    const auto lightness = [&]() -> std::optional<double> {
        const auto picture = desktop().picture(*settings);
        if (!picture || picture->pixels.empty() || picture->colours() < 16)
            return std::nullopt;
        double sum = 0;
        for (const std::uint32_t p : picture->pixels)
            sum += (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / (3.0 * 255);
        return sum / static_cast<double>(picture->pixels.size());
    };
    std::optional<double> light;
    ASSERT_TRUE(waitFor([&] { return (light = lightness()) && *light > 0.6; }, 10s))
        << "the settings show light: " << light.value_or(-1);
    portal.turnDark();
    std::optional<double> dark;
    ASSERT_TRUE(waitFor([&] { return (dark = lightness()) && *dark < 0.4; }, 10s))
        << "the settings turn dark with the desktop: " << dark.value_or(-1);
    ASSERT_TRUE(closeSettings(*settings)) << "Escape closes the dark settings";
    settings = openSettings();
    const bool shown = settings && keyboardShown();
    const auto ended = program->exited(0ms);
    ASSERT_FALSE(ended) << "the program ended (status " << *ended << ", -1 for a signal)";
    EXPECT_TRUE(shown) << "Ctrl+, opens the settings on the Keyboard tab, its pane read again";
    EXPECT_TRUE(desktop().accessibleTree(program->pid)) << "the program still answers";
}

// On a Wayland desktop, plain and GNOME's: Done in the first-run window, which came over the Ask chat, leaves
// the chat open. No key of the program works outside its windows there: the first start asks nothing about
// its hot key, and nothing comes over the first-run window.
struct WaylandJourney : ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandJourney, ::testing::Values("", "GNOME"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "Plain"); });

TEST_P(WaylandJourney, DoneInTheFirstRunWindowLeavesTheAskPanel) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey presses Done over AT-SPI";
    WaylandDesktop wayland;
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland journey needs weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    if (*GetParam()) {
        home.env["XDG_CURRENT_DESKTOP"] = GetParam();
        // The desktop's own settings' schemas, where its keys are read from.
        std::filesystem::create_directory_symlink("/usr/share/glib-2.0",
                                                  home.dir.path() / "share" / "glib-2.0");
    }
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const std::string firstRun = "Let tandro work on this computer";
    const auto shown = [&](const std::string& title) {
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == "xdg_toplevel" && w.title.find(title) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return shown("Ask tandro") && shown(firstRun); }, 30s))
        << "the chat and the first-run window show";
    // Whether the hot key's question shows (its Keep), and the windows the program shows.
    const auto asked = [&] {
        const auto tree = desktop().accessibleTree(program.pid);
        return tree && tree->find([](const AccessibleNode& n) {
            return n.showing && n.role == "push button" && n.name.starts_with("Keep ");
        });
    };
    const auto windows = [&] {
        std::vector<std::string> titles;
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == "xdg_toplevel")
                titles.push_back(w.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    };
    ASSERT_TRUE(waitFor([&] { return desktop().accessibleTree(program.pid).has_value(); }, 30s));
    const auto shownFirst = windows();
    // The question would come once the main window has drawn: the windows are watched for a second.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(asked()) << "the first start asks about no hot key";
    EXPECT_EQ(windows(), shownFirst) << "nothing comes over the first-run window";
    ASSERT_TRUE(waitFor([&] { return desktop().press(program.pid, "push button", "Done"); }, 20s))
        << "the first-run window's Done is pressed";
    ASSERT_TRUE(waitFor([&] { return !shown(firstRun); }, 10s)) << "Done closes the first-run window";
    // The compositor says nothing of a window still to close: the chat is watched for a second.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(shown("Ask tandro")) << "the chat stays until the person closes it";
    if (const auto out = wayland.output())
        out->savePng(artifact("wayland-ask-after-done"));
}

// On a Wayland desktop a keyboard user opens the chat's + menu: reached by Shift+Tab and opened by Space it
// stays open, an item chosen by the arrow keys and Return does what its click does (Choose a file opens the
// file dialog), and after Escape the keys are the chat's again; alone and with a screen reader following
// the program.
struct WaylandAddMenu : ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Readers, WaylandAddMenu, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithAScreenReader" : "Alone"; });

TEST_P(WaylandAddMenu, OpensAndWorksByKeys) {
    std::optional<WindowsJourney::ScreenReader> screenReader;
    if (GetParam())
        screenReader.emplace();
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey follows the keyboard over AT-SPI";
    WaylandDesktop wayland(1, 1400, 900, WaylandDesktop::Output::onTheTestDesktop);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland journey needs weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const auto shown = [&](const std::string& role, const std::string& title) {
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == role && w.title.find(title) != std::string::npos)
                return true;
        return false;
    };
    const std::string firstRun = "Let tandro work on this computer";
    ASSERT_TRUE(
        waitFor([&] { return shown("xdg_toplevel", "Ask tandro") && shown("xdg_toplevel", firstRun); }, 30s))
        << "the chat and the first-run window show";
    ASSERT_TRUE(waitFor([&] { return desktop().press(program.pid, "push button", "Done"); }, 20s));
    ASSERT_TRUE(waitFor([&] { return !shown("xdg_toplevel", firstRun); }, 10s))
        << "the first-run window closes";
    ASSERT_TRUE(wayland.takeKeyboard()) << "the output's window has the keyboard";
    goThroughTheAddMenuByKeys(
        program.pid, [&] { return shown("xdg_popup", ""); },
        [&] { return shown("xdg_toplevel", "Choose files"); });
}

// On a Wayland desktop, the composer at the output's foot: its own menu, asked for by the Menu key, opens
// inside the output (up from the cursor where there is no room below), whole, at either density.
struct WaylandComposerMenu : ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Scales, WaylandComposerMenu, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

TEST_P(WaylandComposerMenu, OpensInsideTheOutput) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey follows the keyboard over AT-SPI";
    // Short, so that the chat reaches the output's foot.
    WaylandDesktop wayland(GetParam(), 1200, 560, WaylandDesktop::Output::onTheTestDesktop);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland journey needs weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const auto placed = [&](const std::string& role,
                            const std::string& title) -> std::optional<PlacedWindow> {
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == role && w.title.find(title) != std::string::npos)
                return w;
        return std::nullopt;
    };
    const std::string firstRun = "Let tandro work on this computer";
    ASSERT_TRUE(waitFor(
        [&] { return placed("xdg_toplevel", "Ask tandro") && placed("xdg_toplevel", firstRun); }, 30s))
        << "the chat and the first-run window show";
    ASSERT_TRUE(waitFor([&] { return desktop().press(program.pid, "push button", "Done"); }, 20s));
    ASSERT_TRUE(waitFor([&] { return !placed("xdg_toplevel", firstRun); }, 10s))
        << "the first-run window closes";
    ASSERT_TRUE(wayland.takeKeyboard()) << "the output's window has the keyboard";
    const auto composerFocused = [&] {
        if (const auto tree = desktop().accessibleTree(program.pid))
            for (const auto& top : tree->children)
                if (top.name == "Ask tandro")
                    if (const auto* n = top.find([](const AccessibleNode& x) { return x.focused; }))
                        return n->role == "text" && !n->name.empty();
        return false;
    };
    ASSERT_TRUE(waitFor(composerFocused, 30s)) << "the composer has the keyboard, told as the field it is";
    const auto chat = placed("xdg_toplevel", "Ask tandro");
    ASSERT_TRUE(chat);
    const ScreenRect output = wayland.bounds();
    EXPECT_GT(chat->place.y + chat->place.height, output.height * 0.8)
        << "the chat reaches the output's foot";

    // The Menu key held a moment, as a finger holds it: the menu opens as it goes down.
    std::optional<PlacedWindow> menu;
    desktop().key(XKB_KEY_Menu, true);
    const bool opened =
        waitFor([&] { return (menu = placed("xdg_popup", "")).has_value() && menu->place.height > 0; }, 10s);
    desktop().key(XKB_KEY_Menu, false);
    if (const auto out = wayland.output())
        out->savePng(artifact("wayland-composer-menu-" + std::to_string(GetParam()) + "x"));
    std::string onOutput;
    for (const auto& w : wayland.windows())
        onOutput += " " + w.role + " '" + w.title + "' " + std::to_string(w.place.x) + "," +
                    std::to_string(w.place.y) + " " + std::to_string(w.place.width) + "x" +
                    std::to_string(w.place.height) + ";";
    ASSERT_TRUE(opened) << "the Menu key opens the composer's menu; on the output:" << onOutput;
    EXPECT_GE(menu->place.y, output.y) << "the menu's top is on the output";
    EXPECT_LE(menu->place.y + menu->place.height, output.y + output.height)
        << "the menu's foot is on the output (its top at " << menu->place.y << ", " << menu->place.height
        << " tall, on an output " << output.height << " tall)";
    EXPECT_GE(menu->place.x, output.x);
    EXPECT_LE(menu->place.x + menu->place.width, output.x + output.width);
    // More than Undo and Redo: the whole menu (Cut, Copy, Paste, Select All too).
    EXPECT_GT(menu->place.height, 120 * GetParam()) << "the whole menu shows";
    desktop().chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(waitFor([&] { return !placed("xdg_popup", ""); }, 10s)) << "Escape closes the menu";
}

// On a Wayland desktop a later start hands over the activation token it was launched with
// (XDG_ACTIVATION_TOKEN), as a launcher or a notification's action starts it: it ends at once, and the
// running program's main window shows on the output. weston has no activation of its own (it takes the
// keyboard to a window only from the person), so what the token does there is the compositor's.
TEST(WaylandJourney, ALaterStartWithAnActivationTokenHandsItOver) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey waits for the program over AT-SPI";
    WaylandDesktop wayland;
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland journey needs weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, {"-TandroLaunch", "demo"});
    const auto mainShown = [&] {
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == "xdg_toplevel" && w.title.starts_with("Home"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(mainShown, 30s)) << "the main window shows";
    home.env["XDG_ACTIVATION_TOKEN"] = "tandro-journey-token";
    EXPECT_EQ(Program(home, {}).exited(20s), std::optional<int>(0)) << "the later start hands over and ends";
    home.env.erase("XDG_ACTIVATION_TOKEN");
    EXPECT_TRUE(waitFor(mainShown, 10s)) << "the main window shows on the output";
    EXPECT_FALSE(program.exited(0ms)) << "the program runs on";
}

} // namespace
