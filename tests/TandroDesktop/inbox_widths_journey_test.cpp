// The Inbox on a real desktop at the widths a laptop's window takes: at 1,100 px the conversation sits
// beside the list, at 800 px it shows alone with a way back to the list; either way its top bar and its
// draft card read whole (every button inside the window, none over another), and a click on the way back
// brings the list; at 720 px Ctrl+N starts a new message from the conversation alone, and Escape brings the
// keyboard back to the window. Pictures: test-artifacts/desktop/inbox-1100.png, inbox-800.png,
// inbox-800-list.png and inbox-720-new.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

bool isButton(const AccessibleNode& n) {
    return n.role.find("button") != std::string::npos;
}

const AccessibleNode* button(const AccessibleNode& tree, const std::string& name) {
    return tree.find([&](const AccessibleNode& n) { return n.showing && isButton(n) && n.name == name; });
}

// The conversation's controls, as the demo's open conversation has them.
const std::vector<std::string> controls{"Done", "Snooze", "Approve and send", "Edit", "Try another"};

bool conversationShown(const AccessibleNode& tree) {
    for (const auto& name : controls)
        if (!button(tree, name))
            return false;
    return true;
}

const AccessibleNode* listRow(const AccessibleNode& tree) {
    return tree.find([](const AccessibleNode& n) {
        return n.showing && n.role == "list item" && n.name.find("Lena Ortiz") != std::string::npos;
    });
}

struct InboxWidths : OnTheTestDesktop {
    // The main window on the demo's open conversation, opened 1,100 px wide and taken to `width`.
    static std::optional<ShownWindow> narrowedTo(const Program& program, int width) {
        if (!treeWhere(program, conversationShown)) {
            ADD_FAILURE() << "the demo opens the Inbox on its conversation";
            return std::nullopt;
        }
        const auto main = mainAt(program, 1100);
        if (!main) {
            ADD_FAILURE() << "the window opens 1,100 px wide";
            return std::nullopt;
        }
        desktop().resize(*main, width, 720);
        return mainAt(program, width);
    }
    // Every control inside the window, and none over another on its row.
    static void expectWhole(const AccessibleNode& tree, const ShownWindow& main) {
        std::vector<const AccessibleNode*> shown;
        for (const auto& name : controls) {
            const AccessibleNode* b = button(tree, name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_GE(b->x, main.x) << name;
            EXPECT_LE(b->x + b->width, main.x + main.width) << name;
            EXPECT_GT(b->width, 0) << name;
            shown.push_back(b);
        }
        for (const auto* a : shown)
            for (const auto* b : shown) {
                if (a == b)
                    continue;
                const bool sameRow = a->y < b->y + b->height && b->y < a->y + a->height;
                const bool overlap = a->x < b->x + b->width && b->x < a->x + a->width;
                EXPECT_FALSE(sameRow && overlap) << a->name << " lies over " << b->name;
            }
    }
};

TEST_F(InboxWidths, TheConversationReadsWholeBesideTheListAndAloneWithAWayBack) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "inbox"});
    auto tree = treeWhere(program, conversationShown);
    ASSERT_TRUE(tree) << "the demo opens the Inbox on its conversation";
    auto main = mainAt(program, 1100);
    ASSERT_TRUE(main) << "the window opens 1,100 px wide";

    // 1,100 px: the list beside the conversation, no way back needed.
    tree = treeWhere(program, [](const AccessibleNode& t) { return conversationShown(t) && listRow(t); });
    ASSERT_TRUE(tree) << "at 1,100 px the list shows beside the conversation";
    EXPECT_FALSE(button(*tree, "Back to the list"));
    expectWhole(*tree, *main);
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("inbox-1100"));

    // 800 px: the conversation alone, whole, and a way back to the list.
    desktop().resize(*main, 800, 720);
    main = mainAt(program, 800);
    ASSERT_TRUE(main) << "the window takes 800 px";
    tree = treeWhere(program, [](const AccessibleNode& t) {
        return conversationShown(t) && button(t, "Back to the list") && !listRow(t);
    });
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("inbox-800"));
    ASSERT_TRUE(tree) << "at 800 px the conversation shows alone with a way back";
    expectWhole(*tree, *main);

    // A real click on the way back brings the list back in the whole width.
    const AccessibleNode* back = button(*tree, "Back to the list");
    ASSERT_TRUE(back);
    // The first-run window opens over the main one at launch; the click is for the main window.
    ASSERT_TRUE(desktop().activate(*main)) << "the main window comes to the front";
    desktop().click(back->x + back->width / 2, back->y + back->height / 2);
    tree = treeWhere(program, [](const AccessibleNode& t) {
        return listRow(t) && !button(t, "Back to the list") && !button(t, "Approve and send");
    });
    if (auto picture = desktop().picture(*main))
        picture->savePng(picturePath("inbox-800-list"));
    EXPECT_TRUE(tree) << "a click on the way back shows the list";
}

