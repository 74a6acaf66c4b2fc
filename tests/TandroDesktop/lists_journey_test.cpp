// Lists and the keyboard on a real desktop, in light and dark: the demo's Inbox opens a conversation from a
// click on its row and from the arrows, its reply box sends on Ctrl+Return, and Tab shows where it is.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

// Pictures go with the other desktop tests' pictures.
std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

void centreClick(const AccessibleNode& n) {
    desktop().click(n.x + n.width / 2, n.y + n.height / 2);
}

class ListsJourney : public OnTheTestDesktopOf<::testing::TestWithParam<std::string>> {
protected:
    [[nodiscard]] std::vector<std::string> arguments() const {
        return {"-TandroLaunch", "demo", "-TandroAppearance", GetParam()};
    }

    // The tree once `ready` holds in it, read again until then.
    std::optional<AccessibleNode> treeWhere(const Program& program,
                                            const std::function<bool(const AccessibleNode&)>& ready,
                                            std::chrono::milliseconds limit = 30s) {
        std::optional<AccessibleNode> tree;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program.pid);
                return tree && ready(*tree);
            },
            limit);
        return tree && ready(*tree) ? tree : std::nullopt;
    }

    // The main window, brought to the front.
    std::optional<ShownWindow> frontMain(const Program& program) {
        std::optional<ShownWindow> main;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program.pid))
                    if (isMainWindow(w))
                        main = w;
                return main.has_value();
            },
            30s);
        if (main && !desktop().activate(*main))
            return std::nullopt;
        return main;
    }

    void save(const ShownWindow& w, const std::string& name) {
        if (auto picture = desktop().picture(w))
            picture->savePng(picturePath(name + "-" + GetParam()));
    }
};

const AccessibleNode* showing(const AccessibleNode& tree, const std::string& role, const std::string& name) {
    return tree.find([&](const AccessibleNode& n) { return n.showing && n.role == role && n.name == name; });
}

// A section of the sidebar, read with its count ("Inbox 7").
const AccessibleNode* sidebarRow(const AccessibleNode& tree, const std::string& section) {
    return tree.find([&](const AccessibleNode& n) {
        return n.showing && n.role == "list item" && n.name.rfind(section, 0) == 0;
    });
}

// A row of the Inbox's list, by the name of whom it is with.
const AccessibleNode* inboxRow(const AccessibleNode& tree, const std::string& who) {
    return tree.find(
        [&](const AccessibleNode& n) { return n.showing && n.role == "list item" && has(n.name, who); });
}

// The row chosen and a conversation open beside the list (the demo's every conversation is the same one).
bool conversationOpen(const AccessibleNode& tree, const std::string& who) {
    const AccessibleNode* row = inboxRow(tree, who);
    return row && row->selected && showing(tree, "push button", "Send") &&
           !tree.find([](const AccessibleNode& n) { return n.showing && n.name == "Pick a conversation"; });
}

std::string whyNotOpen(const std::optional<AccessibleNode>& tree, const std::string& who) {
    if (!tree)
        return "no tree";
    const AccessibleNode* row = inboxRow(*tree, who);
    std::vector<const AccessibleNode*> items;
    tree->collect([](const AccessibleNode& n) { return n.role == "list item" && n.showing; }, items);
    std::string seen;
    for (const auto* i : items)
        seen += "[" + i->name + (i->selected ? " (selected)" : "") + "] ";
    return seen + std::string(row ? "" : "no row; ") + (row && !row->selected ? "row not selected; " : "") +
           (showing(*tree, "push button", "Send") ? "" : "no Send; ") +
           (tree->find([](const AccessibleNode& n) { return n.showing && n.name == "Pick a conversation"; })
                ? "still \"Pick a conversation\""
                : "");
}

