/*
 * Checks how a wanted chord is tested against the app's own shortcuts and a ConflictSnapshot of
 * everything else, and how a clash is worded, stored and resolved. check() lists all clashes for
 * one chord; rowClashes() and newLaunchClashes() narrow that to one per action, for the settings
 * rows and for notices at launch. ShortcutEdits then turns a chosen answer into a new state,
 * leaving its input alone. Tests start from ShortcutDefaults::v1() and change a copy, so none
 * depends on another.
 */
#include "device/shortcuts/shortcut_conflicts.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using enum ShortcutAction;
using Clash = ShortcutClash;

constexpr auto kCtrl = ChordModifiers::control;
constexpr auto kOpt = ChordModifiers::option;
constexpr auto kShift = ChordModifiers::shift;
constexpr auto kCmd = ChordModifiers::command;

const KeyChord kOptSpace{49, kOpt};
const KeyChord kCtrlOptEsc{53, ChordModifiers::controlOption};

// Makes every outside source claim Option Space, so that one check() call yields each kind of
// clash. It also holds entries that must not show up: Mail's “Send” is listed twice, and system
// hotkey 64 is marked as disabled.
ConflictSnapshot busySnapshot() {
    ConflictSnapshot s;
    s.menus = {{"Notes", std::nullopt, "New Note", kOptSpace}};
    s.registrationFailures = {kOptSpace};
    s.apps = {{"com.raycast.macos", "Raycast", {{kOptSpace, "Raycast"}}, true, true},
              {"x", "Alfred", {{kOptSpace, std::nullopt}}, false, false}};
    s.userKeyEquivalents = {{std::string("Mail"), "Send", kOptSpace},
                            {std::nullopt, "Zoom", kOptSpace},
                            {std::string("Mail"), "Send", kOptSpace}};
    s.systemHotkeys = {{std::nullopt, kOptSpace, true}, {64, kOptSpace, false}, {65, kOptSpace, true}};
    return s;
}

TEST(ShortcutConflicts, CheckOrderDeduplicationAndStableSort) {
    auto state = ShortcutDefaults::v1();
    state.setChord(kOptSpace, shelf);
    // handsFree holds neither of the clashing keys, so both owners, summon and shelf, are
    // reported.
    const auto clashes = ShortcutConflicts::check(kOptSpace, handsFree, state, busySnapshot());
    // The app's own actions come first, then macOS, app shortcuts, other apps, menus and failed
    // registrations, although the snapshot is filled in another order. Within a kind the snapshot
    // order stays: Raycast before Alfred. A system hotkey without an id gives an empty name, and
    // id 65 is looked up as the Finder search window.
    const std::vector<Clash> expected{
        {Clash::Own{summon, false}, kOptSpace},
        {Clash::Own{shelf, false}, kOptSpace},
        {Clash::SystemShortcut{""}, kOptSpace},
        {Clash::SystemShortcut{"Show Finder search window"}, kOptSpace},
        {Clash::AppShortcut{std::string("Mail"), "Send"}, kOptSpace},
        {Clash::AppShortcut{std::nullopt, "Zoom"}, kOptSpace},
        {Clash::OtherApp{"Raycast", true, "Raycast"}, kOptSpace},
        {Clash::OtherApp{"Alfred", false, std::nullopt}, kOptSpace},
        {Clash::Menu{"Notes", "New Note"}, kOptSpace},
        {Clash::RegistrationFailed{}, kOptSpace},
    };
    EXPECT_EQ(clashes, expected);
    // summon already has Option Space by default, and an action does not clash with itself.
    EXPECT_TRUE(ShortcutConflicts::check(kOptSpace, summon, ShortcutDefaults::v1(), {}).empty());
}

