// The program on a real desktop in a window at its least width (720 points), at the screen's density and at
// one and a half times it: each open item (a product, an invoice, an order, a customer, a booking, a
// campaign) is one page that scrolls up and down only, its header's buttons whole in the window; the open
// product's Save is reached by scrolling that page and saves; an open booking takes the calendar's place with
// a way back, and Escape closes it. Pictures: test-artifacts/desktop/<item>-720[-1_5x].png,
// products-720-saved.png, bookings-720.png, bookings-720-closed.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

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

// The button of this name once it has stayed where it is over two readings of the tree (20 s at most): a
// window just narrowed may still be laying out on a loaded machine, and a click aimed at its first place
// lands beside it.
std::optional<AccessibleNode> settled(const Program& program, const std::string& name) {
    std::optional<AccessibleNode> last, now;
    const auto place = [&](const std::optional<AccessibleNode>& tree) -> const AccessibleNode* {
        return tree ? button(*tree, name) : nullptr;
    };
    waitFor([&] {
        last = std::move(now);
        now = desktop().accessibleTree(program.pid);
        const AccessibleNode *a = place(last), *b = place(now);
        return a && b && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
    });
    const AccessibleNode* shown = place(now);
    return shown ? std::optional<AccessibleNode>(*shown) : std::nullopt;
}

// The scroll bars showing in a window, each lying in it: sideways and upright, and what they are.
struct Bars {
    std::vector<const AccessibleNode*> sideways, upright;
    std::string said;
};

Bars barsOf(const AccessibleNode& tree, const ShownWindow& w) {
    Bars bars;
    std::vector<const AccessibleNode*> all;
    tree.collect([&](const AccessibleNode& n) { return n.showing && n.role == "scroll bar" && inside(n, w); },
                 all);
    for (const AccessibleNode* bar : all) {
        (bar->width > bar->height ? bars.sideways : bars.upright).push_back(bar);
        bars.said += "\n  " + std::to_string(bar->width) + "x" + std::to_string(bar->height) + " at " +
                     std::to_string(bar->x - w.x) + "," + std::to_string(bar->y - w.y);
    }
    return bars;
}

struct NarrowWindow : OnTheTestDesktop {
    // The main window, once open (it opens at 1,100 points), taken to its least width, 720 points at
    // `scale`.
    static std::optional<ShownWindow> narrowed(const Program& program, double scale = 1) {
        // A loaded machine starts it slowly.
        const int opened = static_cast<int>(1100 * scale);
        std::optional<ShownWindow> main;
        waitFor(
            [&] {
                main.reset();
                for (const auto& w : desktop().windows(program.pid))
                    if (isMainWindow(w) && w.width == opened)
                        main = w;
                return main.has_value();
            },
            60s);
        if (!main)
            return std::nullopt;
        const int least = static_cast<int>(720 * scale);
        // A loaded machine may lay the window out at its opening size after the resize came: ask again until
        // it holds.
        const auto until = std::chrono::steady_clock::now() + 60s;
        std::optional<ShownWindow> narrow;
        while (!narrow && std::chrono::steady_clock::now() < until) {
            desktop().resize(*main, least, least);
            narrow = mainAt(program, least);
        }
        main = narrow;
        if (main)
            // The first-run window opens over the main one at launch; the keys and clicks are for the main
            // one.
            desktop().activate(*main);
        return main;
    }
};

// One open item of the demo: what opens it, and the buttons of its header (the first names it shows open).
struct OpenItem {
    std::string name;
    std::string target;
    std::vector<std::string> header;
};

void PrintTo(const OpenItem& item, std::ostream* out) {
    *out << item.name;
}

struct NarrowItem : NarrowWindow, ::testing::WithParamInterface<std::tuple<OpenItem, double>> {};

