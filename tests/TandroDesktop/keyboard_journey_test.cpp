// Whose the keyboard is, on the test's desktop (a private X server with openbox and the accessibility bus):
// while another program has it, a window of the program that closes from the window manager or a menu that
// closes as the other program takes it leaves it there, the program's windows neither raised nor active; the
// window a person opens has it, from the About box or over a file dialog's box too, and what they type lands
// there.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

// How the desktop brings a window from another workspace: openbox's way, the window moved to the workspace
// shown (the person's workspace stays), or GNOME's, the person taken to the window's workspace.
enum class Convention { moveTheWindow, switchToIt };

struct KeyboardJourney : ProgramOnTheTestDesktop {
    // The table of how the program is asked for by where its window is (below).
    void table(Convention convention);
    // Whether the program's main window shows within `limit`.
    bool mainShows(std::chrono::milliseconds limit) const {
        return waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (isMainWindow(w))
                        return true;
                return false;
            },
            limit);
    }
    // The menu a click on `opener` opens (clicked again while it does not, as a person would).
    std::optional<ShownWindow> openMenu(const AccessibleNode& opener) {
        std::optional<ShownWindow> menu;
        waitFor(
            [&] {
                click(opener);
                return waitFor(
                    [&] {
                        for (const auto& w : desktop().windows(program->pid))
                            if (w.popup)
                                menu = w;
                        return menu.has_value();
                    },
                    5s);
            },
            20s);
        return menu;
    }
    // Whether nothing of the program has the keyboard, as a screen reader reads it.
    bool nothingFocused() {
        tree = desktop().accessibleTree(program->pid);
        return tree && !tree->find([](const AccessibleNode& n) { return n.focused; });
    }
    // The other program has the keyboard and the window manager's active window, and no window of the
    // program is stacked over it.
    bool keepsTheKeyboard(const ShownWindow& other) const {
        if (!desktop().hasKeyboard(other) || desktop().activeWindow() != other.id)
            return false;
        const auto order = desktop().stacking();
        const auto at = std::find(order.begin(), order.end(), other.id);
        if (at == order.end())
            return false;
        for (const auto& w : desktop().windows(program->pid))
            if (std::find(at, order.end(), w.id) != order.end())
                return false;
        return true;
    }
    // Another program, in front with the keyboard, once the program knows it has lost it.
    std::optional<ShownWindow> otherInFront(OtherProgram& other, bool overEverything) {
        const auto& w = other.window();
        if (!w || !(overEverything ? desktop().activate(*w) : desktop().focus(*w)))
            return std::nullopt;
        if (!waitFor([&] { return nothingFocused(); }, 30s))
            return std::nullopt;
        return w;
    }
    // The palette's field, holding the keyboard.
    const AccessibleNode* paletteField(std::chrono::milliseconds limit = 30s) {
        return waitNode(
            [](const AccessibleNode& n) {
                return n.role == "text" && n.name == "Ask tandro or search" && n.focused;
            },
            limit);
    }
    // The item of the menu bar of `window` with this title, in the window where it is at each look: the
    // window manager may place it again after it was first seen.
    const AccessibleNode* barItem(const ShownWindow& window, const std::string& title) {
        ScreenRect at{window.x, window.y, window.width, window.height};
        return waitNode([&](const AccessibleNode& n) {
            if (n.role != "menu item" || n.name != title || n.width <= 0)
                return false;
            for (const auto& w : desktop().windows(program->pid))
                if (w.id == window.id)
                    at = ScreenRect{w.x, w.y, w.width, w.height};
            return at.contains(n.x + 1, n.y + 1);
        });
    }
    // Chooses the first or the last item of the menu `title` of the window's menu bar: the menu opened with
    // a click, the item clicked or taken with the menu's keys.
    bool choose(const ShownWindow& window, const std::string& title, bool last, bool byKeys) {
        const AccessibleNode* item = barItem(window, title);
        if (!item) {
            ADD_FAILURE() << "no " << title << " in the window's menu bar";
            return false;
        }
        const AccessibleNode opener = *item;
        const auto menu = openMenu(opener);
        if (!menu) {
            ADD_FAILURE() << title << " opens no menu";
            return false;
        }
        const auto menuShown = [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    return true;
            return false;
        };
        // A loaded machine may show the menu before it takes a key or a click: the person tries again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (byKeys) {
                if (attempt == 0)
                    desktop().chord({}, last ? XKB_KEY_Up : XKB_KEY_Down);
                desktop().chord({}, XKB_KEY_Return);
            } else {
                desktop().click(menu->x + menu->width / 2, last ? menu->y + menu->height - 14 : menu->y + 14);
            }
            if (waitFor([&] { return !menuShown(); }, 10s))
                return true;
        }
        ADD_FAILURE() << "the " << title << " menu stays open";
        return false;
    }
    // The window has the keyboard and is the front one of the program's: no window of the program is
    // stacked over it (the palette, which floats over all, aside).
    bool inFront(const ShownWindow& w) const {
        if (!desktop().hasKeyboard(w))
            return false;
        const auto order = desktop().stacking();
        const auto at = std::find(order.begin(), order.end(), w.id);
        if (at == order.end())
            return false;
        for (const auto& other : desktop().windows(program->pid))
            if (other.id != w.id && !other.popup && other.title != "Ask tandro" &&
                std::find(std::next(at), order.end(), other.id) != order.end())
                return false;
        return true;
    }
    // Typing reaches the palette's field: what is typed reads back from it.
    void typeIntoThePalette() {
        ASSERT_NE(paletteField(), nullptr) << "the palette's field has the keyboard";
        desktop().type("opening hours");
        EXPECT_NE(waitNode([](const AccessibleNode& n) {
                      return n.role == "text" && n.name == "Ask tandro or search" &&
                             n.text == "opening hours";
                  }),
                  nullptr)
            << "what is typed lands in the palette";
    }
};