TEST(ShortcutConflicts, OffActionsAndWatchedKeysDoNotClash) {
    auto state = ShortcutDefaults::v1();
    EXPECT_TRUE(
        ShortcutConflicts::check(KeyChord::controlOption(9), summon, state, {}).empty()); // pasteShelf is off
    // Escape is bound to stopTalking as a watched key, not a registered chord, so using it
    // elsewhere is no clash.
    EXPECT_TRUE(ShortcutConflicts::check(KeyChord::escape, summon, state, {}).empty());
    // Switching summon off frees its chord for others even though the binding itself stays in the
    // state.
    state.off.insert(summon);
    EXPECT_TRUE(ShortcutConflicts::check(kOptSpace, shelf, state, {}).empty());
}

TEST(ShortcutConflicts, CheatSheetSlashCoversShiftSlash) {
    auto state = ShortcutDefaults::v1();
    const KeyChord cmdSlash{44, kCmd};
    const KeyChord cmdShiftSlash{44, kCmd | kShift};
    state.setChord(cmdSlash, cheatSheet);
    // For the cheat sheet, Command-Slash also stands for Command-Shift-Slash. The widening goes
    // one way and applies to that action alone: the shifted chord is not widened, and neither is
    // summon's.
    EXPECT_EQ(ShortcutConflicts::aliases(cmdSlash, cheatSheet),
              (std::vector<KeyChord>{cmdSlash, cmdShiftSlash}));
    EXPECT_EQ(ShortcutConflicts::aliases(cmdShiftSlash, cheatSheet), std::vector<KeyChord>{cmdShiftSlash});
    EXPECT_EQ(ShortcutConflicts::aliases(cmdSlash, summon), std::vector<KeyChord>{cmdSlash});
    // Aliases of the existing owner count too, so asking for the shifted chord finds the cheat
    // sheet, which is bound to the plain one.
    EXPECT_EQ(ShortcutConflicts::check(cmdShiftSlash, summon, state, {}),
              std::vector<Clash>{(Clash{Clash::Own{cheatSheet, false}, cmdShiftSlash})});
    ConflictSnapshot snapshot;
    snapshot.systemHotkeys = {{98, cmdShiftSlash, true}};
    // The hotkey matches through the alias, but the clash carries the chord that was asked about,
    // Command-Slash, so that texts show the key the user picked.
    EXPECT_EQ(ShortcutConflicts::check(cmdSlash, cheatSheet, state, snapshot),
              std::vector<Clash>{(Clash{Clash::SystemShortcut{"Show Help menu"}, cmdSlash})});
}

TEST(ShortcutConflicts, HandsStopIsEssentialWhileHandsAreAllowed) {
    const auto& state = ShortcutDefaults::v1();
    ConflictSnapshot snapshot;
    // A fresh snapshot has handsAllowed set, which makes the hands stop key essential. at(0)
    // throws on an empty result, so a missing clash fails the test instead of reading past the
    // end.
    const auto essential = ShortcutConflicts::check(kCtrlOptEsc, summon, state, snapshot).at(0);
    EXPECT_TRUE(essential.isEssential());
    // The argument true would normally add a swap, but an essential clash leaves nothing except
    // picking another key.
    EXPECT_EQ(essential.choices(true), std::vector<ClashChoice>{ClashChoice::pickAnother});
    EXPECT_EQ(essential.body(summon, kOptSpace), "That key has to stay. Pick another.");
    EXPECT_EQ(essential.title(), "⌃⌥Esc stops a background task");
    // Once hands are not allowed, the same key is an ordinary own clash and can be taken over. It
    // still ranks as hard.
    snapshot.handsAllowed = false;
    const auto ordinary = ShortcutConflicts::check(kCtrlOptEsc, summon, state, snapshot).at(0);
    EXPECT_FALSE(ordinary.isEssential());
    EXPECT_EQ(ordinary.ownAction(), handsStop);
    EXPECT_EQ(ordinary.strength(), ClashStrength::hard);
}

