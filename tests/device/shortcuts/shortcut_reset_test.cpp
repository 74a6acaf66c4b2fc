/*
 * Checks what is worked out from a shortcut state: the reset plan and its result, the undo window,
 * the first-run hint, the password-field notice and the cheat sheet. Most tests take the default
 * state, change a few fields and compare the exact texts. For a reset, plan() only describes what
 * would change, while apply() returns the new state, and the two are checked against the same
 * altered input. Clash information is passed in separately as a snapshot or a set of actions, so
 * an empty one means no warnings.
 */
#include "device/shortcuts/cheat_sheet_content.hpp"
#include "device/shortcuts/first_run_hint.hpp"
#include "device/shortcuts/shortcut_reset.hpp"

#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using enum ShortcutAction;
using B = ShortcutBinding;
using Change = ShortcutReset::Change;

TEST(ShortcutReset, DefaultStateHasOnlyTheOffByDefaultNote) {
    // One action is off in the default state itself. It appears as a note, not under turnedOff,
    // because a reset would not turn it on.
    const auto plan = ShortcutReset::plan(ShortcutDefaults::v1(), {});
    EXPECT_TRUE(plan.changes.empty());
    EXPECT_EQ(plan.notes,
              std::vector<std::string>{"Paste the newest shelf item stays off; it’s off by default."});
    EXPECT_TRUE(plan.turnedOff.empty());
    EXPECT_FALSE(plan.turnBackOnLabel());
    EXPECT_EQ(plan.title(), "Reset 0 shortcuts?");
    EXPECT_FALSE(ShortcutReset::differsFromDefaults(ShortcutDefaults::v1()));
}

TEST(ShortcutReset, PlanLines) {
    auto state = ShortcutDefaults::v1();
    // Removing the action from the off set turns it on, which departs from the defaults. The note
    // gives way to a change line from On to Off.
    state.off.erase(pasteShelf);
    auto plan = ShortcutReset::plan(state, {});
    EXPECT_EQ(plan.changes, std::vector<Change>{(Change{"Paste the newest shelf item", "On", "Off"})});
    EXPECT_TRUE(plan.notes.empty());
    EXPECT_EQ(plan.title(), "Reset 1 shortcut?");

    state = ShortcutDefaults::v1();
    state.setHoldKey(HoldKey::side(SideKey::rightCommand));
    state.setChord(std::nullopt, summon);
    // This binding prints the same as the default one but is not equal to it. The plan compares
    // bindings and not their texts, so it lists a line whose two sides look alike.
    state.bindings[cheatSheet] = {B::chord(KeyChord{44, ChordModifiers{7}})};
    state.doubleTap = {false, DoubleTapSpeed::slower};
    state.lookTalkMode = LookTalkMode::toggle;
    state.voiceOverKeepChords = true;
    plan = ShortcutReset::plan(state, {});
    // The middle column is the present value and the last one the default. Order counts in this
    // comparison, and the one doubleTap assignment gives two lines, one for the switch and one for
    // the speed.
    const std::vector<Change> expected{
        {"Hold key", "hold Right ⌘", "hold ⌃⌥"},
        {"Ask tandro", "Not set", "⌥Space"},
        {"Show keyboard shortcuts", "⌃⌥?", "⌃⌥?"},
        {"Double-tap", "Off", "On"},
        {"Double-tap speed", "Slower", "Default"},
        {"How Look & talk starts", "Press to start", "Hold"},
        {"Keep ⌃⌥ keys while VoiceOver is on", "On", "Off"},
    };
    EXPECT_EQ(plan.changes, expected);
    // The off set was not touched since the defaults were loaded, so even a reset that keeps it
    // ends up equal to them.
    const auto reset = ShortcutReset::apply(state, false);
    EXPECT_EQ(reset, ShortcutDefaults::v1());
}

TEST(ShortcutReset, TurnedOffActions) {
    auto state = ShortcutDefaults::v1();
    // Four actions are off, but pasteShelf is off by default and is left out, which gives the 3 in
    // the label. The plan lists the rest in its own order, not in the order written here.
    state.off = {pasteShelf, summon, handsStop, shelf};
    state.hintDone = true;
    state.notifiedClashes = {"summon:x"};
    state.forced = {shelf};
    state.notices = {ShortcutNotice::make(shelf, "t")};
    const auto plan = ShortcutReset::plan(state, {});
    // Actions that were turned off are reported apart from changes, so an empty change list does
    // not mean the state equals the defaults.
    EXPECT_TRUE(plan.changes.empty());
    EXPECT_EQ(plan.turnedOff, (std::vector<ShortcutAction>{summon, shelf, handsStop}));
    EXPECT_EQ(plan.turnBackOnLabel(), "Also turn back on the 3 shortcuts you turned off");
    EXPECT_TRUE(ShortcutReset::differsFromDefaults(state));

    // With false, the off set, the finished hint and the clashes already notified survive the
    // reset, while forced actions and pending notices are cleared.
    const auto keepOff = ShortcutReset::apply(state, false);
    EXPECT_EQ(keepOff.off, state.off);
    EXPECT_TRUE(keepOff.hintDone);
    EXPECT_EQ(keepOff.notifiedClashes, state.notifiedClashes);
    EXPECT_TRUE(keepOff.forced.empty());
    EXPECT_TRUE(keepOff.notices.empty());
    // With true, the off set becomes the default one and not an empty one, so pasteShelf stays
    // off.
    EXPECT_EQ(ShortcutReset::apply(state, true).off, ShortcutDefaults::offByDefault());

    // Only summon counts here, and the label for a single action drops the number.
    state.off = {summon, pasteShelf};
    EXPECT_EQ(ShortcutReset::plan(state, {}).turnBackOnLabel(),
              "Also turn back on the shortcut you turned off");
}