TEST_P(ListsJourney, AConversationOpensFromItsRowAndTheArrowsAndItsReplySendsOnCtrlReturn) {
    Program program(home, arguments());
    auto tree = treeWhere(program, [](const AccessibleNode& t) { return sidebarRow(t, "Inbox"); });
    ASSERT_TRUE(tree) << "the sidebar shows the Inbox";
    const auto main = frontMain(program);
    ASSERT_TRUE(main);
    centreClick(*sidebarRow(*tree, "Inbox"));
    tree = treeWhere(program, [](const AccessibleNode& t) {
        return inboxRow(t, "Lena Ortiz") &&
               t.find([](const AccessibleNode& n) { return n.showing && n.name == "Pick a conversation"; });
    });
    ASSERT_TRUE(tree) << "the Inbox lists its conversations, none open";

    // A click on a row inside a section of the list opens its conversation.
    centreClick(*inboxRow(*tree, "Lena Ortiz"));
    tree = treeWhere(
        program, [](const AccessibleNode& t) { return conversationOpen(t, "Lena Ortiz"); }, 15s);
    save(*main, "inbox-clicked");
    ASSERT_TRUE(tree) << "a click on Lena Ortiz's row opens the conversation: "
                      << whyNotOpen(desktop().accessibleTree(program.pid), "Lena Ortiz");

    // The row took the keyboard: Down opens the next one, across to the next section if need be.
    desktop().chord({}, XKB_KEY_Down);
    tree = treeWhere(
        program, [](const AccessibleNode& t) { return conversationOpen(t, "Sam Whitfield"); }, 15s);
    save(*main, "inbox-arrow");
    ASSERT_TRUE(tree) << "Down opens the next conversation: "
                      << whyNotOpen(desktop().accessibleTree(program.pid), "Sam Whitfield");

    // Writing a reply, then Ctrl+Return sends it: the reply shows, or the failure of its call does.
    const AccessibleNode* send = showing(*tree, "push button", "Send");
    ASSERT_NE(send, nullptr);
    const AccessibleNode sendAt = *send;
    desktop().click(send->x - 120, send->y + send->height / 2);
    std::set<std::string> before;
    std::vector<const AccessibleNode*> labels;
    tree->collect([](const AccessibleNode& n) { return n.showing && n.role == "label"; }, labels);
    for (const auto* l : labels)
        before.insert(l->name);
    for (const std::uint32_t key : {XKB_KEY_o, XKB_KEY_k, XKB_KEY_space, XKB_KEY_y, XKB_KEY_e, XKB_KEY_s})
        desktop().chord({}, key);
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_Return);
    tree = treeWhere(
        program,
        [&](const AccessibleNode& t) {
            return t.find([&](const AccessibleNode& n) {
                // The reply in the conversation, or what its call met said over the reply box.
                const bool nearBox = n.y > sendAt.y - 90 && n.y < sendAt.y + sendAt.height;
                return n.showing && n.role == "label" && !before.contains(n.name) &&
                       (has(n.name, "ok yes") || (nearBox && !n.name.empty()));
            });
        },
        15s);
    save(*main, "inbox-sent");
    EXPECT_TRUE(tree) << "Ctrl+Return in the reply box sends the reply";
}

// The space switcher's popover is read by a screen reader (its rows are buttons) and takes the arrows and
// Return: Up from nothing reaches its last row, "Add a business", whose link Return opens.
TEST_P(ListsJourney, TheSwitcherPopoverIsReadAndTakesTheArrowsAndReturn) {
    Program program(home, arguments());
    const auto isSwitcher = [](const AccessibleNode& n) {
        return n.showing && n.role == "push button" && has(n.name, "Switch business or go to Me");
    };
    auto tree = treeWhere(program, [&](const AccessibleNode& t) { return t.find(isSwitcher) != nullptr; });
    ASSERT_TRUE(tree);
    const auto main = frontMain(program);
    ASSERT_TRUE(main);
    centreClick(*tree->find(isSwitcher));
    tree = treeWhere(
        program,
        [](const AccessibleNode& t) {
            // The spaces read as a choice; adding a business is a button apart from them.
            return showing(t, "push button", "Add a business");
        },
        10s);
    ASSERT_TRUE(tree) << "the popover's rows are in the accessible tree, Add a business a plain button";
    desktop().chord({}, XKB_KEY_Up);
    desktop().chord({}, XKB_KEY_Return);
    EXPECT_TRUE(waitFor([&] { return !home.opened().empty(); }, 10s))
        << "Return presses the row the arrow reached";
}

// With no browser (the desktop's opener finds no handler, as xdg-open ends then), "Add a business" says so
// over the window, naming what the link was for; the person's window keeps working after the box closes.
TEST_P(ListsJourney, AddingABusinessWithNoBrowserSaysSo) {
    const fs::path opener = home.dir.path() / "bin" / "xdg-open";
    std::ofstream(opener, std::ios::trunc) << "#!/bin/sh\nexit 3\n";
    Program program(home, arguments());
    const auto isSwitcher = [](const AccessibleNode& n) {
        return n.showing && n.role == "push button" && has(n.name, "Switch business or go to Me");
    };
    auto tree = treeWhere(program, [&](const AccessibleNode& t) { return t.find(isSwitcher) != nullptr; });
    ASSERT_TRUE(tree);
    ASSERT_TRUE(frontMain(program));
    centreClick(*tree->find(isSwitcher));
    tree = treeWhere(program,
                     [](const AccessibleNode& t) { return showing(t, "push button", "Add a business"); });
    ASSERT_TRUE(tree);
    centreClick(*tree->find([](const AccessibleNode& n) {
        return n.showing && n.role == "push button" && n.name == "Add a business";
    }));
    const auto told = [](const AccessibleNode& n) {
        return n.showing && has(n.name, "Couldn\u2019t open the page to add a business.");
    };
    tree = treeWhere(
        program, [&](const AccessibleNode& t) { return t.find(told) != nullptr; }, 20s);
    ASSERT_TRUE(tree) << "the person is told the page did not open";
    EXPECT_TRUE(tree->find([](const AccessibleNode& n) {
        return n.showing && has(n.name, "No web browser opened it.") && has(n.name, "\nhttps://");
    })) << "with the link itself, on a line of its own";
    EXPECT_TRUE(home.opened().empty());
    desktop().chord({}, XKB_KEY_Return);
    EXPECT_TRUE(treeWhere(
        program, [&](const AccessibleNode& t) { return t.find(told) == nullptr; }, 10s))
        << "its OK closes it";
    // Told again, the program quits from over the box, and ends well.
    tree = treeWhere(program, [&](const AccessibleNode& t) { return t.find(isSwitcher) != nullptr; });
    ASSERT_TRUE(tree);
    centreClick(*tree->find(isSwitcher));
    tree = treeWhere(program,
                     [](const AccessibleNode& t) { return showing(t, "push button", "Add a business"); });
    ASSERT_TRUE(tree);
    centreClick(*tree->find([](const AccessibleNode& n) {
        return n.showing && n.role == "push button" && n.name == "Add a business";
    }));
    ASSERT_TRUE(treeWhere(
        program, [&](const AccessibleNode& t) { return t.find(told) != nullptr; }, 20s));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
    EXPECT_EQ(program.exited(20s), std::optional<int>(0)) << "Ctrl+Q over the box quits";
}