TEST(ShortcutConflicts, RowClashes) {
    auto state = ShortcutDefaults::v1();
    const auto rows = ShortcutConflicts::rowClashes(state, busySnapshot());
    ASSERT_EQ(rows.size(), 1u);
    // A row shows one clash, the first in check() order. With no own clash for summon, that is the
    // enabled system hotkey without an id.
    EXPECT_EQ(rows.at(summon), (Clash{Clash::SystemShortcut{""}, kOptSpace}));
    state.setChord(kOptSpace, shelf);
    state.setChord(kOptSpace, pasteShelf); // off, so it has no row
    // Now summon and shelf share a chord, so each row names the other action, and this own clash
    // hides the macOS one.
    const auto both = ShortcutConflicts::rowClashes(state, busySnapshot());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.at(summon).ownAction(), shelf);
    EXPECT_EQ(both.at(shelf).ownAction(), summon);
}

TEST(ShortcutClash, Texts) {
    const KeyChord c = kOptSpace;
    struct Case {
        Clash clash;
        const char* title;
        const char* rowLine;
    };
    // Optional parts change the wording. An empty macOS name drops the quoted part, a missing app
    // name means every app, and “by default” appears only when the OtherApp flag is true.
    const Case cases[] = {
        {{Clash::Own{shelf, false}, c}, "⌥Space is already Screenshot shelf", "Same key as Screenshot shelf"},
        {{Clash::SystemShortcut{"Show Spotlight search"}, c},
         "⌥Space is macOS’s “Show Spotlight search”",
         "Clashes with macOS: Show Spotlight search"},
        {{Clash::SystemShortcut{""}, c}, "⌥Space is a macOS shortcut", "Clashes with a macOS shortcut"},
        {{Clash::AppShortcut{std::string("Mail"), "Send"}, c},
         "You set ⌥Space for “Send” in Mail",
         "You use this for “Send” in Mail"},
        {{Clash::AppShortcut{std::nullopt, "Send"}, c},
         "You set ⌥Space for “Send” in every app",
         "You use this for “Send”"},
        {{Clash::OtherApp{"Raycast", true, "Raycast"}, c},
         "Raycast uses ⌥Space by default (Raycast)",
         "May clash with Raycast (by default)"},
        {{Clash::OtherApp{"Alfred", false, std::nullopt}, c}, "Alfred uses ⌥Space", "May clash with Alfred"},
        {{Clash::Menu{"Notes", "New Note"}, c},
         "In Notes, ⌥Space is “New Note”",
         "Notes uses this for “New Note”"},
        {{Clash::RegistrationFailed{}, c}, "Another app already has ⌥Space", "May clash with another app"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.clash.title(), k.title);
        EXPECT_EQ(k.clash.rowLine(), k.rowLine);
    }
    const Clash own{Clash::Own{shelf, false}, c};
    EXPECT_EQ(own.body(summon, std::nullopt), "Take ⌥Space here and leave Screenshot shelf without a key.");
    // The second argument is the action's old key. When there is one, the text offers a swap first
    // and names the key the other action would get.
    EXPECT_EQ(own.body(summon, KeyChord{40, kCtrl}), "Swap: Screenshot shelf gets ⌃K, Ask tandro’s old key. "
                                                     "Or take ⌥Space here and leave Screenshot shelf "
                                                     "without a key.");
    // The flag says whether a swap can be offered. The order of the choices is part of the result,
    // and the default is not the first one: swap when offered, otherwise useHere.
    EXPECT_EQ(own.choices(true),
              (std::vector<ClashChoice>{ClashChoice::pickAnother, ClashChoice::useHere, ClashChoice::swap}));
    EXPECT_EQ(own.defaultChoice(true), ClashChoice::swap);
    EXPECT_EQ(own.defaultChoice(false), ClashChoice::useHere);
    const Clash mac{Clash::SystemShortcut{"x"}, c};
    // For a macOS clash there is no other action to take the key from, so neither swap nor useHere
    // is offered.
    EXPECT_EQ(mac.choices(false),
              (std::vector<ClashChoice>{ClashChoice::useAnyway, ClashChoice::openKeyboardShortcuts,
                                        ClashChoice::pickAnother}));
    EXPECT_EQ((Clash{Clash::AppShortcut{std::nullopt, "Send"}, c}.body(summon, std::nullopt)),
              "tandro would take it first, so that menu item would stop working.");
    EXPECT_EQ((Clash{Clash::Menu{"Notes", "New"}, c}.body(summon, std::nullopt)),
              "tandro would take it while you’re in Notes.");
    EXPECT_EQ(title(ClashChoice::useHere), "Use here instead");
}

