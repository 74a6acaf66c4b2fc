// A click on a list's row gives the row the keyboard, as a person reads it over AT-SPI: beside the list the
// product a click opens leaves it on its own row, whether the keyboard was on the sidebar or in the list's
// search before; alone in the window, the product has it in its Name field. The keys typed next go there.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

struct RowClickJourney : ProgramOnTheTestDesktop {
    // A product's row in the list: its name first.
    static const AccessibleNode* rowOf(const AccessibleNode& tree, const std::string& product) {
        return tree.find([&](const AccessibleNode& n) {
            return n.showing && n.width > 0 && startsWith(n.name, product) &&
                   (n.role == "push button" || n.role == "list item");
        });
    }
    // What has the keyboard, said for a failure.
    static std::string focusSaid(const AccessibleNode& tree) {
        std::vector<const AccessibleNode*> focused;
        tree.collect([](const AccessibleNode& n) { return n.showing && n.focused; }, focused);
        std::string out;
        for (const auto* n : focused)
            out += " " + n->role + " \"" + n->name + "\"";
        return out.empty() ? " nothing" : out;
    }
    // Asks the window manager for the main window at `width` until it has it.
    bool widen(const ShownWindow& main, int width, int height) const {
        for (int ask = 0; ask < 5; ++ask) {
            desktop().resize(main, width, height);
            if (mainAt(*program, width))
                return true;
        }
        return false;
    }
    // The product open, its title shown as the page's heading.
    static bool productOpen(const AccessibleNode& tree, const std::string& product) {
        return tree.find([&](const AccessibleNode& n) {
            return n.showing && n.role == "heading" && n.name == product;
        }) != nullptr;
    }
    // Clicks the row of `product` and waits for its page with the keyboard where `holds` says; false (with
    // what has it said) when that does not come.
    bool clickRow(const std::string& product, const std::function<bool(const AccessibleNode& tree)>& holds) {
        const auto listed = treeWhere(*program, [&](const AccessibleNode& t) { return rowOf(t, product); });
        if (!listed) {
            ADD_FAILURE() << "no row of " << product;
            return false;
        }
        click(*rowOf(*listed, product));
        const auto opened =
            treeWhere(*program, [&](const AccessibleNode& t) { return productOpen(t, product) && holds(t); });
        if (!opened) {
            const auto now = desktop().accessibleTree(program->pid);
            ADD_FAILURE() << product << " opened by a click leaves the keyboard on"
                          << (now ? focusSaid(*now) : std::string(" an unread tree"));
            return false;
        }
        return true;
    }
    // The keyboard on the row of `product`, nothing else of the window having it.
    static std::function<bool(const AccessibleNode&)> onRow(const std::string& product) {
        return [product](const AccessibleNode& t) {
            std::vector<const AccessibleNode*> focused;
            t.collect([](const AccessibleNode& n) { return n.showing && n.focused; }, focused);
            return focused.size() == 1 && startsWith(focused.front()->name, product) &&
                   focused.front()->role != "text";
        };
    }
    // The keyboard in the product's Name field.
    static std::function<bool(const AccessibleNode&)> inName(const std::string& product) {
        return [product](const AccessibleNode& t) {
            return t.find([&](const AccessibleNode& n) {
                return n.showing && n.focused && n.role == "text" && n.name == "Name" && n.text == product;
            }) != nullptr;
        };
    }
};

TEST_F(RowClickJourney, AProductOpenedByAClickHasTheKeyboardWhereReturnWouldPutIt) {
    start({"-TandroLaunch", "demo"});
    auto main = mainAlone();
    ASSERT_TRUE(main);
    ASSERT_TRUE(widen(*main, 1400, 900)) << "the window takes 1,400 px";

    // From the sidebar: its Products row has the keyboard after a click on it.
    const AccessibleNode* section = waitNode(
        [](const AccessibleNode& n) { return n.role == "list item" && startsWith(n.name, "Products"); });
    ASSERT_NE(section, nullptr) << "the sidebar shows Products";
    click(*section);
    ASSERT_TRUE(treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Winter tyre"); }))
        << "Products lists the winter tyre";
    ASSERT_TRUE(clickRow("Winter tyre", onRow("Winter tyre"))) << "beside the list, from the sidebar";

    // From the list's search field.
    const AccessibleNode* search =
        waitNode([](const AccessibleNode& n) { return n.role == "text" && n.name == "Search products"; });
    ASSERT_NE(search, nullptr) << "the list has its search field";
    click(*search);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.focused && n.name == "Search products"; }))
        << "the search field takes the keyboard";
    ASSERT_TRUE(clickRow("Tune-up package", onRow("Tune-up package"))) << "beside the list, from the search";

    // Alone in the window: the product opens with the keyboard in its Name field, and the key typed next
    // lands there.
    ASSERT_TRUE(widen(*main, 720, 720)) << "the window takes 720 px";
    const AccessibleNode* way = waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Back to the list"; });
    ASSERT_NE(way, nullptr) << "the product shows alone with its way back";
    click(*way);
    ASSERT_TRUE(clickRow("Water bottle", inName("Water bottle"))) << "alone in the window";
    desktop().type("Z");
    EXPECT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.role == "text" && n.name == "Name" && n.text.find('Z') != std::string::npos;
    })) << "the key typed next lands in the name";
}

