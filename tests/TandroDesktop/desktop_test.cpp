// The program on a real desktop (a private X server with openbox and a session bus): every window it shows
// is drawn, as the X server holds it; a click and a key chord reach it; and its accessible tree, as a screen
// reader reads it over AT-SPI, has real roles and names.
#include "tests/TandroDesktop/desktop_fixture.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::ShownWindow;
using tandro::test::waitFor;

std::string artifact(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// The top level of the accessible tree that shows an X window: the one at its place and size.
const AccessibleNode* topLevelFor(const AccessibleNode& app, const ShownWindow& w) {
    for (const auto& top : app.children) {
        const bool near = std::abs(top.x - w.x) <= 40 && std::abs(top.y - w.y) <= 40 &&
                          std::abs(top.width - w.width) <= 40 && std::abs(top.height - w.height) <= 40;
        if (top.showing && near)
            return &top;
    }
    return nullptr;
}

bool hasText(const AccessibleNode& top, const std::string& text) {
    return top.find([&](const AccessibleNode& n) { return contains(n.name, text); }) != nullptr;
}

struct DesktopTest : tandro::test::OnTheTestDesktop {
    // Every shown window of the program is drawn (not one flat colour) and carries the text its screen
    // shows at the top; `expected` gives that text by the window's title (a sheet has the title "dialog").
    void expectDrawn(const Program& program, const std::string& start,
                     const std::map<std::string, std::string>& expected) {
        std::vector<ShownWindow> shown;
        ASSERT_TRUE(
            waitFor([&] { return (shown = desktop().windows(program.pid)).size() >= expected.size(); }, 30s))
            << start << ": " << shown.size() << " windows shown";
        std::optional<AccessibleNode> tree;
        // The screens fill in once their data has come; the texts say when.
        const bool filled = waitFor(
            [&] {
                shown = desktop().windows(program.pid);
                tree = desktop().accessibleTree(program.pid);
                if (!tree)
                    return false;
                for (const auto& w : shown) {
                    const AccessibleNode* top = topLevelFor(*tree, w);
                    if (!top)
                        return false;
                    const auto want = expected.find(top->role == "dialog" ? "dialog" : top->name);
                    if (want == expected.end() || !hasText(*top, want->second))
                        return false;
                }
                return true;
            },
            30s);
        ASSERT_TRUE(tree) << start << ": the program never joined the accessibility bus";
        for (const auto& w : shown) {
            const AccessibleNode* top = topLevelFor(*tree, w);
            ASSERT_NE(top, nullptr) << start << ": no accessible window for \"" << w.title << "\"";
            const std::string key = top->role == "dialog" ? "dialog" : top->name;
            const auto want = expected.find(key);
            ASSERT_NE(want, expected.end()) << start << ": an unexpected window \"" << key << "\"";
            EXPECT_TRUE(filled && hasText(*top, want->second))
                << start << ": \"" << key << "\" does not show \"" << want->second << "\"";
            // Drawn: the X server's own picture of the window holds its texts and colours.
            std::optional<tandro::test::WindowPicture> picture;
            EXPECT_TRUE(
                waitFor([&] { return (picture = desktop().picture(w)) && picture->colours() > 16; }, 10s))
                << start << ": \"" << key << "\" is "
                << (picture ? std::to_string(picture->colours()) + " colour(s)" : "not readable");
            if (picture)
                picture->savePng(artifact(start + "-" + (key == "dialog" ? "sheet" : key)));
        }
    }
};

TEST_F(DesktopTest, EveryWindowOfTheDemoIsDrawn) {
    Program program(home, {"-TandroLaunch", "demo"});
    expectDrawn(
        program, "demo",
        {{"Home", "Today"}, {"Let tandro work on this computer", "Let tandro work on this computer"}});
}

TEST_F(DesktopTest, TheAskPanelIsDrawn) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    expectDrawn(program, "ask",
                {{"Home", "Today"},
                 {"Let tandro work on this computer", "Let tandro work on this computer"},
                 {"Ask tandro", "Ask tandro"}});
}

TEST_F(DesktopTest, TheApprovalsSheetIsDrawn) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    expectDrawn(program, "approvals",
                {{"Home", "Today"},
                 {"Let tandro work on this computer", "Let tandro work on this computer"},
                 {"dialog", "Needs your OK"}});
}

// A sheet opened at start (the approvals) is transient for the main window and stacked above it, and drawn.
TEST_F(DesktopTest, ASheetOpenedAtStartIsOverItsWindow) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    // Once the sheet has its content, the program has settled.
    ASSERT_TRUE(treeWith(program, [](const AccessibleNode& n) { return n.name == "Needs your OK"; }));
    ShownWindow main, sheet;
    std::vector<xcb_window_t> order;
    const bool over = waitFor(
        [&] {
            main = sheet = {};
            for (const auto& w : desktop().windows(program.pid)) {
                if (w.transientFor)
                    sheet = w;
                else if (w.title == "Home \u2014 tandro")
                    main = w;
            }
            order = desktop().stacking();
            const auto m = std::find(order.begin(), order.end(), main.id);
            const auto s = std::find(order.begin(), order.end(), sheet.id);
            return main.id && sheet.id && sheet.transientFor == main.id && s != order.end() &&
                   m != order.end() && s > m;
        },
        10s);
    ASSERT_NE(sheet.id, 0u) << "the review sheet is shown";
    ASSERT_NE(main.id, 0u);
    EXPECT_TRUE(over) << "the sheet is transient for " << sheet.transientFor << ", the main window is "
                      << main.id << "; stacked above it: "
                      << (std::find(order.begin(), order.end(), sheet.id) >
                          std::find(order.begin(), order.end(), main.id));
    std::optional<tandro::test::WindowPicture> picture;
    EXPECT_TRUE(
        waitFor([&] { return (picture = desktop().picture(sheet)) && picture->colours() > 16; }, 10s));
    if (picture)
        picture->savePng(artifact("approvals-over-main"));
}