TEST(ShortcutClash, KeyIsCanonicalAndReadsBack) {
    // Chosen to trip a careless parser: quotes, brackets and dashes inside names, a negative key
    // code whose minus sign looks like the separator, and pairs that differ only in a missing
    // versus an empty string.
    const Clash clashes[] = {
        {Clash::Own{handsStop, true}, kCtrlOptEsc},
        {Clash::SystemShortcut{"Quote \" and \\ and ] and -"}, KeyChord{-5, kCmd}},
        {Clash::AppShortcut{std::nullopt, "Send"}, kOptSpace},
        {Clash::AppShortcut{std::string(""), "Send"}, kOptSpace},
        {Clash::OtherApp{"Raycast", true, std::nullopt}, kOptSpace},
        {Clash::OtherApp{"Raycast", true, std::string("")}, kOptSpace},
        {Clash::Menu{"A-B", "C[D]"}, kOptSpace},
        {Clash::RegistrationFailed{}, KeyChord{49, ChordModifiers{31}}},
    };
    // The key is the key code, the Carbon mask, then the kind with its fields as a JSON array.
    // 6144 is 4096 for Control plus 2048 for Option.
    EXPECT_EQ(clashes[0].key(), R"(53-6144-own["handsStop",true])");
    EXPECT_EQ(clashes[2].key(), R"(49-2048-appShortcut[null,"Send"])");
    for (const auto& a : clashes) {
        EXPECT_EQ(Clash::fromKey(a.key()), a) << a.key();
        for (const auto& b : clashes) {
            // Different clashes must have different keys. Otherwise one that was already notified
            // would silence another.
            if (!(a == b)) {
                EXPECT_NE(a.key(), b.key());
            }
        }
    }
    // The key is stored in the state and read back from its JSON unchanged.
    auto state = ShortcutState::make({}, {});
    // Entries are the action's raw value, a colon and the clash key, the form newLaunchClashes()
    // looks up.
    state.notifiedClashes.insert("summon:" + clashes[1].key());
    EXPECT_EQ(ShortcutState::fromJson(state.json()).notifiedClashes, state.notifiedClashes);
    // Just one spelling of a key is accepted. “+49” and “[ ]” would pass a lenient number or JSON
    // reader but are refused, as are unknown kinds, unknown actions and missing fields.
    for (const char* bad :
         {"", "49-2048-own", "49-2048-own[\"nope\",true]", "x-1-menu[]", "49-2048-menu[\"a\"]",
          "+49-2048-registrationFailed[]", "49-2048-registrationFailed[ ]", "49-2048-other[]"}) {
        EXPECT_FALSE(Clash::fromKey(bad)) << bad;
    }
}