// At the window's least width, at the screen's density and at 1.5 times it, each open item fits its width:
// no sideways bar, at most one upright bar (the page's), and its header's buttons whole in the window.
TEST_P(NarrowItem, FitsItsWidthAndScrollsOnceUpAndDown) {
    // Named, not bound: the lambdas below capture them.
    const auto& item = std::get<0>(GetParam());
    const double scale = std::get<1>(GetParam());
    if (scale != 1)
        home.env["QT_SCALE_FACTOR"] = "1.5";
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", item.target});
    const auto main = narrowed(program, scale);
    ASSERT_TRUE(main) << "the window takes its least width";
    const auto whole = [&](const AccessibleNode& t) {
        return std::all_of(item.header.begin(), item.header.end(), [&](const std::string& name) {
            const AccessibleNode* b = button(t, name);
            return b && inside(*b, *main);
        });
    };
    // A loaded machine lays the narrowed window out again slowly.
    std::optional<AccessibleNode> tree;
    waitFor([&] { return (tree = desktop().accessibleTree(program.pid)) && whole(*tree); }, 60s);
    // What was seen last, for a failure: each button where it was, and the window where it is now.
    std::string seen = "\n  the window " + std::to_string(main->width) + "x" + std::to_string(main->height) +
                       " at " + std::to_string(main->x) + "," + std::to_string(main->y);
    for (const auto& w : desktop().windows(program.pid))
        if (w.id == main->id)
            seen += ", now " + std::to_string(w.width) + "x" + std::to_string(w.height) + " at " +
                    std::to_string(w.x) + "," + std::to_string(w.y);
    for (const std::string& name : item.header) {
        const AccessibleNode* b = tree ? button(*tree, name) : nullptr;
        seen += "\n  " + name +
                (b ? ": " + std::to_string(b->width) + "x" + std::to_string(b->height) + " at " +
                         std::to_string(b->x) + "," + std::to_string(b->y)
                   : ": not shown");
    }
    if (tree && !whole(*tree))
        tree.reset();
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath(item.name + "-720" + (scale == 1 ? "" : "-1_5x")));
    ASSERT_TRUE(tree) << "the header's buttons are whole in the window:" << seen;
    // The page beside the sections: the bars right of the first header button's left edge.
    const int left = button(*tree, item.header.front())->x;
    Bars bars = barsOf(*tree, *main);
    std::erase_if(bars.upright, [&](const AccessibleNode* bar) { return bar->x < left; });
    EXPECT_TRUE(bars.sideways.empty()) << "no sideways bar:" << bars.said;
    EXPECT_LE(bars.upright.size(), 1U) << "one upright bar at most:" << bars.said;
}

const OpenItem openItems[] = {
    {"product", "products", {"Back to the list", "Save"}},
    {"invoice", "invoices", {"Back", "Send a reminder", "Record a payment", "Cancel invoice"}},
    {"order", "orders", {"Back", "Mark ready"}},
    {"customer", "customers", {"Back to the list", "Book", "Invoice", "Charge", "Full profile"}},
    {"booking", "bookings", {"Back to the calendar", "Open in your browser"}},
};

INSTANTIATE_TEST_SUITE_P(Items, NarrowItem,
                         ::testing::Combine(::testing::ValuesIn(openItems), ::testing::Values(1.0, 1.5)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == 1 ? "_1x" : "_1_5x");
                         });

TEST_F(NarrowWindow, TheProductDetailHasNoSidewaysBarAndOneUprightBarToItsSaveButtonWhichSaves) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto nameField = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) { return n.showing && n.text == "Winter tyre"; });
    };
    ASSERT_TRUE(treeWhere(program, [&](const AccessibleNode& t) { return nameField(t) != nullptr; }))
        << "the demo opens Products on the winter tyre";
    const auto main = narrowed(program);
    ASSERT_TRUE(main) << "the window takes 720 px";

    // An edit of the name, typed where the field shows.
    auto tree = treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* field = nameField(t);
        return field && inside(*field, *main);
    });
    ASSERT_TRUE(tree) << "the name field is inside the window";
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
    const Bars bars = barsOf(*tree, *main);
    EXPECT_TRUE(bars.sideways.empty()) << "no sideways bar:" << bars.said;
    EXPECT_EQ(bars.upright.size(), 1U) << "one upright bar, the page's:" << bars.said;

    // Save is in the window, or the page's bar brings it there, a page at a click below its thumb.
    for (int click = 0; click < 8 && !bars.upright.empty(); ++click) {
        tree = desktop().accessibleTree(program.pid);
        ASSERT_TRUE(tree);
        const AccessibleNode* save = button(*tree, "Save");
        if (save && inside(*save, *main))
            break;
        const AccessibleNode& bar = *bars.upright.front();
        const int was = save ? save->y : -1;
        desktop().click(bar.x + bar.width / 2, bar.y + bar.height - bar.width * 2);
        waitFor(
            [&] {
                const auto now = desktop().accessibleTree(program.pid);
                const AccessibleNode* moved = now ? button(*now, "Save") : nullptr;
                return moved && moved->y != was;
            },
            10s);
    }
    tree = treeWhere(program, [&](const AccessibleNode& t) {
        const AccessibleNode* save = button(t, "Save");
        return save && inside(*save, *main);
    });
    ASSERT_TRUE(tree) << "Save is wholly in the window";
    clickOn(*button(*tree, "Save"));

    // Saved: nothing left to discard, and the field keeps the new name.
    tree = treeWhere(program, [&](const AccessibleNode& t) {
        return !button(t, "Discard") && t.find([&](const AccessibleNode& n) { return n.text == edited; });
    });
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("products-720-saved"));
    EXPECT_TRUE(tree) << "a click on Save saves the new name";
}

