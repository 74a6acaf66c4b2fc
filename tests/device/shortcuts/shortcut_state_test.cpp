/*
 * Checks the stored shortcut state: how it is written to JSON and read back, how its edits change
 * bindings, and how labels are made from the result. Reading is forgiving within an object, where
 * a bad member falls back to its default, but text that is no JSON object throws. The edit tests
 * apply several changes to one state in a row, so each expectation depends on the steps before it.
 * setChord and setHoldKey touch the bindings together with the off and forced sets, which is why
 * those are checked along with them.
 */
#include "device/shortcuts/shortcut_state.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using B = ShortcutBinding;
using enum ShortcutAction;

const KeyChord kCtrlOptSpace{49, ChordModifiers::controlOption};
const HoldKey kCtrlOpt = HoldKey::modifiers(HeldModifiers::lookDefault);

TEST(ShortcutState, FactoryStateRoundTripsThroughJson) {
    const auto& v1 = ShortcutDefaults::v1();
    EXPECT_EQ(v1.bindings.size(), 16u);
    EXPECT_EQ(v1.off, std::set<ShortcutAction>{pasteShelf});
    EXPECT_EQ(ShortcutState::fromJson(v1.json()), v1);
    const std::string json = v1.json();
    // Pins the order of the members and the spelling of the stored form. The comparison stops
    // after 60 characters, in the middle of a word.
    EXPECT_EQ(json.substr(0, 60), R"({"version":1,"bindings":{"lookTalk":[{"hold":{"_0":{"modifie)");
    // The tail is pinned as well. An unset double tap speed is left out and not written as null.
    EXPECT_NE(
        json.find(
            R"("off":["pasteShelf"],"doubleTap":{"enabled":true},"lookTalkMode":"hold",)"
            R"("voiceOverKeepChords":false,"forced":[],"notices":[],"notifiedClashes":[],"hintDone":false})"),
        std::string::npos);
}

TEST(ShortcutState, ReadsMemberByMember) {
    // Missing members take the same values as a state made from nothing, not the factory bindings.
    const auto only = ShortcutState::fromJson(R"({"version":1})");
    EXPECT_EQ(only, ShortcutState::make({}, {}));

    // An array, a bare string and broken text have no members to fall back on, so these throw.
    EXPECT_THROW(ShortcutState::fromJson("[]"), ShortcutFormatError);
    EXPECT_THROW(ShortcutState::fromJson(R"("state")"), ShortcutFormatError);
    EXPECT_THROW(ShortcutState::fromJson("{"), ShortcutFormatError);

    // Each member fails alone: the string bindings become empty and the string version becomes 1,
    // while hintDone is still read.
    const auto stringBindings = ShortcutState::fromJson(R"({"bindings":"x","hintDone":true,"version":"2"})");
    EXPECT_TRUE(stringBindings.bindings.empty());
    EXPECT_TRUE(stringBindings.hintDone);
    EXPECT_EQ(stringBindings.version, 1);

    // One member that is no array spoils the whole bindings object: all or nothing.
    const auto oneBad = ShortcutState::fromJson(
        R"({"bindings":{"summon":[{"chord":{"_0":{"keyCode":49,"modifiers":2}}}],"shelf":5}})");
    EXPECT_TRUE(oneBad.bindings.empty());

    // Inside a list, unreadable bindings are skipped one by one. An empty list is kept as empty, a
    // list with nothing readable loses its action, and an unknown action name is dropped. That
    // leaves summon and muteMe.
    const auto lists = ShortcutState::fromJson(R"({"bindings":{
        "summon":[],
        "shelf":[{"nope":{}}],
        "muteMe":[{"hold":{"_0":{"side":{"_0":"leftOption"}}}},{"chord":{"_0":{"keyCode":46,"modifiers":3}}},
                  {"watched":{"_0":{"keyCode":53,"modifiers":0}}}],
        "lookTalkHold":[{"hold":{"_0":{"fn":{}}}}]}})");
    ASSERT_EQ(lists.bindings.size(), 2u);
    EXPECT_TRUE(lists.bindings.at(summon).empty());
    EXPECT_FALSE(lists.bindings.contains(shelf));
    // The hold on an unknown side is gone, and the other two keep their order.
    EXPECT_EQ(lists.bindings.at(muteMe), (std::vector<ShortcutBinding>{B::chord(KeyChord::controlOption(46)),
                                                                       B::watched(KeyChord::escape)}));

    const auto sets = ShortcutState::fromJson(
        R"({"off":["pasteShelf","nothing"],"forced":["summon",3],"lookTalkMode":"push","doubleTap":4,)"
        R"("notices":[{"id":"a","action":"muteMe","text":"t"},{"id":"b","action":"gone","text":"t"},7],)"
        R"("notifiedClashes":["a",1],"voiceOverKeepChords":"yes"})");
    // An unknown action name is skipped, and its neighbour stays.
    EXPECT_EQ(sets.off, std::set<ShortcutAction>{pasteShelf});
    // An entry of the wrong type is worse than an unknown name: the number 3 empties the list, and
    // the valid summon goes with it.
    EXPECT_TRUE(sets.forced.empty());
    EXPECT_EQ(sets.lookTalkMode, LookTalkMode::hold);
    EXPECT_EQ(sets.doubleTap, (DoubleTap{true, std::nullopt}));
    // Notices are read one by one, so the unknown action and the number cost nothing but
    // themselves.
    EXPECT_EQ(sets.notices, (std::vector<ShortcutNotice>{{"a", muteMe, "t"}}));
    EXPECT_TRUE(sets.notifiedClashes.empty());
    EXPECT_FALSE(sets.voiceOverKeepChords);

    const auto tap = ShortcutState::fromJson(R"({"doubleTap":{"enabled":false,"speed":"turbo"}})");
    // An unknown speed reads as unset without losing the enabled flag beside it.
    EXPECT_EQ(tap.doubleTap, (DoubleTap{false, std::nullopt}));
    const auto speed = ShortcutState::fromJson(R"({"doubleTap":{"speed":"slower"}})");
    // A missing enabled flag means true.
    EXPECT_EQ(speed.doubleTap, (DoubleTap{true, DoubleTapSpeed::slower}));
}