TEST(ShortcutEdits, Resolve) {
    auto state = ShortcutDefaults::v1();
    const KeyChord ctrlOptS = KeyChord::controlOption(1);
    const Clash own{Clash::Own{shelf, false}, ctrlOptS};
    const Clash mac{Clash::SystemShortcut{"x"}, ctrlOptS};

    // summon takes Control-Option-S from shelf, and shelf receives summon's old Option Space. An
    // empty result means that the choice does not apply to this clash or changes nothing in the
    // state.
    const auto swapped = ShortcutEdits::resolve(ClashChoice::swap, state, summon, ctrlOptS, own, false);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->chordFor(summon), ctrlOptS);
    EXPECT_EQ(swapped->chordFor(shelf), kOptSpace);
    EXPECT_EQ(state, ShortcutDefaults::v1()); // the input is unchanged
    // With the last argument true, a swap is refused, while useHere below still works.
    EXPECT_FALSE(ShortcutEdits::resolve(ClashChoice::swap, state, summon, ctrlOptS, own, true));
    // useAnyway does not apply to an own clash, and useHere needs one that is not essential.
    EXPECT_FALSE(ShortcutEdits::resolve(ClashChoice::useAnyway, state, summon, ctrlOptS, own, false));
    EXPECT_FALSE(ShortcutEdits::resolve(ClashChoice::useHere, state, summon, ctrlOptS, mac, false));
    EXPECT_FALSE(ShortcutEdits::resolve(ClashChoice::pickAnother, state, summon, ctrlOptS, mac, false));
    EXPECT_FALSE(
        ShortcutEdits::resolve(ClashChoice::openKeyboardShortcuts, state, summon, ctrlOptS, mac, false));
    EXPECT_FALSE(ShortcutEdits::resolve(ClashChoice::useHere, state, summon, ctrlOptS,
                                        Clash{Clash::Own{handsStop, true}, ctrlOptS}, false));

    state.off.insert(summon);
    // Taking the key here also switches the action back on and leaves shelf without a key.
    const auto here = ShortcutEdits::resolve(ClashChoice::useHere, state, summon, ctrlOptS, own, true);
    ASSERT_TRUE(here);
    EXPECT_FALSE(here->off.contains(summon));
    EXPECT_TRUE(here->isNotSet(shelf));
    // Using a key anyway records summon as forced but, unlike useHere, does not switch it on.
    // summon is still off in the state because resolve() did not change it.
    const auto forced = ShortcutEdits::resolve(ClashChoice::useAnyway, state, summon, ctrlOptS, mac, false);
    ASSERT_TRUE(forced);
    EXPECT_TRUE(forced->forced.contains(summon));
    EXPECT_TRUE(forced->off.contains(summon));

    // Swapping from an action without a key leaves the other without one; Look & talk is switched off
    // instead.
    auto bare = ShortcutDefaults::v1();
    bare.setChord(std::nullopt, summon);
    const auto toLook = ShortcutEdits::swap(bare, summon, ctrlOptS, lookTalk);
    // Look & talk keeps its hold key here, so switching it on again brings back the old setting.
    EXPECT_TRUE(toLook.off.contains(lookTalk));
    EXPECT_EQ(toLook.holdKey(), ShortcutDefaults::holdKey());
    const auto toShelf = ShortcutEdits::swap(bare, summon, ctrlOptS, shelf);
    EXPECT_TRUE(toShelf.isNotSet(shelf));
}

TEST(ShortcutConflicts, LaunchClashesAndNotices) {
    auto state = ShortcutDefaults::v1();
    ConflictSnapshot snapshot;
    snapshot.systemHotkeys = {{std::nullopt, KeyChord::controlOption(44), true}};
    snapshot.apps = {{"a", "Rectangle", {{KeyChord::controlOption(1), "x"}}, true, false}};
    snapshot.menus = {{"Notes", std::nullopt, "N", KeyChord::controlOption(21)}};
    // summon and shelf now share Control-Option-S. Their first clash is with each other, which is
    // not news from outside, so Rectangle's claim on the same key is not reported for either.
    state.setChord(KeyChord::controlOption(1), summon); // also clashes with shelf: the own clash wins
    const auto found = ShortcutConflicts::newLaunchClashes(state, snapshot);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].action, captureNote);
    EXPECT_EQ(found[1].action, cheatSheet);
    // A macOS clash is stated as a fact, while one from a menu or another app is worded as a
    // possibility.
    EXPECT_EQ(ShortcutConflicts::launchNotice(found[1].action, found[1].clash),
              "⌃⌥/ is now a macOS shortcut.");
    EXPECT_EQ(ShortcutConflicts::launchNotice(found[0].action, found[0].clash),
              "⌃⌥4 may now clash with Notes.");
    EXPECT_EQ(ShortcutConflicts::launchNotice(summon, Clash{Clash::RegistrationFailed{}, kOptSpace}),
              "⌥Space (Ask tandro) may now clash with another app.");
    // Either a forced action or an already notified clash is enough to keep a notice from coming
    // up at later launches.
    state.forced.insert(captureNote);
    state.notifiedClashes.insert("cheatSheet:" + found[1].clash.key());
    EXPECT_TRUE(ShortcutConflicts::newLaunchClashes(state, snapshot).empty());
}