// With no browser, a customer's Invoice says it could not open the page to make a new invoice for them, the
// page it opens, not the customer's own page on the web.
TEST_P(ListsJourney, ACustomersInvoiceWithNoBrowserSaysWhatItOpens) {
    const fs::path opener = home.dir.path() / "bin" / "xdg-open";
    std::ofstream(opener, std::ios::trunc) << "#!/bin/sh\nexit 3\n";
    Program program(home, arguments());
    auto tree = treeWhere(program, [](const AccessibleNode& t) { return sidebarRow(t, "Customers"); });
    ASSERT_TRUE(tree);
    ASSERT_TRUE(frontMain(program));
    centreClick(*sidebarRow(*tree, "Customers"));
    const auto customer = [](const AccessibleNode& n) {
        return n.showing && n.role == "list item" && has(n.name, "Harbourfront Couriers");
    };
    tree = treeWhere(program, [&](const AccessibleNode& t) { return t.find(customer) != nullptr; });
    ASSERT_TRUE(tree) << "the list shows Harbourfront Couriers";
    centreClick(*tree->find(customer));
    const auto invoice = [](const AccessibleNode& n) {
        return n.showing && n.role == "push button" && n.name == "Invoice";
    };
    tree = treeWhere(program, [&](const AccessibleNode& t) { return t.find(invoice) != nullptr; });
    ASSERT_TRUE(tree) << "the customer's actions show";
    centreClick(*tree->find(invoice));
    const auto told = [](const AccessibleNode& n) {
        return n.showing && has(n.name, "Couldn\u2019t open the page to make a new invoice for them.");
    };
    tree = treeWhere(
        program, [&](const AccessibleNode& t) { return t.find(told) != nullptr; }, 20s);
    ASSERT_TRUE(tree) << "the person is told the new invoice's page did not open";
    EXPECT_FALSE(tree->find([](const AccessibleNode& n) { return n.showing && has(n.name, "on the web"); }))
        << "not as the customer's page on the web";
    desktop().chord({}, XKB_KEY_Return);
    EXPECT_TRUE(treeWhere(
        program, [&](const AccessibleNode& t) { return t.find(told) == nullptr; }, 10s))
        << "its OK closes it";
}

// Tab moves the keyboard with a mark that shows: the window's picture changes around where it went.
TEST_P(ListsJourney, TabShowsAFocusMark) {
    Program program(home, arguments());
    auto tree = treeWhere(program, [](const AccessibleNode& t) { return showing(t, "list item", "Home"); });
    ASSERT_TRUE(tree);
    const auto main = frontMain(program);
    ASSERT_TRUE(main);
    std::optional<WindowPicture> before, after;
    // Nothing moves on Home by itself for a moment; the pictures then differ only by the mark.
    ASSERT_TRUE(waitFor([&] { return (before = desktop().picture(*main)) && before->colours() > 16; }, 10s));
    desktop().chord({}, XKB_KEY_Tab);
    desktop().chord({}, XKB_KEY_Tab);
    int changed = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    waitFor(
        [&] {
            after = desktop().picture(*main);
            if (!after || after->width != before->width || after->height != before->height)
                return false;
            changed = 0;
            for (int y = 0; y < after->height; ++y)
                for (int x = 0; x < after->width; ++x) {
                    const std::uint32_t a = before->at(x, y), b = after->at(x, y);
                    int d = 0;
                    for (const int shift : {16, 8, 0})
                        d += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                      static_cast<int>((b >> shift) & 0xFF));
                    if (d < 90)
                        continue;
                    ++changed;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            return changed >= 40;
        },
        10s);
    if (after)
        after->savePng(picturePath("tab-focus-" + GetParam()));
    EXPECT_GE(changed, 40) << "no mark shows where Tab went";
    // A ring around one element, not a window drawn anew.
    EXPECT_LT((right - left) * (bottom - top), main->width * main->height / 4);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ListsJourney, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