TEST(ShortcutState, HandsFreeFollowsTheHoldKeyAndTheDoubleTapSwitch) {
    auto state = ShortcutDefaults::v1();
    EXPECT_EQ(state.bindingsFor(handsFree),
              (std::vector<ShortcutBinding>{B::doubleTap(kCtrlOpt), B::chord(kCtrlOptSpace)}));
    EXPECT_EQ(ShortcutLabels::label(handsFree, state), "⌃⌥ ×2 or ⌃⌥Space");
    EXPECT_EQ(ShortcutLabels::spoken(handsFree, state), "double-tap Control Option or Control Option Space");
    // A second double tap, on another key, to see what the change of hold key does with it.
    state.bindings[handsFree].push_back(B::doubleTap(HoldKey::fn()));
    state.setHoldKey(HoldKey::side(SideKey::rightCommand));
    // Both stored double taps come back as one on the new hold key, and the chord stays as it was.
    EXPECT_EQ(state.bindingsFor(handsFree),
              (std::vector<ShortcutBinding>{B::doubleTap(HoldKey::side(SideKey::rightCommand)),
                                            B::chord(kCtrlOptSpace)}));
    state.doubleTap.enabled = false;
    EXPECT_EQ(state.bindingsFor(handsFree), (std::vector<ShortcutBinding>{B::chord(kCtrlOptSpace)}));
    state.doubleTap.enabled = true;
    state.bindings[handsFree] = {};
    // An empty stored list does not make hands-free count as not set while the double tap is
    // enabled.
    EXPECT_FALSE(state.isNotSet(handsFree));
}