// A window of the program that closes from the window manager (a taskbar's close) while another program has
// the keyboard brings no other window of the program over that program, and leaves it the keyboard.
TEST_F(KeyboardJourney, AWindowClosedFromTheWindowManagerLeavesAnotherProgramTheKeyboard) {
    struct Case {
        std::string title; // of the window that closes
        std::uint32_t opens;
    };
    const Case cases[] = {
        {firstRunTitle, 0},
        {"Settings \u2014 tandro", XKB_KEY_comma},
        {"Ask tandro", XKB_KEY_k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        start({"-TandroLaunch", "demo"});
        if (c.opens) {
            ASSERT_TRUE(frontMain()) << "the main window comes to the front";
            desktop().chord({XKB_KEY_Control_L}, c.opens);
        }
        const auto closing = waitTitled(c.title);
        ASSERT_TRUE(closing) << "the window opens";
        // The program was asked for the window (its start, a key): the other program takes the keyboard
        // only once the window has it, or the window would take it back, as asked.
        ASSERT_TRUE(desktop().waitReady(*closing, 30s)) << "the window has the keyboard";
        // And the program has seen it so (a loaded machine may tell it late): its ask is answered.
        ASSERT_TRUE(waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                return tree && tree->find([](const AccessibleNode& n) { return n.focused; });
            },
            30s))
            << "the program knows its window has the keyboard";
        // The palette floats over every window: the other program takes the keyboard under it.
        OtherProgram notes("Notes");
        const auto other = otherInFront(notes, c.opens != XKB_KEY_k);
        ASSERT_TRUE(other) << "another program has the keyboard";
        desktop().closeWindow(*closing);
        ASSERT_TRUE(waitFor([&] { return !titled(c.title); }, 20s)) << "the window closes";
        EXPECT_FALSE(waitFor([&] { return !keepsTheKeyboard(*other); }, 2s))
            << "a window of the program came over the other program or took its keyboard";
        program.reset();
    }
}

// A menu of the program that closes because another program took the keyboard leaves it there: the window
// the menu came from does not take it back.
TEST_F(KeyboardJourney, AMenuClosedAsAnotherProgramTakesTheKeyboardLeavesItThere) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const AccessibleNode* add = waitNode([](const AccessibleNode& n) { return n.name == "Add a photo"; });
    ASSERT_NE(add, nullptr) << "the product shows its photos";
    const AccessibleNode addButton = *add;
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    ASSERT_TRUE(openMenu(addButton)) << "Add opens its menu";
    const auto menuShown = [&] {
        for (const auto& w : desktop().windows(program->pid))
            if (w.popup)
                return true;
        return false;
    };
    OtherProgram notes("Notes");
    const auto& other = notes.window();
    ASSERT_TRUE(other && desktop().focus(*other)) << "another program takes the keyboard";
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10s)) << "the menu closes";
    EXPECT_FALSE(waitFor([&] { return !desktop().hasKeyboard(*other); }, 2s))
        << "the program took the keyboard back from the other program";
    EXPECT_NE(desktop().activeWindow(), main->id);
}

// Ctrl+K and Ctrl+, from the About box (Help › About) give the window they open the keyboard, and the box is
// done with.
TEST_F(KeyboardJourney, CtrlKAndCtrlCommaFromTheAboutBoxGiveTheWindowTheyOpenTheKeyboard) {
    for (const std::uint32_t key : {XKB_KEY_k, XKB_KEY_comma}) {
        SCOPED_TRACE(key == XKB_KEY_k ? "Ctrl+K" : "Ctrl+,");
        start({"-TandroLaunch", "demo"});
        const auto main = frontMain();
        ASSERT_TRUE(main) << "the main window comes to the front";
        const AccessibleNode* help =
            waitNode([](const AccessibleNode& n) { return n.role == "menu item" && n.name == "Help"; });
        ASSERT_NE(help, nullptr) << "the menu bar has Help";
        const auto menu = openMenu(*help);
        ASSERT_TRUE(menu) << "Help opens its menu";
        // About is its last item.
        desktop().click(menu->x + menu->width / 2, menu->y + menu->height - 14);
        const auto about = waitTitled("About tandro");
        ASSERT_TRUE(about) << "the About box opens";
        ASSERT_TRUE(waitFor([&] { return desktop().hasKeyboard(*about); }, 10s))
            << "the box has the keyboard";
        desktop().chord({XKB_KEY_Control_L}, key);
        if (key == XKB_KEY_k) {
            typeIntoThePalette();
        } else {
            const auto settings = waitTitled("Settings \u2014 tandro");
            ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
            EXPECT_TRUE(waitFor([&] { return desktop().hasKeyboard(*settings); }, 10s))
                << "the settings have the keyboard";
            // What is typed there moves in the settings: Tab goes to one of their controls.
            desktop().chord({}, XKB_KEY_Tab);
            EXPECT_TRUE(waitNode(
                [](const AccessibleNode& n) {
                    return n.name.starts_with("Settings") &&
                           n.find([](const AccessibleNode& x) { return x.focused; });
                },
                10s))
                << "a control of the settings has the keyboard";
        }
        EXPECT_TRUE(waitFor([&] { return !titled("About tandro"); }, 10s)) << "the box is done with";
        program.reset();
    }
}