TEST_F(DesktopTest, TheSignInWindowIsDrawn) {
    Program program(home, {});
    expectDrawn(program, "signed-out", {{"tandro", "Sign in to tandro"}});
}

// In the demo a click on a reminder's "Done" marks it done, and Ctrl+K opens the Ask panel, drawn.
TEST_F(DesktopTest, TheDemoTakesClicksAndTheAskKey) {
    Program program(home, {"-TandroLaunch", "demo"});
    const std::string reminder = "Send Owen his quote";
    auto tree = treeWith(program, [&](const AccessibleNode& n) { return n.name == reminder; });
    ASSERT_TRUE(tree) << "the demo's Home shows the reminder";
    std::vector<ShownWindow> shown = desktop().windows(program.pid);
    const auto main = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& w) { return w.title == "Home \u2014 tandro"; });
    ASSERT_NE(main, shown.end());
    ASSERT_TRUE(desktop().activate(*main)) << "the main window comes to the front";

    tree = desktop().accessibleTree(program.pid);
    ASSERT_TRUE(tree);
    // The button reads its label, which names the reminder.
    const AccessibleNode* done = tree->find([&](const AccessibleNode& n) {
        return n.role == "push button" && n.name == "Mark \u201C" + reminder + "\u201D done" && n.showing;
    });
    ASSERT_NE(done, nullptr);
    desktop().click(done->x + done->width / 2, done->y + done->height / 2);
    // The click marks it done at once; the demo's call for it then goes out, and where it fails the reminder
    // comes back with the failure said on Home. Either way the click was taken.
    bool marked = false, failed = false;
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            if (!tree)
                return false;
            marked = marked || !tree->find([&](const AccessibleNode& n) { return n.name == reminder; });
            failed = tree->find([](const AccessibleNode& n) { return contains(n.name, "Try again"); });
            return marked || failed;
        },
        10s))
        << "the click on Done reaches the reminder";

    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
    ShownWindow panel;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program.pid))
                if (w.title == "Ask tandro")
                    panel = w;
            return panel.id != 0;
        },
        10s))
        << "Ctrl+K opens the Ask panel";
    std::optional<tandro::test::WindowPicture> picture;
    EXPECT_TRUE(
        waitFor([&] { return (picture = desktop().picture(panel)) && picture->colours() > 16; }, 10s));
    if (picture)
        picture->savePng(artifact("ctrl-k-ask"));
}

// Home read as a screen reader reads it: texts are labels (the title a heading), the filter chips radio
// buttons with the chosen one checked, the sidebar a list whose selected item is Home; the Ask panel's
// title a label and its buttons buttons.
TEST_F(DesktopTest, TheAccessibleTreeHasRolesAndNames) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    auto tree =
        treeWith(program, [](const AccessibleNode& n) { return n.role == "list item" && n.name == "Home"; });
    ASSERT_TRUE(tree);
    tree = treeWith(program, [](const AccessibleNode& n) { return contains(n.name, "Has Priya picked up"); });
    ASSERT_TRUE(tree);
    const AccessibleNode* main = tree->find("frame", "Home");
    ASSERT_NE(main, nullptr);

    EXPECT_TRUE(
        main->find([](const AccessibleNode& n) { return n.role == "heading" && contains(n.name, "Today"); }));
    EXPECT_TRUE(main->find("label", "Send Owen his quote"));
    std::vector<const AccessibleNode*> fillerTexts;
    main->collect(
        [](const AccessibleNode& n) { return n.role == "filler" && n.name == "Send Owen his quote"; },
        fillerTexts);
    EXPECT_TRUE(fillerTexts.empty()) << "a text is a filler";

    const AccessibleNode* everything = main->find("radio button", "Everything");
    ASSERT_NE(everything, nullptr) << "the chips are radio buttons";
    EXPECT_TRUE(everything->checked);
    const AccessibleNode* me = main->find("radio button", "Me");
    ASSERT_NE(me, nullptr);
    EXPECT_FALSE(me->checked);

    const AccessibleNode* sidebar = main->find([](const AccessibleNode& n) {
        return n.role == "list" && n.find("list item", "Home") && n.find("list item", "Bookings");
    });
    ASSERT_NE(sidebar, nullptr) << "the sidebar is a list";
    const AccessibleNode* homeItem = sidebar->find("list item", "Home");
    ASSERT_NE(homeItem, nullptr);
    EXPECT_TRUE(homeItem->selected);
    const AccessibleNode* bookings = sidebar->find("list item", "Bookings");
    ASSERT_NE(bookings, nullptr);
    EXPECT_FALSE(bookings->selected);
    EXPECT_TRUE(main->find("push button", "Mark \u201CSend Owen his quote\u201D done"))
        << "the reminder's Done is a button";

    const AccessibleNode* panel = nullptr;
    for (const auto& top : tree->children)
        if (top.name == "Ask tandro")
            panel = &top;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->find("label", "Ask tandro"));
    EXPECT_TRUE(
        panel->find([](const AccessibleNode& n) { return n.role == "push button" && !n.name.empty(); }));
}

} // namespace