// On a short screen (a desktop of the test's own), a product opened from its row, by Return on it or by a
// click on it, has the keyboard in its Name field, and the field shows whole: the key typed next lands
// where the person sees it.
struct ShortScreen {
    std::string screen;
    bool byClick = false;
};

void PrintTo(const ShortScreen& s, std::ostream* out) {
    *out << s.screen << (s.byClick ? " by a click" : " by Return");
}

struct ShortScreenProduct : ::testing::TestWithParam<ShortScreen> {};

TEST_P(ShortScreenProduct, OpenedFromItsRowShowsTheFieldWithTheKeyboard) {
    if (std::system("command -v openbox >/dev/null") != 0)
        GTEST_SKIP() << "openbox is needed";
    Desktop desk(GetParam().screen);
    if (!desk.missing().empty() || !desk.accessibilityMissing().empty())
        GTEST_SKIP() << desk.missing() << desk.accessibilityMissing();
    Home home;
    home.env["DISPLAY"] = desk.display();
    home.env["QT_QPA_PLATFORM"] = "xcb";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desk.busAddress();
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    home.env.erase("QT_SCALE_FACTOR");
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "products"});
    ASSERT_EQ(desk.waitUp(program.pid), "");
    const auto main = desk.mainWindow(program.pid);
    ASSERT_TRUE(main);
    std::optional<AccessibleNode> tree;
    const auto waitNode = [&](const std::function<bool(const AccessibleNode&)>& match,
                              bool showing = true) -> const AccessibleNode* {
        const AccessibleNode* found = nullptr;
        waitFor(
            [&] {
                tree = desk.accessibleTree(program.pid);
                found = tree ? tree->find([&](const AccessibleNode& n) {
                    return (n.showing || !showing) && match(n);
                })
                             : nullptr;
                return found != nullptr;
            },
            30s);
        return found;
    };
    // The first-run window, which comes over the others once, closed.
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desk.windows(program.pid))
                if (w.title == ProgramOnTheTestDesktop::firstRunTitle) {
                    desk.closeWindow(w);
                    return false;
                }
            return desk.activate(*main);
        },
        30s))
        << "the main window comes in front alone";
    const AccessibleNode* way = waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Back to the list"; });
    ASSERT_NE(way, nullptr) << "the product shows alone with its way back";
    desk.click(way->x + way->width / 2, way->y + way->height / 2);
    // The way back puts the keyboard on the row it came from; Return or a click opens it again.
    const AccessibleNode* row = waitNode([](const AccessibleNode& n) {
        return n.focused && n.width > 0 && startsWith(n.name, "Winter tyre");
    });
    ASSERT_NE(row, nullptr) << "the way back lands on the product's row";
    if (GetParam().byClick)
        desk.click(row->x + row->width / 2, row->y + row->height / 2);
    else
        desk.chord({}, XKB_KEY_Return);
    // Its first field has the keyboard, where the page's top leaves room for it or below.
    const AccessibleNode* focusedName = waitNode(
        [](const AccessibleNode& n) {
            return n.focused && n.role == "text" && n.name == "Name" && n.text == "Winter tyre";
        },
        false);
    ASSERT_NE(focusedName, nullptr) << "the product opens with the keyboard in its name";
    const auto placed = desk.mainWindow(program.pid);
    ASSERT_TRUE(placed);
    // Under the fold of a short screen the page comes down to it: no key is typed where it does not show.
    const AccessibleNode* shown = waitNode([&](const AccessibleNode& n) {
        return n.focused && n.role == "text" && n.name == "Name" && n.width > 0 && n.y >= placed->y &&
               n.y + n.height <= placed->y + placed->height;
    });
    if (const auto shot = desk.picture(*placed))
        shot->savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/product-by-" +
                      (GetParam().byClick ? "click-" : "return-") + GetParam().screen + ".png");
    std::string said = " (the window at " + std::to_string(placed->x) + "," + std::to_string(placed->y) +
                       ", " + std::to_string(placed->width) + "x" + std::to_string(placed->height) + ")";
    if (!shown && tree) {
        std::vector<const AccessibleNode*> names;
        tree->collect([](const AccessibleNode& n) { return n.role == "text" && n.name == "Name"; }, names);
        for (const auto* n : names)
            said += "\n  Name at " + std::to_string(n->x) + "," + std::to_string(n->y) + " " +
                    std::to_string(n->width) + "x" + std::to_string(n->height) +
                    (n->showing ? " showing" : "") + (n->focused ? " focused" : "");
    }
    ASSERT_NE(shown, nullptr) << "the field with the keyboard shows whole in the window" << said;
    desk.type("Z");
    EXPECT_TRUE(waitNode([&](const AccessibleNode& n) {
        return n.role == "text" && n.name == "Name" && n.text.find('Z') != std::string::npos && n.width > 0 &&
               n.y >= placed->y && n.y + n.height <= placed->y + placed->height;
    })) << "the key typed next lands in the name, where it shows";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShortScreenProduct,
                         ::testing::Values(ShortScreen{"1024x600", false}, ShortScreen{"800x480", false},
                                           ShortScreen{"800x480", true}),
                         [](const auto& info) {
                             std::string name =
                                 info.param.screen + (info.param.byClick ? "_click" : "_return");
                             std::replace(name.begin(), name.end(), 'x', '_');
                             return name;
                         });

} // namespace