// `tandro --ask` over a file dialog's "File not found" box gives Ask the keyboard: the box, which holds every
// window, is done with first.
TEST_F(KeyboardJourney, AskOverAFileDialogsBoxGivesAskTheKeyboard) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const AccessibleNode* add = waitNode([](const AccessibleNode& n) { return n.name == "Add a photo"; });
    ASSERT_NE(add, nullptr) << "the product shows its photos";
    const AccessibleNode addButton = *add;
    ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
    const auto menu = openMenu(addButton);
    ASSERT_TRUE(menu) << "Add opens its menu";
    // "From a file…", the second of its two items.
    desktop().click(menu->x + menu->width / 2, menu->y + menu->height * 3 / 4);
    ShownWindow chooser;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.transientFor != 0 && !w.popup)
                    chooser = w;
            return chooser.id != 0;
        },
        20s))
        << "the file dialog opens over the window";
    ASSERT_TRUE(desktop().focus(chooser));
    const AccessibleNode* name =
        waitNode([](const AccessibleNode& n) { return n.role == "text" && n.focused; });
    ASSERT_NE(name, nullptr) << "the dialog's name field has the keyboard";
    desktop().type("no such photo");
    desktop().chord({}, XKB_KEY_Return);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.name.find("File not found") != std::string::npos;
    })) << "the dialog says the file is not there";

    Program ask(home, {"--ask"});
    EXPECT_EQ(ask.exited(20s), std::optional<int>(0)) << "the second start hands --ask over";
    typeIntoThePalette();
}

// A sheet a person's key opens has the keyboard: Return on a service of a set-up sheet just shown opens the
// service's sheet (a sheet of the main window, as the set-up is), and Escape there closes it.
TEST_F(KeyboardJourney, ASheetOpenedByAKeyOverASheetJustShownHasTheKeyboard) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "bookings"});
    const AccessibleNode* setUp =
        waitNode([](const AccessibleNode& n) { return n.name == "Services and hours"; });
    ASSERT_NE(setUp, nullptr) << "Bookings shows its set-up";
    const AccessibleNode button = *setUp;
    ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
    click(button);
    const auto setup = waitTitled("Services and hours \u2014 tandro");
    ASSERT_TRUE(setup) << "the set-up sheet opens";
    ASSERT_TRUE(waitFor([&] { return desktop().hasKeyboard(*setup); }, 10s)) << "the sheet has the keyboard";
    bool onService = false;
    for (int i = 0; i < 8 && !onService; ++i) {
        desktop().chord({}, XKB_KEY_Tab);
        onService = waitNode(
                        [](const AccessibleNode& n) {
                            return n.focused && n.name.find("Tune-up") != std::string::npos;
                        },
                        2s) != nullptr;
    }
    ASSERT_TRUE(onService) << "Tab reaches the first service";
    desktop().chord({}, XKB_KEY_Return);
    const auto service = waitTitled("Tune-up \u2014 tandro");
    ASSERT_TRUE(service) << "Return opens the service's sheet";
    EXPECT_TRUE(waitFor([&] { return desktop().hasKeyboard(*service); }, 10s))
        << "the service's sheet has the keyboard";
    ASSERT_TRUE(waitNode(
        [](const AccessibleNode& n) {
            return n.name.starts_with("Tune-up") && n.find([](const AccessibleNode& x) { return x.focused; });
        },
        20s))
        << "a control of the service's sheet has the keyboard";
    desktop().chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.id == service->id)
                    return false;
            return true;
        },
        10s))
        << "Escape closes it";
}

} // namespace

namespace {

// The menu bar's own commands, from the main window's menu bar and from the settings' own, by a click or by
// the menu's keys, give the window they open the keyboard, in front of the program's others, also when it
// was open already behind the main window: what is typed lands there, and Escape closes it.
TEST_F(KeyboardJourney, TheMenuBarsCommandsGiveTheWindowTheyOpenTheKeyboard) {
    const std::string settingsTitle = "Settings \u2014 tandro";
    struct Case {
        const char* name;
        bool fromSettings; // else from the main window
        const char* menu;
        bool last; // the menu's last item, else its first
        std::string opens;
        bool openBehind; // the window is open already, behind the main window
        bool byKeys;
    };
    const Case cases[] = {
        {"File \u203a Ask tandro\u2026", false, "File", false, "Ask tandro", false, false},
        {"Edit \u203a Settings\u2026", false, "Edit", false, settingsTitle, false, false},
        {"Edit \u203a Permissions\u2026 by the menu's keys", false, "Edit", true, firstRunTitle, false, true},
        {"Edit \u203a Settings\u2026 open behind", false, "Edit", false, settingsTitle, true, true},
        {"Edit \u203a Permissions\u2026 open behind", false, "Edit", true, firstRunTitle, true, false},
        {"the settings' File \u203a Ask tandro\u2026", true, "File", false, "Ask tandro", false, false},
        {"the settings' Edit \u203a Permissions\u2026", true, "Edit", true, firstRunTitle, false, false},
    };
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ShownWindow> from = main;
        ASSERT_TRUE(desktop().activate(*main));
        if (c.fromSettings) {
            desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
            from = waitTitled(settingsTitle);
            ASSERT_TRUE(from && desktop().waitReady(*from)) << "the settings open";
        }
        if (c.openBehind) {
            ASSERT_TRUE(choose(*main, c.menu, c.last, c.byKeys)) << "the menu item is chosen";
            const auto opened = waitTitled(c.opens);
            ASSERT_TRUE(opened && desktop().waitReady(*opened)) << "the window opens first";
            ASSERT_TRUE(desktop().activate(*main)) << "the main window comes over it";
        }
        ASSERT_TRUE(choose(*from, c.menu, c.last, c.byKeys)) << "the menu item is chosen";
        if (c.opens == "Ask tandro") {
            typeIntoThePalette();
            desktop().chord({}, XKB_KEY_Escape);
            EXPECT_TRUE(waitFor([&] { return !titled("Ask tandro"); }, 10s)) << "Escape closes the palette";
        } else {
            const auto opened = waitTitled(c.opens);
            ASSERT_TRUE(opened) << "the window opens";
            EXPECT_TRUE(waitFor([&] { return inFront(*opened); }, 10s))
                << "the window is in front with the keyboard";
            // What is typed moves in the window: Tab goes to one of its controls.
            desktop().chord({}, XKB_KEY_Tab);
            const std::string own = c.opens.substr(0, c.opens.find(" \u2014"));
            EXPECT_TRUE(waitNode(
                [&](const AccessibleNode& n) {
                    return n.name.starts_with(own) &&
                           n.find([](const AccessibleNode& x) { return x.focused; });
                },
                10s))
                << "a control of the window has the keyboard";
            desktop().chord({}, XKB_KEY_Escape);
            EXPECT_TRUE(waitFor([&] { return !titled(c.opens); }, 10s)) << "Escape closes it";
        }
        for (const std::string& left : {settingsTitle, std::string(firstRunTitle)})
            if (const auto w = titled(left))
                desktop().closeWindow(*w);
        ASSERT_TRUE(waitFor([&] { return !titled(settingsTitle) && !titled(firstRunTitle); }, 10s));
    }
}

