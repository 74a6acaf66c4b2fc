/*
 * Checks the menu bar's menu and label as pure functions of a MenuBarState, with no window opened.
 * A signed-in state is the common start, and the tests change a field or two of it per situation.
 * The expected rows are a head written out per case plus one shared tail, compared whole, so
 * order, dividers, titles, actions and keys all count. A last test turns rows into menu items and
 * runs some of their actions through a recording callback.
 */
#include "TandroDesktop/chrome/menu_bar.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using Row = MenuBarMenu::Row;
using A = MenuBarMenu::Action;
using K = Row::Kind;

const Row divider{K::divider};
// Copies divider, so it has to stay below it: objects at namespace scope in one file are
// initialised in the order they are defined.
const std::vector<Row> tail{divider,
                            {K::button, "Open Shop", A::showMain, 'o'},
                            {K::button, "Permissions…", A::permissions},
                            {K::button, "Settings…", A::settings},
                            divider,
                            {K::button, "Quit Shop", A::quit, 'q'}};

// Takes head by value and appends to that copy, so tail stays the same for the next case.
std::vector<Row> with(std::vector<Row> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

MenuBarState signedIn() {
    MenuBarState s;
    s.displayName = "Shop";
    s.signedIn = true;
    s.person = "Ada";
    s.business = "Corner Café";
    s.hasToday = true;
    s.shortcutLabel = "⌥Space";
    return s;
}

TEST(MenuBarMenu, RowsPerState) {
    struct Case {
        const char* name;
        MenuBarState state;
        std::vector<Row> rows;
    };
    MenuBarState signedOut;
    signedOut.displayName = "Shop";
    // Keeps the person and business and clears only the flag, so the expected "Not signed in"
    // shows that the flag decides, not the name.
    MenuBarState starting = signedIn();
    starting.signedIn = false;
    // hasToday stays true here, yet the expected rows have neither a count nor approvals: both
    // need a business.
    MenuBarState me = signedIn();
    me.business.reset();
    MenuBarState loading = signedIn();
    loading.hasToday = false;
    MenuBarState one = signedIn();
    one.needsCount = 1;
    one.moneyToday = "£12.50";
    MenuBarState many = signedIn();
    many.needsCount = 12;
    // Without today's data the count row goes, and one divider with it, leaving ask and approvals
    // right after the first divider.
    MenuBarState noKey = signedIn();
    noKey.shortcutLabel.reset();
    noKey.hasToday = false;

    const Row ask{K::button, "Ask tandro…  ⌥Space", A::ask};
    const Row approvals{K::button, "Needs your OK…", A::approvals};
    const Row who{K::line, "Signed in as Ada"};
    const Row cafe{K::line, "Corner Café"};
    const std::vector<Case> cases{
        {"signed out", signedOut, with({{K::line, "Not signed in"}})},
        {"a person but not signed in", starting, with({{K::line, "Not signed in"}})},
        {"the personal space", me, with({who, {K::line, "Me"}, divider, ask})},
        {"before the day has loaded", loading, with({who, cafe, divider, ask, approvals})},
        {"nothing waits", signedIn(),
         with({who,
               cafe,
               divider,
               {K::button, "Nothing needs you right now", A::showMain},
               divider,
               ask,
               approvals})},
        {"one thing and today's money", one,
         with({who,
               cafe,
               divider,
               {K::button, "1 thing needs you", A::showMain},
               {K::line, "Today: £12.50"},
               divider,
               ask,
               approvals})},
        {"twelve things", many,
         with({who, cafe, divider, {K::button, "12 things need you", A::showMain}, divider, ask, approvals})},
        {"no hot key", noKey, with({who, cafe, divider, {K::button, "Ask tandro…", A::ask}, approvals})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarMenu::rows(c.state), c.rows) << c.name;
}

TEST(MenuBarLabel, CountAndSpokenLabel) {
    MenuBarState s = signedIn();
    EXPECT_EQ(MenuBarLabel::count(s), 0);
    EXPECT_EQ(MenuBarLabel::accessibilityLabel(s), "Shop");
    s.needsCount = 3;
    EXPECT_EQ(MenuBarLabel::count(s), 3);
    EXPECT_EQ(MenuBarLabel::accessibilityLabel(s), "Shop, 3 waiting for you");
    // needsCount is still 3, so the 0 expected next comes from the flag alone.
    s.signedIn = false;
    EXPECT_EQ(MenuBarLabel::count(s), 0) << "only a signed-in person has anything waiting";
    EXPECT_EQ(MenuBarLabel::accessibilityLabel(s), "Shop");
}

TEST(MenuBarMenu, ItemsCarryTheirActionsAndKeys) {
    std::vector<A> performed;
    const auto items =
        MenuBarMenu::items(MenuBarMenu::rows(signedIn()), [&](A a) { performed.push_back(a); });
    // 7 head rows and 6 tail rows make 13; stopping on a mismatch keeps the fixed indexes below
    // within range.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_TRUE(items[0].disabled) << "a line cannot be chosen";
    EXPECT_EQ(items[2].type, ui::MenuItem::Type::divider);
    items[3].action();
    items[5].action();
    items[6].action();
    EXPECT_EQ(performed, (std::vector<A>{A::showMain, A::ask, A::approvals}));
    ASSERT_TRUE(items[8].shortcut);
    EXPECT_EQ(items[8].title, "Open Shop");
    EXPECT_EQ(items[8].shortcut->modifiers, ui::KeyModifiers::command);
}

} // namespace
} // namespace tandro
