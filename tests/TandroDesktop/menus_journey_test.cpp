// The program's pop-up menus on the real program, as a screen reader meets them: open, each is a window of
// the program on the accessibility bus with its items named, whether a click or a screen reader's press
// opened it, and that press is answered while the menu is open; an item pressed over AT-SPI does what a click
// on it does; closed by Escape, the menu is gone from the tree, and the keyboard's ring shows where the
// keyboard is.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/orca_reader.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::AccessibleReader;
using tandro::test::desktop;
using tandro::test::installed;
using tandro::test::Orca;
using tandro::test::ProgramOnTheTestDesktop;
using tandro::test::ShownWindow;
using tandro::test::waitFor;
using tandro::test::WindowPicture;

struct MenusJourney : ProgramOnTheTestDesktop {
    // The program's open pop-up menu as the tree reads it now: a window of the program.
    std::optional<AccessibleNode> openMenu() {
        tree = desktop().accessibleTree(program->pid);
        if (tree)
            for (const auto& top : tree->children)
                if (top.role == "popup menu")
                    return top;
        return std::nullopt;
    }
    // Waits for an open menu whose items are read (10 s at most).
    std::optional<AccessibleNode> waitMenu() {
        std::optional<AccessibleNode> menu;
        waitFor([&] { return (menu = openMenu()) && !menu->children.empty(); }, 10s);
        return menu && !menu->children.empty() ? menu : std::nullopt;
    }
    bool menuDrawn() const {
        for (const auto& w : desktop().windows(program->pid))
            if (w.popup)
                return true;
        return false;
    }
    // Escape closes the open menu: it is gone from the screen and from the tree.
    bool escapeCloses() {
        desktop().chord({}, XKB_KEY_Escape);
        return waitFor([&] { return !menuDrawn() && !openMenu(); }, 10s);
    }
};

struct MenuCase {
    const char* title;
    const char* section;                    // where the program opens
    std::string control;                    // how the control's name starts
    std::vector<std::string> items;         // how the items' names start, in their order
    std::string pressed;                    // how the item pressed over AT-SPI starts
    std::function<bool(MenusJourney&)> did; // what that press did shows
};

std::string itemsOf(const AccessibleNode& menu) {
    std::string out;
    for (const auto& item : menu.children)
        out += "\n  " + item.role + " \"" + item.name + "\"";
    return out;
}

