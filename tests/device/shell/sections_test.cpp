/*
 * Checks the tables and rules behind navigation: the back and forward history of main sections,
 * the search over settings tabs, the shortcuts and groups of sections, and which home panels are
 * hidden while presenting. Expected counts and orders are written out, so adding or moving a tab
 * or section means updating them here. The history holds two lists, and each move takes from one
 * and puts the current section on the other.
 */
#include "device/shell/sections.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using T = SettingsTab;
using S = MainSection;

TEST(NavHistory, VisitsBackAndForward) {
    NavHistory h;
    // The first argument is the section being left, the second the one being opened.
    h.visit(S::chat, S::tasks);
    EXPECT_EQ(h.goBack(S::tasks), S::chat);
    EXPECT_TRUE(h.back.empty());
    EXPECT_EQ(h.forward, (std::vector<S>{S::tasks}));
    EXPECT_EQ(h.goForward(S::chat), S::tasks);
    EXPECT_EQ(h.back, (std::vector<S>{S::chat}));

    h.goBack(S::tasks);
    // Opening the section already shown is not a visit, so the forward list survives. The real
    // visit after it clears that list.
    h.visit(S::memory, S::memory);
    EXPECT_TRUE(h.canGoForward());
    h.visit(S::chat, S::memory);
    EXPECT_FALSE(h.canGoForward());

    NavHistory empty;
    empty.forward = {S::calls};
    // With nothing to go back to, the current section must not be put on the forward list either.
    EXPECT_EQ(empty.goBack(S::chat), std::nullopt);
    EXPECT_EQ(empty.forward, (std::vector<S>{S::calls}));

    NavHistory many;
    for (int i = 0; i < 31; ++i) {
        many.visit(i % 2 ? S::tasks : S::chat, i % 2 ? S::chat : S::tasks);
    }
    // The list keeps 30 entries and drops the oldest. Of 31 visits the first, from chat, is gone,
    // so tasks is now in front.
    EXPECT_EQ(many.back.size(), 30u);
    EXPECT_EQ(many.back.front(), S::tasks);
}

TEST(SettingsTab, Search) {
    struct Row {
        const char* query;
        std::vector<T> expected;
    };
    // Case does not matter, and results follow the order of the tabs, not how well they match. A
    // tab can match on related words too: call finds the phone tab.
    for (const auto& row : std::vector<Row>{{"SHELF", {T::screenshots, T::shelf}},
                                            {"screen shelf", {T::screenshots, T::shelf}},
                                            {"call", {T::phone}},
                                            {"notes", {T::phone, T::meetings, T::permissions, T::notes}},
                                            {"bed time", {T::briefs, T::home}},
                                            {"arm", {T::security}},
                                            {"zzz", {}}}) {
        EXPECT_EQ(settings_tab::search(row.query), row.expected) << row.query;
    }
    EXPECT_EQ(settings_tab::search("").size(), 26u);
    // A query of nothing but white space counts as empty and lists the same tabs.
    EXPECT_EQ(settings_tab::search(" \t ").size(), 26u);
    EXPECT_EQ(settings_tab::shown(), settings_tab::search(""));
}

TEST(SettingsTab, TablesAndSetupRows) {
    EXPECT_EQ(settings_tab::allCases().size(), 27u);
    // Calls has no sidebar entry of its own and is shown under phone. Other tabs, such as voice,
    // map to themselves.
    EXPECT_EQ(settings_tab::sidebarTab(T::calls), T::phone);
    EXPECT_EQ(settings_tab::sidebarTab(T::voice), T::voice);
    EXPECT_EQ(settings_tab::forSetup("remote"), T::remote);
    // Being the name of a tab is not enough for a setup lookup, and the lookup is case-sensitive.
    EXPECT_EQ(settings_tab::forSetup("notes"), std::nullopt);
    EXPECT_EQ(settings_tab::forSetup("Remote"), std::nullopt);
    EXPECT_EQ(settings_tab::from("systemHealth"), T::systemHealth);
    EXPECT_EQ(settings_tab::groups().back().title, "This Mac");
}

TEST(MainSection, KeysAndGroups) {
    EXPECT_EQ(main_section::keyLabel(S::screenshots), "⇧⌘L");
    EXPECT_EQ(main_section::keyLabel(S::markets), "⌘9");
    EXPECT_EQ(main_section::keyLabel(S::activity), "⌘Y");
    // Sections without a shortcut give no label instead of an empty one.
    EXPECT_EQ(main_section::keyLabel(S::space), std::nullopt);
    EXPECT_EQ(main_section::key(S::chat), (SectionKey{"1", false}));
    EXPECT_EQ(main_section::settingsTab(S::bedroom), T::home);
    EXPECT_EQ(main_section::settingsTab(S::chat), std::nullopt);
    EXPECT_EQ(main_section::numbered().size(), 9u);
    EXPECT_EQ(main_section::groups().size(), 5u);
    EXPECT_EQ(main_section::symbol(S::security), "lock.shield");
}

TEST(HomePanel, OnlyTheWeatherWhilePresenting) {
    // Going over all cases means that a newly added panel is expected to be hidden while
    // presenting.
    for (HomePanel panel : home_panel::allCases()) {
        EXPECT_EQ(home_panel::hidden(panel, true), panel != HomePanel::weather)
            << home_panel::rawValue(panel);
        EXPECT_FALSE(home_panel::hidden(panel, false));
    }
}

} // namespace
} // namespace tandro::device
