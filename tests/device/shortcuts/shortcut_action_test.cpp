/*
 * Checks the fixed facts about each shortcut action: its stored name, its older library name, its
 * texts, and its group, context and off rule. Most lookups are free functions keyed by the action,
 * while ShortcutActions supplies the lists the loops run over. Titles and captions are built from
 * the current brand, and one detail text also depends on the hold key passed in.
 */
#include "device/shortcuts/shortcut_action.hpp"
#include "device/shortcuts/shortcut_binding.hpp"

#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tandro::device {
namespace {

TEST(ShortcutAction, RawValuesRoundTripAndLegacyNamesDoNot) {
    ASSERT_EQ(ShortcutActions::allCases().size(), 16u);
    // Looping over allCases() takes in a new action without an edit here, though the count above
    // must then change.
    for (const auto action : ShortcutActions::allCases()) {
        EXPECT_EQ(shortcutActionFrom(rawValue(action)), action);
    }
    // The raw value and the library name are separate vocabularies. lookTalk is known to the
    // library as “lookTalkHold”, and that name must not be accepted as a raw value.
    EXPECT_FALSE(shortcutActionFrom("lookTalkHold"));
    EXPECT_EQ(libraryName(ShortcutAction::lookTalk), "lookTalkHold");
    EXPECT_EQ(libraryName(ShortcutAction::summon), "summon");
}

TEST(ShortcutAction, BrandWords) {
    const auto& brand = KitBrand::current();
    // The literals below spell out the brand name, so a different brand stops the test here
    // instead of failing line after line. The wake phrase is read from the brand.
    ASSERT_EQ(brand.name, "tandro");
    EXPECT_EQ(title(ShortcutAction::summon), "Ask tandro");
    EXPECT_EQ(title(ShortcutAction::home), "tandro Home");
    EXPECT_EQ(title(ShortcutAction::pause), "Pause or resume tandro");
    EXPECT_EQ(title(ShortcutAction::muteWakeWord), "Mute “" + brand.wake.phrase + "”");
    EXPECT_EQ(libraryName(ShortcutAction::home), "tandroHome");
    EXPECT_EQ(libraryName(ShortcutAction::pause), "pausetandro");
    EXPECT_EQ(title(ShortcutGroup::onThisComputer), "tandro on your Mac");
    EXPECT_EQ(title(ShortcutGroup::talk), "Talk to tandro");
    EXPECT_EQ(caption(ShortcutContext::wakeWord), "Only while Listen for “" + brand.wake.phrase + "” is on.");
    EXPECT_EQ(requiredWhy(ShortcutAction::stopTalking), "Esc always stops tandro talking.");
    // An action with no such reason gives an empty optional, not an empty string.
    EXPECT_FALSE(requiredWhy(ShortcutAction::summon));
}

TEST(ShortcutAction, OrdersGroupsAndContexts) {
    const auto& order = ShortcutActions::settingsOrder();
    ASSERT_EQ(order.size(), 16u);
    // With 16 entries and 16 distinct ones, the order holds no duplicates, so no action is listed
    // twice in place of another.
    EXPECT_EQ(std::set<ShortcutAction>(order.begin(), order.end()).size(), 16u);
    EXPECT_EQ(order.back(), ShortcutAction::handsStop);
    EXPECT_EQ(order[13], ShortcutAction::cheatSheet);
    EXPECT_EQ(ShortcutActions::legacyLibraryActions().size(), 8u);
    EXPECT_EQ(group(ShortcutAction::showMeWhere), ShortcutGroup::talk);
    EXPECT_EQ(group(ShortcutAction::stopTalking), ShortcutGroup::whileTalking);
    EXPECT_EQ(group(ShortcutAction::muteWakeWord), ShortcutGroup::whileTalking);
    EXPECT_EQ(group(ShortcutAction::shelf), ShortcutGroup::onThisComputer);
    EXPECT_EQ(context(ShortcutAction::endConversation), ShortcutContext::conversation);
    EXPECT_EQ(context(ShortcutAction::handsStop), ShortcutContext::handsTask);
    // summon has no context because it is not tied to a situation such as a conversation or a
    // hands task.
    EXPECT_FALSE(context(ShortcutAction::summon));
    EXPECT_EQ(offRule(ShortcutAction::stopTalking), OffRule::always);
    EXPECT_EQ(offRule(ShortcutAction::handsStop), OffRule::requiredWhileHandsAllowed);
    for (const auto action : ShortcutActions::allCases()) {
        // cheatSheet is the one action whose title on the sheet differs from its ordinary title.
        if (action != ShortcutAction::cheatSheet) {
            EXPECT_EQ(sheetTitle(action), title(action));
        }
    }
    EXPECT_EQ(sheetTitle(ShortcutAction::cheatSheet), "This sheet");
    EXPECT_EQ(title(ShortcutAction::cheatSheet), "Show keyboard shortcuts");
}

TEST(ShortcutAction, DetailNamesTheHoldKeyOnlyForShowMeWhere) {
    const auto ctrlOpt = HoldKey::modifiers(HeldModifiers::lookDefault);
    const auto fn = HoldKey::fn();
    EXPECT_EQ(detail(ShortcutAction::showMeWhere, ctrlOpt),
              "Talk, and it only points. Or hold ⌃⌥ and say “show me…”.");
    EXPECT_EQ(detail(ShortcutAction::showMeWhere, fn),
              "Talk, and it only points. Or hold 🌐 and say “show me…”.");
    EXPECT_EQ(detail(ShortcutAction::handsStop, fn),
              "Only while tandro is using your Mac. Needed to stop it, so it can’t be turned off.");
    for (const auto action : ShortcutActions::allCases()) {
        if (action != ShortcutAction::showMeWhere) {
            // Two empty details also compare equal, so actions without a detail text pass as well.
            EXPECT_EQ(detail(action, ctrlOpt), detail(action, fn));
        }
    }
    EXPECT_FALSE(detail(ShortcutAction::pause, fn));
}

} // namespace
} // namespace tandro::device