// At 800 px, where the conversation shows alone: a click on a conversation's row, then a click on "Back to
// the list", puts the keyboard on that row, as the way back by keys does (↓ then walks the list); Escape
// closes the conversation alone as Back does, the keyboard on its row too.
TEST_F(InboxWidths, TheWayBackByAClickOrEscapePutsTheKeyboardOnTheRow) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "inbox"});
    const auto main = narrowedTo(program, 800);
    ASSERT_TRUE(main) << "the window takes 800 px";
    ASSERT_TRUE(desktop().activate(*main)) << "the main window comes to the front";
    const auto alone = [](const AccessibleNode& t) {
        return conversationShown(t) && button(t, "Back to the list") && !listRow(t);
    };
    const auto rowHasTheKeyboard = [](const AccessibleNode& t) {
        const AccessibleNode* row = listRow(t);
        return row && !button(t, "Back to the list") &&
               (row->focused || row->find([](const AccessibleNode& n) { return n.focused; }));
    };
    auto tree = treeWhere(program, alone);
    ASSERT_TRUE(tree) << "the conversation shows alone";
    const AccessibleNode* back = button(*tree, "Back to the list");
    desktop().click(back->x + back->width / 2, back->y + back->height / 2);
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click on the way back");
        tree = treeWhere(
            program, [](const AccessibleNode& t) { return listRow(t) && !button(t, "Back to the list"); });
        ASSERT_TRUE(tree) << "the list shows";
        const AccessibleNode* row = listRow(*tree);
        desktop().click(row->x + row->width / 2, row->y + row->height / 2);
        tree = treeWhere(program, alone);
        ASSERT_TRUE(tree) << "a click on the row shows its conversation alone";
        if (byEscape) {
            desktop().chord({}, XKB_KEY_Escape);
        } else {
            back = button(*tree, "Back to the list");
            desktop().click(back->x + back->width / 2, back->y + back->height / 2);
        }
        if (!treeWhere(program, rowHasTheKeyboard)) {
            std::string seen;
            if (const auto now = desktop().accessibleTree(program.pid)) {
                std::vector<const AccessibleNode*> focused;
                now->collect([](const AccessibleNode& n) { return n.focused; }, focused);
                for (const auto* n : focused)
                    seen += "\n  " + n->role + " \"" + n->name + "\"";
                seen += button(*now, "Back to the list") ? "\n  the conversation still alone" : "";
            }
            ADD_FAILURE() << "the keyboard is not on the conversation's row; it is on:" << seen;
        }
    }
}

TEST_F(InboxWidths, CtrlNStartsANewMessageFromTheConversationAlone) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "inbox"});
    const auto main = narrowedTo(program, 720);
    ASSERT_TRUE(main) << "the window takes 720 px";
    auto tree = treeWhere(program, [](const AccessibleNode& t) {
        return button(t, "Back to the list") && button(t, "New message") && !listRow(t);
    });
    ASSERT_TRUE(tree) << "at 720 px the conversation shows alone, its top bar with New message";

    ASSERT_TRUE(desktop().activate(*main)) << "the main window comes to the front";
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_n);
    tree = treeWhere(program, [](const AccessibleNode& t) { return button(t, "Cancel"); });
    for (const auto& w : desktop().windows(program.pid))
        if (!isMainWindow(w))
            if (auto picture = desktop().picture(w))
                picture->savePng(picturePath("inbox-720-new"));
    ASSERT_TRUE(tree) << "Ctrl+N opens the new message";
    desktop().chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(treeWhere(program, [](const AccessibleNode& t) {
        return !button(t, "Cancel") && button(t, "Back to the list");
    })) << "Escape closes it and the conversation is still there";
}

} // namespace