TEST_F(MenusJourney, EachPopUpMenuIsOnTheBusWithItsItemsAndAPressIsAnsweredAtOnce) {
    const MenuCase cases[] = {
        {"Customers › Import",
         "customers",
         "Import",
         {"From Contacts\u2026", "From a file, in your browser"},
         "From Contacts\u2026",
         [](MenusJourney& j) {
             return j.waitNode([](const AccessibleNode& n) { return n.name == "Import from Contacts"; },
                               20s) != nullptr;
         }},
        {"a product's Add a photo",
         "products",
         "Add a photo",
         {"From Pictures\u2026", "From a file\u2026"},
         "From a file\u2026",
         [](MenusJourney& j) {
             return waitFor(
                 [&] {
                     for (const auto& w : desktop().windows(j.program->pid))
                         if (w.transientFor != 0 && !w.popup)
                             return true;
                     return false;
                 },
                 20s);
         }},
        {"the Inbox's Reply by",
         "inbox",
         "Reply by Text",
         {"Text \u00B7 ", "Instagram \u00B7 "},
         "Instagram",
         [](MenusJourney& j) {
             return j.waitNode(
                        [](const AccessibleNode& n) { return n.name.starts_with("Reply by Instagram"); },
                        20s) != nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        start({"-TandroLaunch", "demo", "-TandroOpen", c.section});
        const AccessibleNode* found = waitNode([&](const AccessibleNode& n) {
            return n.name.starts_with(c.control) && n.role.find("button") != std::string::npos;
        });
        ASSERT_NE(found, nullptr) << "the program shows " << c.control;
        const AccessibleNode control = *found;
        ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
        const auto expectItems = [&](const AccessibleNode& menu) {
            ASSERT_EQ(menu.children.size(), c.items.size()) << itemsOf(menu);
            for (size_t i = 0; i < c.items.size(); ++i) {
                EXPECT_EQ(menu.children[i].role, "menu item") << itemsOf(menu);
                EXPECT_TRUE(menu.children[i].name.starts_with(c.items[i])) << itemsOf(menu);
            }
            EXPECT_TRUE(menu.showing);
        };

        // Opened by a click.
        ASSERT_TRUE(waitFor(
            [&] {
                click(control);
                return waitFor([&] { return menuDrawn(); }, 5s);
            },
            20s))
            << "a click opens the menu";
        auto menu = waitMenu();
        ASSERT_TRUE(menu) << "the open menu is a window of the program on the accessibility bus";
        expectItems(*menu);
        ASSERT_TRUE(escapeCloses()) << "Escape closes the menu, and it is gone from the tree";

        // Opened by a screen reader's press, which is answered while the menu is open: no loop of the
        // program's runs inside it.
        std::chrono::steady_clock::duration answered{};
        const bool took = desktop().act(program->pid, control.role, control.name,
                                        [&](AccessibleReader& reader, const AccessibleReader::Element& e) {
                                            const auto asked = std::chrono::steady_clock::now();
                                            const bool pressed = reader.press(e, "Press");
                                            answered = std::chrono::steady_clock::now() - asked;
                                            return pressed;
                                        });
        ASSERT_TRUE(took) << "the press is answered";
        EXPECT_LT(answered, 1s) << "the press is answered at once";
        menu = waitMenu();
        ASSERT_TRUE(menu) << "the press opens the menu, a window of the program";
        expectItems(*menu);

        // An item pressed over AT-SPI does what a click on it does: the menu closes, the item's action runs.
        std::string item;
        for (const auto& i : menu->children)
            if (i.name.starts_with(c.pressed))
                item = i.name;
        ASSERT_TRUE(desktop().press(program->pid, "menu item", item)) << "the item takes the press";
        EXPECT_TRUE(waitFor([&] { return !menuDrawn() && !openMenu(); }, 10s)) << "the menu closes";
        EXPECT_TRUE(c.did(*this)) << "the item's action ran";
        program.reset();
    }
}

// The share of the pixels along a rectangle's edge (3 px inward, as the ring is drawn) equal in two pictures.
double sameEdge(const WindowPicture& a, const WindowPicture& b, int x, int y, int width, int height) {
    std::size_t same = 0, all = 0;
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px) {
            const bool edge = px < x + 3 || py < y + 3 || px >= x + width - 3 || py >= y + height - 3;
            if (!edge || px < 0 || py < 0 || px >= a.width || py >= a.height || px >= b.width ||
                py >= b.height)
                continue;
            ++all;
            same += a.at(px, py) == b.at(px, py) ? 1 : 0;
        }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
}

// The chat's + menu opened by Space and closed by Escape leaves the keyboard on + with its ring drawn, as
// it was before the menu opened.
TEST_F(MenusJourney, EscapeFromTheAddMenuLeavesTheRingOnPlus) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const auto panel = waitTitled("Ask tandro");
    ASSERT_TRUE(panel) << "the Ask panel shows";
    waitFor([&] { return titled(firstRunTitle).has_value(); }, 10s);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.name == "Talk to tandro"; }));
    ASSERT_TRUE(desktop().focus(*panel));
    const auto focus = [&]() -> std::optional<AccessibleNode> {
        if (const auto t = desktop().accessibleTree(program->pid))
            for (const auto& top : t->children)
                if (top.name == "Ask tandro")
                    if (const auto* n = top.find([](const AccessibleNode& x) { return x.focused; }))
                        return *n;
        return std::nullopt;
    };
    const auto onPlus = [&] {
        const auto f = focus();
        return f && f->role == "push button" && f->name == "Add a photo or file";
    };
    ASSERT_TRUE(waitFor([&] { return focus().has_value(); }, 30s)) << "the chat has the keyboard";
    for (int step = 0; step < 12 && !onPlus(); ++step) {
        const auto was = focus();
        desktop().chord({XKB_KEY_Shift_L}, XKB_KEY_Tab);
        waitFor([&] { return focus() && focus()->name != was->name; }, 20s);
    }
    ASSERT_TRUE(onPlus()) << "Shift+Tab reaches +";
    const AccessibleNode plus = *focus();
    const int x = plus.x - panel->x, y = plus.y - panel->y;
    std::optional<WindowPicture> ringed;
    // The ring the keyboard put there, drawn once the picture rests.
    ASSERT_TRUE(waitFor(
        [&] {
            auto now = desktop().picture(*panel);
            const bool rests = now && ringed && sameEdge(*now, *ringed, x, y, plus.width, plus.height) == 1.0;
            ringed = now;
            return rests;
        },
        10s));
    desktop().key(XKB_KEY_space, true);
    const bool opened = waitFor([&] { return menuDrawn(); }, 10s);
    desktop().key(XKB_KEY_space, false);
    ASSERT_TRUE(opened) << "Space opens the + menu";
    ASSERT_TRUE(waitMenu()) << "the menu is on the accessibility bus";
    // While the menu has the keys, the ring is away: the picture of + tells it from the ring.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto now = desktop().picture(*panel);
            return now && sameEdge(*now, *ringed, x, y, plus.width, plus.height) < 0.9;
        },
        10s))
        << "the ring goes while the menu is open";
    ASSERT_TRUE(escapeCloses()) << "Escape closes the menu";
    ASSERT_TRUE(waitFor(onPlus, 30s)) << "+ has the keyboard again";
    EXPECT_TRUE(waitFor(
        [&] {
            const auto now = desktop().picture(*panel);
            return now && sameEdge(*now, *ringed, x, y, plus.width, plus.height) > 0.98;
        },
        10s))
        << "the ring shows on + again";
}