// The palette's "Permissions" opens the permissions window in front of the main window, with the keyboard,
// also when it was open behind the main window.
TEST_F(KeyboardJourney, ThePalettesPermissionsOpensItsWindowInFront) {
    for (const bool openBehind : {false, true}) {
        SCOPED_TRACE(openBehind ? "open behind the main window" : "not open");
        start({"-TandroLaunch", "demo"});
        // The first-run window opens at the start; the main window comes over it.
        ASSERT_TRUE(openBehind ? frontMain() : mainAlone()) << "the main window comes to the front";
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
        ASSERT_NE(paletteField(), nullptr) << "the palette's field has the keyboard";
        desktop().type("permissions");
        const AccessibleNode* row = waitNode([](const AccessibleNode& n) {
            return n.name.starts_with("Permissions") && n.role.find("button") != std::string::npos &&
                   n.width > 0;
        });
        ASSERT_NE(row, nullptr) << "the palette offers Permissions";
        click(*row);
        ASSERT_TRUE(waitFor([&] { return !titled("Ask tandro"); }, 10s)) << "the palette closes";
        const auto opened = waitTitled(firstRunTitle);
        ASSERT_TRUE(opened) << "the permissions window opens";
        EXPECT_TRUE(waitFor([&] { return inFront(*opened); }, 10s)) << "it is in front with the keyboard";
        EXPECT_FALSE(waitFor([&] { return !inFront(*opened); }, 2s))
            << "another window of the program came over it";
        program.reset();
    }
}

// Started at login by the autostart entry while the person types in another program, the program's windows
// come without taking the keyboard from it.
TEST_F(KeyboardJourney, AStartAtLoginLeavesTheKeyboardWhereThePersonTypes) {
    const auto notes = framedOtherProgram("Notes");
    ASSERT_TRUE(notes && desktop().focus(*notes->window())) << "another program has the keyboard";
    const auto& other = notes->window();
    start({"-TandroLaunch", "demo", "--at-login"});
    ASSERT_TRUE(mainShows(60s)) << "the main window shows";
    ASSERT_TRUE(waitTitled(firstRunTitle)) << "the first-run window shows";
    // Where the window manager stacks them is its own: the keyboard stays with the other program.
    EXPECT_FALSE(
        waitFor([&] { return !desktop().hasKeyboard(*other) || desktop().activeWindow() != other->id; }, 3s))
        << "a window of the program took the keyboard from the other program";
}

// After the sign-out question, opened with a click and closed by Escape or its Cancel, the keyboard is back
// on "Sign out…", not on another control of the settings.
TEST_F(KeyboardJourney, AfterTheSignOutQuestionTheKeyboardIsBackOnSignOut) {
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings && desktop().waitReady(*settings)) << "the settings open";
    for (const bool byCancel : {false, true}) {
        SCOPED_TRACE(byCancel ? "Cancel" : "Escape");
        const AccessibleNode* signOut = waitNode([](const AccessibleNode& n) {
            return n.name == "Sign out\u2026" && n.role.find("button") != std::string::npos;
        });
        ASSERT_NE(signOut, nullptr) << "General shows Sign out";
        click(*signOut);
        const auto question = waitTitled("Sign out of tandro? \u2014 tandro");
        ASSERT_TRUE(question && desktop().waitReady(*question)) << "the question opens";
        if (byCancel) {
            const AccessibleNode* cancel = waitNode([](const AccessibleNode& n) {
                return n.name == "Cancel" && n.role.find("button") != std::string::npos;
            });
            ASSERT_NE(cancel, nullptr);
            click(*cancel);
        } else {
            desktop().chord({}, XKB_KEY_Escape);
        }
        ASSERT_TRUE(waitFor([&] { return !titled("Sign out of tandro? \u2014 tandro"); }, 10s))
            << "the question closes";
        EXPECT_NE(
            waitNode([](const AccessibleNode& n) { return n.focused && n.name == "Sign out\u2026"; }, 10s),
            nullptr)
            << "the keyboard is on Sign out";
    }
}

} // namespace