TEST(ShortcutReset, ClashWarningsOfDefaultKeys) {
    ConflictSnapshot snapshot;
    // Raycast holds the default key of summon, and its entry with both flags true gives the
    // cautious “may clash” text. Magnet, with both false, gives the plain “is used by”.
    snapshot.apps = {{"r", "Raycast", {{KeyChord{49, ChordModifiers::option}, "Raycast"}}, true, true},
                     {"m", "Magnet", {{KeyChord::controlOption(1), "x"}}, false, false}};
    // The entry carries only the number 64 and a chord, so the name shown in the warning is looked
    // up from that number.
    snapshot.systemHotkeys = {{64, KeyChord::controlOption(4), true}};
    auto state = ShortcutDefaults::v1();
    state.setChord(KeyChord::controlOption(13),
                   muteMe); // the person's own clash is no default, so not reported
    const auto plan = ShortcutReset::plan(state, snapshot);
    // The system clash comes first although the apps were filled in first, so the order does not
    // follow the snapshot.
    EXPECT_EQ(plan.clashWarnings,
              (std::vector<std::string>{"⌃⌥H is macOS’s “Show Spotlight search”.", "⌃⌥S is used by Magnet.",
                                        "⌥Space may clash with Raycast (by default)."}));
}

TEST(ShortcutUndo, WindowAndSwapMessage) {
    // Set up before the first clock reading, so that the start time and the later readings all
    // follow the time this test moves.
    rt::test::World world;
    const auto at = rt::clock().wall();
    const auto undo = ShortcutUndo::make(ShortcutDefaults::v1(), "Changed", at);
    world.jumpWall(rt::secs(9.99));
    EXPECT_TRUE(undo.isAvailable(rt::clock().wall()));
    // 9.99 seconds is still inside the window and 10.00 is already outside: the undo lasts ten
    // seconds, with the end not included.
    world.jumpWall(rt::secs(0.01));
    EXPECT_FALSE(undo.isAvailable(rt::clock().wall()));

    auto state = ShortcutDefaults::v1();
    // An action without a key still appears in the message, as “Not set”. The two actions follow
    // the order of the arguments.
    state.setChord(std::nullopt, shelf);
    EXPECT_EQ(ShortcutUndo::swapMessage(state, summon, shelf),
              "Ask tandro ⌥Space · Screenshot shelf Not set");
}

TEST(FirstRunHint, Pills) {
    using Pill = FirstRunHint::Pill;
    auto state = ShortcutDefaults::v1();
    EXPECT_EQ(
        FirstRunHint::pill(state, true),
        (Pill{Pill::Case::keys, "Hold ⌃⌥ to ask about your screen · ⌃⌥ ×2 to talk hands-free · ⌃⌥? for every "
                                "shortcut"}));
    // The default hold key is modifiers alone, and without the permission the hint speaks of that
    // instead of listing keys.
    EXPECT_EQ(FirstRunHint::pill(state, false),
              (Pill{Pill::Case::needsPermission, "Hold ⌃⌥ needs one permission"}));
    // An action that is off takes its own part out of the hint, and the separators go with it.
    state.off.insert(handsFree);
    state.off.insert(cheatSheet);
    EXPECT_EQ(FirstRunHint::pill(state, true)->text, "Hold ⌃⌥ to ask about your screen");
    state = ShortcutDefaults::v1();
    // Switching off the double-tap removes the hands-free part even though the handsFree action is
    // still on.
    state.doubleTap.enabled = false;
    // A hold key that includes a real key gets the normal hint even when the second argument is
    // false.
    state.setHoldKey(HoldKey::chord(KeyChord{49, ChordModifiers::controlOption}));
    EXPECT_EQ(FirstRunHint::pill(state, false),
              (Pill{Pill::Case::keys, "Hold ⌃⌥Space to ask about your screen · ⌃⌥? for every shortcut"}));
    state.hintDone = true;
    EXPECT_FALSE(FirstRunHint::pill(state, true));
    state = ShortcutDefaults::v1();
    // Holding to ask is what the hint opens with, so with lookTalk off there is no hint at all,
    // whatever else is on.
    state.off.insert(lookTalk);
    EXPECT_FALSE(FirstRunHint::pill(state, true));
}