TEST(ShortcutConflicts, HoldNotes) {
    using C = ShortcutConflicts::HoldNote::Case;
    ConflictSnapshot s;
    // The lambda captures the snapshot by reference, so each call sees the changes made to s just
    // before it.
    const auto cases = [&](const HoldKey& key) {
        std::vector<C> out;
        for (const auto& note : ShortcutConflicts::holdNotes(key, s))
            out.push_back(note.case_);
        return out;
    };
    // Control and Option together are also VoiceOver's usual modifier, hence the note for 3 and
    // none for 10.
    EXPECT_EQ(cases(HoldKey::modifiers(HeldModifiers{3})), std::vector<C>{C::pausedWithVoiceOver});
    EXPECT_TRUE(cases(HoldKey::modifiers(HeldModifiers{10})).empty());
    EXPECT_EQ(cases(HoldKey::chord(kOptSpace)), std::vector<C>{C::heldCombo});
    s.keyboardTellsSides = false;
    // When the keyboard can't tell sides, right Control is not available at all, while right
    // Option just gets a different note.
    EXPECT_EQ(cases(HoldKey::side(SideKey::rightControl)), std::vector<C>{C::noRightControl});
    EXPECT_FALSE(ShortcutConflicts::holdChoiceAvailable(HoldKey::side(SideKey::rightControl), s));
    EXPECT_EQ(cases(HoldKey::side(SideKey::rightOption)), std::vector<C>{C::noSides});
    s.keyboardTellsSides = true;
    const auto left = ShortcutConflicts::holdNotes(HoldKey::side(SideKey::rightOption), s);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].message(), "Left ⌥ still works as usual.");
    s.fnDictationDoublePress = true;
    // fnUsage is still unset, which counts as unknown. The dictation double press adds its own
    // note, so both appear, in this order.
    EXPECT_EQ(cases(HoldKey::fn()), (std::vector<C>{C::fnUnknown, C::fnDoubleTapBlocked}));
    s.fnDictationDoublePress = false;
    s.fnUsage = FnUsage::doNothing;
    EXPECT_TRUE(cases(HoldKey::fn()).empty());
    s.fnUsage = FnUsage::emoji;
    EXPECT_EQ(ShortcutConflicts::holdNotes(HoldKey::fn(), s).at(0).message(),
              "Your Mac also uses 🌐 to show emoji.");
    // A competing use of the Fn key gives a note but does not take the choice away.
    EXPECT_TRUE(ShortcutConflicts::holdChoiceAvailable(HoldKey::fn(), s));
}

TEST(ShortcutConflicts, CheckedSummary) {
    ConflictSnapshot s;
    EXPECT_EQ(ShortcutConflicts::checkedSummary(s), "Checked against macOS and your App Shortcuts.");
    s.apps = {{"r", "Rectangle", {}, true, false}};
    s.runningAppsScanned = 1;
    // Parts with nothing to count are left out, and 1 takes the singular “app”.
    EXPECT_EQ(ShortcutConflicts::checkedSummary(s),
              "Checked against macOS, your App Shortcuts, 1 app you have (Rectangle) and 1 running app.");
    // The last flag marks an app whose own keys can't be read, which adds the closing sentence
    // about it.
    s.apps.push_back({"c", "Raycast", {}, true, true});
    s.runningAppsScanned = 3;
    EXPECT_EQ(
        ShortcutConflicts::checkedSummary(s),
        "Checked against macOS, your App Shortcuts, 2 apps you have (Rectangle, Raycast) and 3 running apps. "
        "Raycast’s own keys can’t be read.");
}

} // namespace
} // namespace tandro::device