namespace {

// The workspaces of the test's desktop, as a pager or `wmctrl` asks the window manager for them, on a
// connection of the test's own; one workspace again, the first shown, as it goes.
class Workspaces {
public:
    explicit Workspaces(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Workspaces() {
        if (root_) {
            show(0);
            ask(root_, "_NET_NUMBER_OF_DESKTOPS", 1);
        }
        xcb_disconnect(c_);
    }
    Workspaces(const Workspaces&) = delete;
    Workspaces& operator=(const Workspaces&) = delete;

    // `wmctrl -n`: this many workspaces; true once the window manager has them.
    bool make(std::uint32_t count) {
        ask(root_, "_NET_NUMBER_OF_DESKTOPS", count);
        return waitFor([&] { return cardinal(root_, "_NET_NUMBER_OF_DESKTOPS") == count; }, 10s);
    }
    // `wmctrl -s`: shows that workspace; true once it shows.
    bool show(std::uint32_t n) {
        ask(root_, "_NET_CURRENT_DESKTOP", n);
        return waitFor([&] { return current() == n; }, 10s);
    }
    // `wmctrl -t`: moves the window there; true once it is.
    bool move(const ShownWindow& w, std::uint32_t n) {
        ask(w.id, "_NET_WM_DESKTOP", n, 2);
        return waitFor([&] { return on(w) == n; }, 10s);
    }
    [[nodiscard]] std::optional<std::uint32_t> current() const {
        return cardinal(root_, "_NET_CURRENT_DESKTOP");
    }
    [[nodiscard]] std::optional<std::uint32_t> on(const ShownWindow& w) const {
        return cardinal(w.id, "_NET_WM_DESKTOP");
    }
    // The window manager shows the window as demanding attention (_NET_WM_STATE).
    [[nodiscard]] bool demandsAttention(const ShownWindow& w) const {
        const xcb_atom_t state = atom("_NET_WM_STATE"), attention = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        auto* p =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w.id, state, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool found = false;
        if (p) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
            for (int i = 0; i < xcb_get_property_value_length(p) / 4; ++i)
                found = found || atoms[i] == attention;
            std::free(p);
        }
        return found;
    }
    // A property of the window that no one deleted: its name, none when it has none.
    [[nodiscard]] bool has(const ShownWindow& w, const char* name) const {
        auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w.id, atom(name), XCB_ATOM_ANY, 0, 1),
                                         nullptr);
        const bool there = p && p->type != XCB_ATOM_NONE;
        std::free(p);
        return there;
    }

private:
    [[nodiscard]] xcb_atom_t atom(const char* name) const { return tandro::ui::qt::x11Atom(c_, name); }
    [[nodiscard]] std::optional<std::uint32_t> cardinal(xcb_window_t w, const char* name) const {
        auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom(name), XCB_ATOM_CARDINAL, 0, 1),
                                         nullptr);
        std::optional<std::uint32_t> v;
        if (p && xcb_get_property_value_length(p) == 4)
            v = *static_cast<const std::uint32_t*>(xcb_get_property_value(p));
        std::free(p);
        return v;
    }
    void ask(xcb_window_t w, const char* type, std::uint32_t value, std::uint32_t source = 0) const {
        tandro::test::askWindowManager(c_, root_, w, atom(type), {value, source});
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

// Whatever asks for the program while another program has the keyboard (a later start, the tray's icon and
// its "Open tandro", a handed link) brings the main window to the person, on the workspace they are looking
// at, with the keyboard: from minimized, from behind the other program, from another workspace (as the
// desktop's convention has it), and from the tray it was closed to; the hot key brings the Ask palette there
// with the keyboard, wherever the main window is.
TEST_F(KeyboardJourney, WhateverAsksForTheProgramBringsItsWindowToThePerson) {
    table(Convention::moveTheWindow);
}

// The same under a GNOME-like desktop: GNOME's window manager (mutter, as an X11 window manager), which
// shows the window's workspace when a window there is brought.
struct GnomeLikeKeyboardJourney : KeyboardJourney {
    void SetUp() override {
        // The one desktop of the run would keep mutter for the tests after this one: it runs alone, as ctest
        // runs each test.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1 ||
            !chooseWindowManager(WindowManager::mutter))
            GTEST_SKIP() << "GNOME's window manager runs for a test run alone, as ctest runs each";
        KeyboardJourney::SetUp();
    }
};

TEST_F(GnomeLikeKeyboardJourney, WhateverAsksForTheProgramBringsItsWindowToThePerson) {
    table(Convention::switchToIt);
}