TEST(SecureInputNotice, OnceAndWithTheHandsFreeChord) {
    SecureInputNotice notice;
    auto state = ShortcutDefaults::v1();
    EXPECT_EQ(notice.holdTried(state),
              "A password field is active, so tandro can’t see the keys. ⌃⌥Space still works.");
    // The notice object remembers that it has spoken; the shortcut state is unchanged. That is why
    // the next case needs a new object.
    EXPECT_FALSE(notice.holdTried(state));
    SecureInputNotice other;
    // The last sentence names the hands-free chord, so it is left out when that action is off.
    state.off.insert(handsFree);
    EXPECT_EQ(other.holdTried(state), "A password field is active, so tandro can’t see the keys.");
}

TEST(CheatSheetContent, Groups) {
    auto state = ShortcutDefaults::v1();
    // The set marks actions that clash, which shows up as the clash flag on the summon row. The
    // empty last argument means no menu keys have been changed.
    const auto groups = CheatSheetContent::groups(state, {summon}, {});
    // ASSERT ends the test here if the count is wrong, so the indexing below cannot run past the
    // end.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "Talk and look");
    EXPECT_EQ(groups[3].title, "In tandro’s windows");
    std::vector<std::string> ids;
    for (const auto& row : groups[0].rows)
        ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"lookTalk", "circle", "handsFree", "summon", "showMeWhere"}));
    // This row is built from the hold key, with symbols for display and a separate text in words
    // for speech.
    EXPECT_EQ(groups[0].rows[1], (CheatSheetContent::Row{"circle",
                                                         "Circle to ask",
                                                         {"hold ⌃⌥ + drag"},
                                                         "hold Control Option and drag",
                                                         false,
                                                         false,
                                                         std::nullopt}));
    EXPECT_TRUE(groups[0].rows[3].clash);
    EXPECT_EQ(groups[0].rows[4].keys, std::vector<std::string>{"say “show me…”"});
    EXPECT_EQ(groups[0].rows[4].spoken, "say “show me…”");
    // Hands-free can be reached in two ways, and the double-tap is listed before the chord.
    EXPECT_EQ(groups[0].rows[2].keys, (std::vector<std::string>{"⌃⌥ ×2", "⌃⌥Space"}));
    EXPECT_EQ(groups[1].rows.size(), 5u);
    EXPECT_EQ(groups[1].rows[1].note, "Only while a conversation is open.");
    ASSERT_EQ(groups[2].rows.size(), 6u); // pause has no binding
    EXPECT_TRUE(groups[2].rows[3].off);   // pasteShelf
    EXPECT_EQ(groups[2].rows[5].title, "This sheet");
    EXPECT_EQ(groups[2].rows[5].keys, std::vector<std::string>{"⌃⌥?"});
    EXPECT_EQ(groups[3].rows[4].title, "Open tandro (menu)");
    EXPECT_EQ(groups[3].rows[0].keys, std::vector<std::string>{"⌘1–⌘9"});

    // The modifiers are written here with Command first but are shown as ⌃⌘, so the display order
    // is fixed. The spoken way of asking stays, after the new chord.
    state.bindings[showMeWhere] = {B::chord(KeyChord{1, ChordModifiers::command | ChordModifiers::control})};
    state.setHoldKey(HoldKey::chord(KeyChord{49, ChordModifiers::controlOption}));
    // Overrides are matched by name. The one for “Find…” replaces both the symbols and the spoken
    // text, while the row showing ⌘1–⌘9 keeps its range despite the second entry.
    const std::map<std::string, KeyChord> overrides{{"Find…", KeyChord{3, ChordModifiers::control}},
                                                    {"Go to a page", KeyChord{3, ChordModifiers::control}}};
    const auto changed = CheatSheetContent::groups(state, {}, overrides);
    // With the circle row gone, the rows after it move up by one, so showMeWhere is now at index 3
    // instead of 4.
    EXPECT_EQ(changed[0].rows.size(), 4u); // no circle row for a chord hold key
    EXPECT_EQ(changed[0].rows[3].keys, (std::vector<std::string>{"⌃⌘S", "say “show me…”"}));
    EXPECT_EQ(changed[0].rows[3].spoken, "Control Command S or say “show me…”");
    EXPECT_EQ(changed[3].rows[2].keys, std::vector<std::string>{"⌃F"});
    EXPECT_EQ(changed[3].rows[2].spoken, "Control F");
    EXPECT_EQ(changed[3].rows[0].keys, std::vector<std::string>{"⌘1–⌘9"});
}

} // namespace
} // namespace tandro::device