// The way back from an invoice open alone, by a click on Back or by Escape, puts the keyboard on the
// invoice's row, as Back by keys does, though the keyboard was on the sidebar's Sales (a click on a row or on
// Back gives neither the keyboard).
TEST_F(NarrowWindow, TheWayBackFromAnInvoiceByAClickOrEscapePutsTheKeyboardOnItsRow) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "invoices"});
    const auto main = narrowed(program);
    ASSERT_TRUE(main) << "the window takes 720 px";
    const auto open = [](const AccessibleNode& t) {
        return button(t, "Back") && button(t, "Record a payment");
    };
    auto tree = treeWhere(program, open);
    ASSERT_TRUE(tree) << "the demo opens an invoice alone, with Back";
    const auto sales = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) {
            return n.showing && n.role == "list item" && n.name.rfind("Sales", 0) == 0;
        });
    };
    ASSERT_TRUE(sales(*tree)) << "the sidebar shows Sales";
    const int sidebarEnd = sales(*tree)->x + sales(*tree)->width;
    // The invoices' rows: the list's, right of the sidebar.
    const auto rows = [sidebarEnd](const AccessibleNode& t) {
        std::vector<const AccessibleNode*> out;
        t.collect(
            [&](const AccessibleNode& n) { return n.showing && n.role == "list item" && n.x >= sidebarEnd; },
            out);
        return out;
    };
    const auto focusedRow = [&](const AccessibleNode& t) -> const AccessibleNode* {
        for (const AccessibleNode* r : rows(t))
            if (r->focused || r->find([](const AccessibleNode& n) { return n.focused; }))
                return r;
        return nullptr;
    };
    const auto said = [&](const AccessibleNode& t) {
        std::string out;
        std::vector<const AccessibleNode*> focused;
        t.collect([](const AccessibleNode& n) { return n.focused || n.selected; }, focused);
        for (const auto* n : focused)
            out += "\n  " + n->role + " \"" + n->name + "\"" + (n->focused ? " focused" : "") +
                   (n->selected ? " selected" : "");
        return out;
    };
    // Back to the invoices' list.
    const auto back = settled(program, "Back");
    ASSERT_TRUE(back) << "Back stays where it is";
    clickOn(*back);
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click on Back");
        tree = treeWhere(program,
                         [&](const AccessibleNode& t) { return !open(t) && sales(t) && !rows(t).empty(); });
        ASSERT_TRUE(tree) << "the invoices' list shows";
        clickOn(*sales(*tree));
        tree = treeWhere(program, [&](const AccessibleNode& t) {
            const AccessibleNode* s = sales(t);
            return s && s->focused && !open(t) && !rows(t).empty();
        });
        if (!tree) {
            const auto now = desktop().accessibleTree(program.pid);
            FAIL() << "the keyboard is not on the sidebar's Sales in the invoices' list:"
                   << (now ? said(*now) : "");
        }
        // An invoice's row: the first of the list's sent ones (a draft opens its editor).
        const auto list = rows(*tree);
        const auto sent = std::find_if(list.begin(), list.end(), [](const AccessibleNode* r) {
            return r->name.find("INV-") != std::string::npos && r->name.find("Draft") == std::string::npos;
        });
        ASSERT_NE(sent, list.end()) << "the list has a sent invoice";
        const AccessibleNode row = **sent;
        clickOn(row);
        tree = treeWhere(program, open);
        if (!tree) {
            std::string names;
            if (const auto now = desktop().accessibleTree(program.pid))
                for (const AccessibleNode* r : rows(*now))
                    names += "\n  " + r->name;
            FAIL() << "a click on " << row.name << " opens no invoice alone; the rows:" << names;
        }
        if (byEscape)
            desktop().chord({}, XKB_KEY_Escape);
        else
            clickOn(*button(*tree, "Back"));
        tree = treeWhere(program, [&](const AccessibleNode& t) { return !open(t) && focusedRow(t); });
        if (!tree) {
            const auto now = desktop().accessibleTree(program.pid);
            ADD_FAILURE() << "the keyboard is on no invoice's row:" << (now ? said(*now) : "");
        } else {
            EXPECT_EQ(focusedRow(*tree)->name, row.name)
                << "the keyboard is on the row the invoice was opened from";
        }
    }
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