void KeyboardJourney::table(Convention convention) {
    const std::string noTray = desktop().showTray();
    // The desktop's own shortcuts hold both builds' Ask chords, Alt+Space (the window manager's window menu)
    // and Super+Space (GNOME's input sources): the program takes its first other chord, Super+Alt+Space,
    // which the hot key's row presses.
    OtherProgram shortcuts("Shortcuts");
    shortcuts.holdChord(XCB_MOD_MASK_1, XKB_KEY_space);
    shortcuts.holdChord(XCB_MOD_MASK_4, XKB_KEY_space);
    start({"-TandroLaunch", "demo"});
    auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    Workspaces workspaces(desktop().display());
    ASSERT_TRUE(workspaces.make(2)) << "the window manager makes a second workspace";
    enum class Place { minimized, behind, anotherWorkspace, closedToTheTray };
    struct Way {
        const char* name;
        bool tray;
        std::function<bool()> ask;
        bool palette = false; // it brings the Ask palette, not the main window
    };
    const Way ways[] = {
        {"a later start", false, [&] { return Program(home, {}).exited(20s) == std::optional<int>(0); }},
        {"a handed link", false,
         [&] { return Program(home, {"tandro://me"}).exited(20s) == std::optional<int>(0); }},
        {"the tray's icon", true, [] { return desktop().clickTrayIcon(); }},
        {"the tray's Open tandro", true, [] { return desktop().chooseTrayItem("Open tandro"); }},
        {"the hot key", false,
         [] {
             desktop().chord({XKB_KEY_Super_L, XKB_KEY_Alt_L}, XKB_KEY_space);
             return true;
         },
         true},
    };
    const std::pair<Place, const char*> places[] = {{Place::minimized, "minimized"},
                                                    {Place::behind, "behind another program"},
                                                    {Place::anotherWorkspace, "on another workspace"},
                                                    {Place::closedToTheTray, "closed to the tray"}};
    for (const auto& [place, where] : places)
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + ", the main window " + where);
            if ((way.tray || place == Place::closedToTheTray) && !noTray.empty())
                continue; // no tray on this desktop
            // The main window in front on the first workspace, as the person left it.
            ASSERT_TRUE(workspaces.show(0));
            OtherProgram notes("Notes");
            ASSERT_TRUE(notes.window());
            std::uint32_t shown = 0;
            switch (place) {
            case Place::minimized:
                desktop().minimize(*main);
                ASSERT_TRUE(waitFor([&] { return desktop().minimized(*main); }, 10s)) << "it minimizes";
                break;
            case Place::behind:
                break;
            case Place::anotherWorkspace:
                // `wmctrl -n 2`, the other program moved to the second workspace and that one shown.
                ASSERT_TRUE(workspaces.move(*notes.window(), 1));
                ASSERT_TRUE(workspaces.show(1));
                shown = 1;
                break;
            case Place::closedToTheTray:
                desktop().closeWindow(*main);
                ASSERT_TRUE(waitFor([&] { return !titled(main->title); }, 10s)) << "it closes to the tray";
                break;
            }
            ASSERT_TRUE(otherInFront(notes, true)) << "another program has the keyboard";
            ASSERT_TRUE(way.ask()) << "the program is asked for";
            if (way.palette) {
                // The palette comes to the workspace shown, with the keyboard, wherever the main window is.
                std::optional<ShownWindow> palette;
                EXPECT_TRUE(waitFor(
                    [&] {
                        palette = titled("Ask tandro");
                        const auto on = palette ? workspaces.on(*palette) : std::nullopt;
                        return palette && desktop().ready(*palette) && (on == shown || on == 0xFFFFFFFFu) &&
                               workspaces.current() == shown;
                    },
                    20s))
                    << "the palette is in front with the keyboard, on the workspace shown: "
                    << (palette ? (desktop().ready(*palette) ? "ready" : "not ready") : "no palette")
                    << ", on " << (palette ? workspaces.on(*palette).value_or(99) : 99) << ", workspace "
                    << workspaces.current().value_or(99) << " shown";
                desktop().chord({}, XKB_KEY_Escape);
                ASSERT_TRUE(waitFor([&] { return !titled("Ask tandro"); }, 10s))
                    << "Escape closes the palette";
                continue;
            }
            // Closed to the tray, it comes back as a window of its own.
            if (place == Place::closedToTheTray) {
                ASSERT_TRUE(waitFor(
                    [&] {
                        for (const auto& w : desktop().windows(program->pid))
                            if (isMainWindow(w))
                                main = w;
                        return desktop().ready(*main);
                    },
                    20s));
            }
            // Where the person looks once it is brought: the workspace shown, or the window's own.
            const std::uint32_t there = convention == Convention::switchToIt ? 0 : shown;
            EXPECT_TRUE(waitFor(
                [&] {
                    return !desktop().minimized(*main) && desktop().ready(*main) && inFront(*main) &&
                           workspaces.on(*main) == there && workspaces.current() == there;
                },
                20s))
                << "the main window is in front with the keyboard, on the workspace shown; it is on "
                << workspaces.on(*main).value_or(99) << ", workspace " << workspaces.current().value_or(99)
                << " shown";
            EXPECT_FALSE(workspaces.demandsAttention(*main));
            // Nor is anything left on it of the program's asking.
            EXPECT_TRUE(waitFor([&] { return !workspaces.has(*main, "_TANDRO_SERVER_TIME"); }, 10s))
                << "the note of the server's time stays on the window";
            if (there != 0) {
                ASSERT_TRUE(workspaces.move(*main, 0));
            }
        }
}

// `tandro --ask` that starts the program shows the palette with the keyboard: the main and first-run windows
// that come with it come behind it, and what is typed narrows the palette's list.
TEST_F(KeyboardJourney, AskThatStartsTheProgramGivesThePaletteTheKeyboard) {
    start({"-TandroLaunch", "demo", "--ask"});
    ASSERT_NE(paletteField(60s), nullptr) << "the palette's field has the keyboard";
    ASSERT_TRUE(waitTitled(firstRunTitle)) << "the first-run window comes too";
    ASSERT_TRUE(mainShows(30s)) << "the main window comes too";
    EXPECT_FALSE(waitFor([&] { return !paletteField(1s); }, 3s)) << "another window took the keyboard";
    const auto palette = titled("Ask tandro");
    ASSERT_TRUE(palette);
    EXPECT_TRUE(desktop().hasKeyboard(*palette));
    // Its rows, as a screen reader reads them: before a query, Home among them.
    const auto row = [&](const std::string& start) {
        return waitNode(
            [&](const AccessibleNode& n) {
                return n.name.starts_with(start) && n.role.find("button") != std::string::npos && n.width > 0;
            },
            5s);
    };
    ASSERT_NE(row("Home"), nullptr) << "the palette lists Home";
    typeIntoThePalette();
    EXPECT_TRUE(waitFor([&] { return row("Home") == nullptr; }, 20s)) << "the list narrows to the query";
}