TEST(ShortcutState, SetChord) {
    auto state = ShortcutDefaults::v1();
    state.forced = {lookTalk, summon, stopTalking};
    // Clearing lookTalk switches it off but keeps its default binding, so there is still a hold
    // key to return to. Clearing summon below leaves it without a shortcut or a label.
    state.setChord(std::nullopt, lookTalk);
    EXPECT_TRUE(state.off.contains(lookTalk));
    EXPECT_EQ(state.bindings.at(lookTalk), ShortcutDefaults::bindingsFor(lookTalk));
    state.setChord(std::nullopt, summon);
    EXPECT_TRUE(state.isNotSet(summon));
    EXPECT_FALSE(ShortcutLabels::label(summon, state));
    // Each change of a chord drops the forced mark of its own action and leaves the others alone.
    EXPECT_EQ(state.forced, std::set<ShortcutAction>{stopTalking});

    // Plain Escape is stored as a watched key and not as a chord, so it has to be asked for
    // through shownChordFor.
    EXPECT_FALSE(state.chordFor(stopTalking));
    EXPECT_EQ(state.shownChordFor(stopTalking), KeyChord::escape);
    state.setChord(KeyChord{53, ChordModifiers::control}, stopTalking);
    EXPECT_EQ(state.bindings.at(stopTalking),
              std::vector<ShortcutBinding>{B::chord(KeyChord{53, ChordModifiers::control})});
    // The form follows the chord: Escape with Control was stored as a chord, and plain Escape
    // becomes a watched key again.
    state.setChord(KeyChord::escape, stopTalking);
    EXPECT_EQ(state.bindings.at(stopTalking), std::vector<ShortcutBinding>{B::watched(KeyChord::escape)});
    EXPECT_TRUE(state.forced.empty());

    state.setChord(kCtrlOptSpace, lookTalk);
    // On lookTalk a chord is stored as a hold on that chord, and chordFor still finds it there.
    EXPECT_EQ(state.holdKey(), HoldKey::chord(kCtrlOptSpace));
    EXPECT_EQ(state.chordFor(lookTalk), kCtrlOptSpace);
    EXPECT_TRUE(state.off.contains(lookTalk)); // setChord never switches on
}

TEST(ShortcutState, SetHoldKeyKeepsAForcedChordHold) {
    auto state = ShortcutDefaults::v1();
    state.forced = {lookTalk};
    // A forced mark belongs to a chord, so it survives a move to a chord hold and goes when the
    // hold becomes fn.
    state.setHoldKey(HoldKey::chord(kCtrlOptSpace));
    EXPECT_TRUE(state.forced.contains(lookTalk));
    state.setHoldKey(HoldKey::fn());
    EXPECT_FALSE(state.forced.contains(lookTalk));
    EXPECT_EQ(state.bindings.at(lookTalk), std::vector<ShortcutBinding>{B::hold(HoldKey::fn())});
    // With no bindings at all, the hold key falls back to Control and Option.
    EXPECT_EQ(ShortcutState::make({}, {}).holdKey(), kCtrlOpt);
}

TEST(ShortcutLabels, CheatSheetSlashShowsAsQuestionMark) {
    auto state = ShortcutDefaults::v1();
    EXPECT_EQ(ShortcutLabels::label(cheatSheet, state), "⌃⌥?");
    EXPECT_EQ(ShortcutLabels::spoken(cheatSheet, state), "Control Option question mark");
    const auto cmdShiftSlash = B::chord(KeyChord{44, ChordModifiers::command | ChordModifiers::shift});
    // The question mark already implies Shift, so Shift is left out for the cheat sheet. Other
    // actions, or no action, show both Shift and the slash.
    EXPECT_EQ(ShortcutLabels::symbols(cmdShiftSlash, cheatSheet), "⌘?");
    EXPECT_EQ(ShortcutLabels::words(cmdShiftSlash, cheatSheet), "Command question mark");
    EXPECT_EQ(ShortcutLabels::symbols(cmdShiftSlash, summon), "⇧⌘/");
    EXPECT_EQ(ShortcutLabels::symbols(cmdShiftSlash, std::nullopt), "⇧⌘/");
    EXPECT_EQ(ShortcutLabels::label(stopTalking, state), "esc");
    // An action that is switched off gives no hint, though its label can still be read.
    EXPECT_FALSE(ShortcutLabels::hint(pasteShelf, state));
    EXPECT_EQ(ShortcutLabels::label(pasteShelf, state), "⌃⌥V");
    // The id is built from the action and the text, so the same notice gets the same id each time.
    EXPECT_EQ(ShortcutNotice::make(muteMe, "t").id, "muteMe:t");
}

} // namespace
} // namespace tandro::device
