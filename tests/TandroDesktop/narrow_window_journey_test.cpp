// Products and Bookings on a real desktop in a window 720 px wide, its least: the open product shows alone
// (scrolling sideways where even that is too narrow), so that its Save button is in the window, clicked and
// saves; an open
// booking takes the calendar's place with a way back, and Escape closes it. Pictures:
// test-artifacts/desktop/products-720.png, products-720-saved.png, bookings-720.png, bookings-720-closed.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

const AccessibleNode* button(const AccessibleNode& tree, const std::string& name) {
    return tree.find([&](const AccessibleNode& n) {
        return n.showing && n.role.find("button") != std::string::npos && n.name == name;
    });
}

const AccessibleNode* buttonStarting(const AccessibleNode& tree, const std::string& start) {
    return tree.find([&](const AccessibleNode& n) {
        return n.showing && n.role.find("button") != std::string::npos && n.name.rfind(start, 0) == 0;
    });
}

// Wholly inside the window, where a pointer reaches every part of it.
bool inside(const AccessibleNode& n, const ShownWindow& w) {
    return n.width > 0 && n.x >= w.x && n.x + n.width <= w.x + w.width && n.y >= w.y &&
           n.y + n.height <= w.y + w.height;
}

void clickOn(const AccessibleNode& n) {
    desktop().click(n.x + n.width / 2, n.y + n.height / 2);
}

struct NarrowWindow : OnTheTestDesktop {
    // The main window, opened at 1,100 px, taken to its least width.
    static std::optional<ShownWindow> narrowed(const Program& program) {
        auto main = mainAt(program, 1100);
        if (!main)
            return std::nullopt;
        desktop().resize(*main, 720, 720);
        main = mainAt(program, 720);
        if (main)
            // The first-run window opens over the main one at launch; the keys and clicks are for the main
            // one.
            desktop().activate(*main);
        return main;
    }
};

TEST_F(NarrowWindow, TheProductDetailScrollsSidewaysToItsSaveButtonWhichSaves) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto nameField = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) { return n.showing && n.text == "Winter tyre"; });
    };
    ASSERT_TRUE(treeWhere(program, [&](const AccessibleNode& t) { return nameField(t) != nullptr; }))
        << "the demo opens Products on the winter tyre";
    const auto main = narrowed(program);
    ASSERT_TRUE(main) << "the window takes 720 px";

    // An edit of the name, typed where the field shows at the window's right edge.
    auto tree = treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* field = nameField(t);
        return field && field->x + 8 < main->x + main->width;
    });
    ASSERT_TRUE(tree) << "the name field starts inside the window";
    const AccessibleNode* field = nameField(*tree);
    desktop().click(field->x + 8, field->y + field->height / 2);
    ASSERT_TRUE(treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* f = nameField(t);
        return f && f->focused;
    })) << "a click in the field gives it the keyboard";
    desktop().type("Studded");
    std::string edited;
    tree = treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* named = t.find([](const AccessibleNode& n) {
            return n.showing && n.text.find("Studded") != std::string::npos &&
                   n.text.find("tyre") != std::string::npos;
        });
        if (named)
            edited = named->text;
        return named && button(t, "Discard");
    });
    ASSERT_TRUE(tree) << "the edit is there to save";
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("products-720"));

    // Save is in the window, or the sideways bar brings it there, a page at a click.
    for (int click = 0; click < 8; ++click) {
        tree = desktop().accessibleTree(program.pid);
        ASSERT_TRUE(tree);
        const AccessibleNode* save = button(*tree, "Save");
        ASSERT_NE(save, nullptr);
        if (inside(*save, *main))
            break;
        const AccessibleNode* bar = tree->find([&](const AccessibleNode& n) {
            return n.showing && n.role == "scroll bar" && n.width > n.height * 4 && inside(n, *main);
        });
        ASSERT_NE(bar, nullptr) << "the detail scrolls sideways";
        const int was = save->x;
        desktop().click(bar->x + bar->width - bar->height * 2, bar->y + bar->height / 2);
        // The page moves under the click: Save with it.
        waitFor(
            [&] {
                const auto now = desktop().accessibleTree(program.pid);
                const AccessibleNode* moved = now ? button(*now, "Save") : nullptr;
                return moved && moved->x != was;
            },
            10s);
    }
    tree = treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* save = button(t, "Save");
        return save && inside(*save, *main);
    });
    ASSERT_TRUE(tree) << "Save is brought wholly into the window";
    clickOn(*button(*tree, "Save"));

    // Saved: nothing left to discard, and the field keeps the new name.
    tree = treeWhere(program, [&](const AccessibleNode& t) {
        return !button(t, "Discard") && t.find([&](const AccessibleNode& n) { return n.text == edited; });
    });
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("products-720-saved"));
    EXPECT_TRUE(tree) << "a click on Save saves the new name";
}

TEST_F(NarrowWindow, AnOpenBookingTakesTheCalendarsPlaceAndEscapeClosesIt) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "bookings"});
    ASSERT_TRUE(treeWhere(program, [](const AccessibleNode& t) { return button(t, "Open in your browser"); }))
        << "the demo opens Bookings on a booking";
    const auto main = narrowed(program);
    ASSERT_TRUE(main) << "the window takes 720 px";
    const auto alone = [](const AccessibleNode& t) {
        return button(t, "Back to the calendar") && button(t, "Open in your browser") &&
               !buttonStarting(t, "Owen");
    };
    const auto calendar = [](const AccessibleNode& t) {
        return !button(t, "Back to the calendar") && !button(t, "Open in your browser") &&
               buttonStarting(t, "Owen");
    };
    auto tree = treeWhere(program, alone);
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("bookings-720"));
    ASSERT_TRUE(tree) << "at 720 px the open booking shows in the calendar's place, with a way back";
    EXPECT_TRUE(inside(*button(*tree, "Back to the calendar"), *main));

    desktop().chord({}, XKB_KEY_Escape);
    tree = treeWhere(program, calendar);
    ASSERT_TRUE(tree) << "Escape closes the booking and brings the calendar back";

    // Opened again with a click on it in the calendar, closed again with Escape.
    clickOn(*buttonStarting(*tree, "Owen"));
    ASSERT_TRUE(treeWhere(program, alone)) << "a click on a booking opens it in the calendar's place";
    desktop().chord({}, XKB_KEY_Escape);
    tree = treeWhere(program, calendar);
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("bookings-720-closed"));
    EXPECT_TRUE(tree) << "Escape closes it again";
}

} // namespace