// Escape on the palette summoned over another program (`tandro --ask`) gives the keyboard back to that
// program: the main window, open behind it, does not come over it.
TEST_F(KeyboardJourney, EscapeOnThePaletteSummonedOverAnotherProgramGivesItTheKeyboardBack) {
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
    OtherProgram notes("Notes");
    const auto other = otherInFront(notes, true);
    ASSERT_TRUE(other) << "another program has the keyboard";
    Program ask(home, {"--ask"});
    EXPECT_EQ(ask.exited(20s), std::optional<int>(0)) << "the second start hands --ask over";
    typeIntoThePalette();
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !titled("Ask tandro"); }, 10s)) << "Escape closes the palette";
    EXPECT_TRUE(waitFor([&] { return keepsTheKeyboard(*other); }, 10s))
        << "the other program has the keyboard back";
    EXPECT_FALSE(waitFor([&] { return !keepsTheKeyboard(*other); }, 2s))
        << "a window of the program came over the other program or took its keyboard";
}

// The menus open by keys: F10 opens the first, File, and Alt with a title's underlined letter its menu.
TEST_F(KeyboardJourney, F10AndAltWithALetterOpenTheMenus) {
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    struct Case {
        const char* name;
        std::vector<std::uint32_t> modifiers;
        std::uint32_t key;
        const char* first; // the name of the opened menu's first item
    };
    const Case cases[] = {
        {"F10", {}, XKB_KEY_F10, "Ask tandro\u2026"},
        {"Alt+E", {XKB_KEY_Alt_L}, XKB_KEY_e, "Settings\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(desktop().activate(*main));
        const auto popup = [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    return true;
            return false;
        };
        bool opened = false;
        // A loaded machine may take the window's keys late: the person presses again.
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            desktop().chord(c.modifiers, c.key);
            opened = waitFor(popup, 5s);
        }
        ASSERT_TRUE(opened) << "a menu opens";
        EXPECT_NE(waitNode(
                      [&](const AccessibleNode& n) {
                          return n.role == "menu item" && n.name == c.first && n.width > 0;
                      },
                      10s),
                  nullptr)
            << "its menu shows " << c.first;
        desktop().chord({}, XKB_KEY_Escape);
        desktop().chord({}, XKB_KEY_Escape);
        ASSERT_TRUE(waitFor([&] { return !popup(); }, 10s)) << "Escape closes it";
    }
}

// Ctrl+Q quits while a menu is open, as the File menu's own item says: the File menu opened by F10, and the
// account menu opened by a click on its button.
TEST_F(KeyboardJourney, CtrlQQuitsFromAnOpenMenu) {
    struct Case {
        const char* name;
        bool bar;           // F10 opens the bar's first menu; else a click on "Your account"
        const char* inside; // how an item of the open menu is named
    };
    const Case cases[] = {{"the File menu", true, "Quit tandro"}, {"the account menu", false, "Sign out"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({"-TandroLaunch", "demo"});
        const auto main = mainAlone();
        ASSERT_TRUE(main) << "the main window comes to the front";
        ASSERT_TRUE(desktop().waitReady(*main));
        const auto popup = [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    return true;
            return false;
        };
        bool opened = false;
        // A loaded machine may take the window's keys late: the person asks again.
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (c.bar) {
                desktop().chord({}, XKB_KEY_F10);
            } else if (const AccessibleNode* b = waitNode(
                           [](const AccessibleNode& n) { return n.name.starts_with("Your account"); })) {
                click(*b);
            }
            opened = waitFor(popup, 5s);
        }
        ASSERT_TRUE(opened) << "the menu opens";
        ASSERT_NE(waitNode(
                      [&](const AccessibleNode& n) {
                          return n.role == "menu item" && n.name.starts_with(c.inside) && n.width > 0;
                      },
                      10s),
                  nullptr)
            << "the menu shows " << c.inside;
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
        EXPECT_TRUE(program->exited(30s).has_value()) << "Ctrl+Q quits with the menu open";
        program.reset();
    }
}