// What Orca is to say as the arrows go through a pop-up list: the control that opens it, its items, and the
// item each of two ↓ reaches.
struct OrcaCase {
    const char* title;
    const char* section;
    std::string control;
    std::string role; // how the control's role starts
    std::vector<std::string> items;
    std::size_t reached; // the item the first ↓ reaches (the second, the one after it)
    // How its braille line shows an item ("" where not asked), ahead of the item's name.
    std::string shownIn;
};

// With Orca running, the arrows through a menu (Customers › Import's, the Inbox's Reply by) are spoken as its
// items: each by its
// name and its place, known as a menu item of Import's pop-up menu; Orca finds each where it is in the
// program's tree, open and after it closed (no element it meets is one it cannot place).
TEST_F(MenusJourney, OrcaSpeaksTheItemsWithTheirPlace) {
    if (!installed("orca"))
        GTEST_SKIP() << "orca is not installed";
    allowASlowReader();
    const OrcaCase cases[] = {
        {"Customers › Import",
         "customers",
         "Import",
         "push button",
         {"From Contacts\u2026", "From a file, in your browser"},
         0,
         "BRAILLE LINE:  'tandro application Import popup menu "},
        {"the Inbox's Reply by",
         "inbox",
         "Reply by Text",
         "push button",
         {"Text \u00B7 ", "Instagram \u00B7 "},
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        start({"-TandroLaunch", "demo", "-TandroOpen", c.section});
        const AccessibleNode* found = waitNode([&](const AccessibleNode& n) {
            return n.name.starts_with(c.control) && n.role.starts_with(c.role);
        });
        ASSERT_NE(found, nullptr) << "the program shows " << c.control;
        const AccessibleNode control = *found;
        ASSERT_TRUE(mainAlone()) << "the main window comes to the front";
        Orca orca;
        ASSERT_TRUE(orca.started()) << "orca starts";
        const auto said = [&](const std::string& words, size_t from) {
            const auto all = orca.spoken();
            for (size_t i = from; i < all.size(); ++i)
                if (all[i].find(words) != std::string::npos)
                    return true;
            return false;
        };
        // Orca has met the program once it speaks of the window that has the keyboard.
        ASSERT_TRUE(waitFor(
            [&] {
                const auto main = frontMain();
                return main && waitFor([&] { return !orca.spoken().empty(); }, 5s);
            },
            60s))
            << "orca speaks:\n"
            << orca.text().substr(0, 4000);
        ASSERT_TRUE(waitFor(
            [&] {
                click(control);
                return waitFor([&] { return menuDrawn(); }, 5s);
            },
            20s))
            << "a click opens the list";
        const size_t before = orca.spoken().size();
        std::vector<size_t> at;
        std::vector<bool> heardEach;
        for (size_t k = c.reached; k < c.reached + 2; ++k) {
            at.push_back(orca.spoken().size());
            desktop().chord({}, XKB_KEY_Down);
            heardEach.push_back(waitFor([&] { return said(c.items[k], at.back()); }, 20s));
        }
        desktop().chord({}, XKB_KEY_Escape);
        EXPECT_TRUE(waitFor([&] { return !menuDrawn(); }, 10s)) << "Escape closes the list";
        orca.keep(c.section);
        const auto all = orca.spoken();
        std::string heard;
        for (size_t i = before; i < all.size(); ++i)
            heard += "\n  " + all[i];
        for (size_t n = 0; n < 2; ++n) {
            const std::string& item = c.items[c.reached + n];
            ASSERT_TRUE(heardEach[n]) << "orca speaks " << item << " as the arrow reaches it:" << heard;
            // What was said from its ↓ to the next.
            std::string words;
            for (size_t i = at[n]; i < (n + 1 < at.size() ? at[n + 1] : all.size()); ++i)
                words += all[i] + " ";
            const std::string place =
                std::to_string(c.reached + n + 1) + " of " + std::to_string(c.items.size());
            EXPECT_NE(words.find(place), std::string::npos) << item << " is said with its place:" << heard;
            // Orca speaks no role word for a menu's item (its own way, in every toolkit): what it knew of it
            // shows on its braille line.
            if (!c.shownIn.empty()) {
                EXPECT_NE(orca.text().find(c.shownIn + item), std::string::npos)
                    << item << " is shown as an item of the pop-up menu";
            }
        }
        EXPECT_EQ(orca.text().find("ZOMBIE"), std::string::npos) << "orca met an element it could not place";
        program.reset();
    }
}

} // namespace