// One Escape leaves a menu opened by keys (F10, or Alt and a title's letter, for each of the bar's five
// menus): the menu closes and the keyboard is back where it was, not in the menu bar, where the next arrow
// would open a menu again.
TEST_F(KeyboardJourney, OneEscapeLeavesEachMenuAndGivesTheKeyboardBack) {
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front";
    const auto popup = [&] {
        for (const auto& w : desktop().windows(program->pid))
            if (w.popup)
                return true;
        return false;
    };
    // What has the keyboard, as a screen reader reads it.
    const auto focused = [&]() -> std::optional<std::string> {
        const AccessibleNode* n = waitNode([](const AccessibleNode& n) { return n.focused; }, 10s);
        if (!n)
            return std::nullopt;
        return n->role + "|" + n->name;
    };
    ASSERT_TRUE(desktop().waitReady(*main));
    struct Case {
        const char* name;
        std::vector<std::uint32_t> modifiers;
        std::uint32_t key;
    };
    const Case cases[] = {
        {"F10", {}, XKB_KEY_F10},
        {"Alt+F", {XKB_KEY_Alt_L}, XKB_KEY_f},
        {"Alt+E", {XKB_KEY_Alt_L}, XKB_KEY_e},
        {"Alt+V", {XKB_KEY_Alt_L}, XKB_KEY_v},
        {"Alt+B", {XKB_KEY_Alt_L}, XKB_KEY_b},
        {"Alt+H", {XKB_KEY_Alt_L}, XKB_KEY_h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = focused();
        ASSERT_TRUE(before) << "something in the main window has the keyboard";
        bool opened = false;
        // A loaded machine may take the window's keys late: the person presses again.
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            desktop().chord(c.modifiers, c.key);
            opened = waitFor(popup, 5s);
        }
        ASSERT_TRUE(opened) << "a menu opens";
        desktop().chord({}, XKB_KEY_Escape);
        ASSERT_TRUE(waitFor([&] { return !popup(); }, 10s)) << "one Escape closes it";
        EXPECT_TRUE(waitFor([&] { return focused() == before; }, 10s))
            << "the keyboard is back on " << *before;
        // Left, the bar opens nothing at the next arrow.
        desktop().chord({}, XKB_KEY_Down);
        EXPECT_FALSE(waitFor(popup, 1s)) << "the menu bar kept the keyboard";
        if (popup()) {
            desktop().chord({}, XKB_KEY_Escape);
            desktop().chord({}, XKB_KEY_Escape);
            ASSERT_TRUE(waitFor([&] { return !popup(); }, 10s));
        }
    }
}

// The restart offer of a stuck program (its helper process, as the hang watch starts it) that did not have
// the keyboard shows in front of the program the person is in without taking its keyboard, so that a Return
// meant for that program does not answer "Restart"; the offer of one that had it takes the keyboard.
TEST_F(KeyboardJourney, TheHangOfferTakesTheKeyboardOnlyWhereTheProgramHadIt) {
    for (const bool had : {false, true}) {
        SCOPED_TRACE(had ? "the program had the keyboard" : "another program had it");
        const auto notes = framedOtherProgram("Notes");
        ASSERT_TRUE(notes && desktop().activate(*notes->window())) << "another program has the keyboard";
        const auto& other = notes->window();
        std::vector<std::string> args{"-TandroHangAlert", "tandro"};
        if (!had)
            args.emplace_back("-TandroHangAlertQuiet");
        start(args);
        std::optional<ShownWindow> offer;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (!w.popup && w.title.starts_with("tandro stopped responding"))
                        offer = w;
                return offer.has_value();
            },
            30s))
            << "the offer shows";
        if (had) {
            EXPECT_TRUE(desktop().waitReady(*offer, 20s)) << "the offer has the keyboard";
        } else {
            EXPECT_FALSE(waitFor(
                [&] { return !desktop().hasKeyboard(*other) || desktop().activeWindow() != other->id; }, 3s))
                << "the offer took the other program's keyboard";
            const auto order = desktop().stacking();
            const auto at = std::find(order.begin(), order.end(), other->id);
            EXPECT_NE(std::find(at, order.end(), offer->id), order.end()) << "the offer is in front";
            desktop().chord({}, XKB_KEY_Return);
            EXPECT_EQ(program->exited(2s), std::nullopt)
                << "a Return for the other program answered the offer";
        }
        program.reset();
    }
}

// A chord another program holds, typed while Settings › Keyboard records the Ask key, takes its key and the
// modifiers' release away from the program: the field does not stay at "Ctrl+Alt+…", the row says another
// app has that key, and the recording goes on.
TEST_F(KeyboardJourney, AChordAnotherProgramHoldsIsSaidInTheKeyRecorder) {
    const auto other = framedOtherProgram("Launcher");
    ASSERT_TRUE(other && other->holdChord(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, XKB_KEY_j))
        << "another program holds Ctrl+Alt+J";
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings && desktop().waitReady(*settings)) << "the settings open";
    const AccessibleNode* tab =
        waitNode([](const AccessibleNode& n) { return n.role == "page tab" && n.name == "Keyboard"; });
    ASSERT_NE(tab, nullptr);
    click(*tab);
    const AccessibleNode* change = waitNode([](const AccessibleNode& n) {
        return n.name == "Change\u2026" && n.role.find("button") != std::string::npos && n.width > 0;
    });
    ASSERT_NE(change, nullptr) << "the Keyboard pane offers Change…";
    click(*change);
    ASSERT_NE(waitNode([](const AccessibleNode& n) {
                  return n.name == "Cancel" && n.role.find("button") != std::string::npos;
              }),
              nullptr)
        << "the recording starts";
    // The modifiers go up while the other program has the keyboard, before the key.
    desktop().key(XKB_KEY_Control_L, true);
    desktop().key(XKB_KEY_Alt_L, true);
    desktop().key(XKB_KEY_j, true);
    desktop().key(XKB_KEY_Alt_L, false);
    desktop().key(XKB_KEY_Control_L, false);
    desktop().key(XKB_KEY_j, false);
    EXPECT_NE(waitNode(
                  [](const AccessibleNode& n) {
                      return n.name.starts_with("Another app already has that") &&
                             n.name.find("Alt") != std::string::npos;
                  },
                  20s),
              nullptr)
        << "the row says another app has the key";
    EXPECT_NE(waitNode([](const AccessibleNode& n) {
                  return n.name == "Cancel" && n.role.find("button") != std::string::npos;
              }),
              nullptr)
        << "the recording goes on";
}

} // namespace
