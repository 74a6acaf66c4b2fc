/*
 * Collects everything that answers to a chord into one sorted list of clashes, and words the
 * notices and hold-key notes that go with it. All input comes from the ShortcutState and
 * ConflictSnapshot passed in, and nothing is kept between calls. `check` is the core: `rowClashes`
 * runs it for the actions that are on and keeps the first result, `newLaunchClashes` filters
 * those, and `launchNotice` words one. The edit functions take the state by value, and `resolve`
 * picks the one that fits the person's answer.
 */
#include "device/shortcuts/shortcut_conflicts.hpp"

#include <algorithm>

namespace tandro::device {

namespace ShortcutConflicts {

namespace {

// An empty list shares nothing, so an action without live chords matches no candidate.
bool shares(const std::vector<KeyChord>& a, const std::vector<KeyChord>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const KeyChord& c) { return std::find(b.begin(), b.end(), c) != b.end(); });
}

bool isCandidate(const std::vector<KeyChord>& candidates, const KeyChord& chord) {
    return std::find(candidates.begin(), candidates.end(), chord) != candidates.end();
}

} // namespace

// The widening goes one way. With the cheat sheet on ⌘/ the result is {⌘/, ⇧⌘/}, but on ⇧⌘/ it is
// that chord alone, which leaves ⌘/ free for another action.
std::vector<KeyChord> aliases(const KeyChord& chord, ShortcutAction action) {
    if (action == ShortcutAction::cheatSheet && chord.keyCode == KeyCode::slash &&
        !chord.modifiers.contains(ChordModifiers::shift)) {
        return {chord, KeyChord{chord.keyCode, chord.modifiers | ChordModifiers::shift}};
    }
    return {chord};
}

// An off action may still have a chord in the state. Returning nothing for it here is what frees
// that chord for others.
std::vector<KeyChord> liveChords(ShortcutAction action, const ShortcutState& state) {
    if (state.off.contains(action)) {
        return {};
    }
    const auto chord = state.chordFor(action);
    if (!chord) {
        return {};
    }
    return aliases(*chord, action);
}

std::vector<ShortcutClash> check(const KeyChord& chord, ShortcutAction action, const ShortcutState& state,
                                 const ConflictSnapshot& snapshot) {
    const auto candidates = aliases(chord, action);
    std::vector<ShortcutClash> found;
    // Equality covers the kind, its values and the chord. If an app lists both ⌘/ and ⇧⌘/ with the
    // same meaning, the cheat sheet gets one entry; with two meanings it gets two. The clash
    // records the chord asked about, not the alias that matched.
    const auto add = [&](ShortcutClash::Kind kind) {
        ShortcutClash clash{std::move(kind), chord};
        if (std::find(found.begin(), found.end(), clash) == found.end()) {
            found.push_back(std::move(clash));
        }
    };
    for (const auto other : ShortcutActions::allCases()) {
        // Without this skip an action would clash with its own present chord.
        if (other == action) {
            continue;
        }
        const auto live = liveChords(other, state);
        if (!live.empty() && shares(live, candidates)) {
            // Stopping the hands is essential only while hands are allowed. `resolve` refuses
            // every answer to an essential clash, so its key can't be taken over there.
            add(ShortcutClash::Own{other, other == ShortcutAction::handsStop && snapshot.handsAllowed});
        }
    }
    for (const auto& hotkey : snapshot.systemHotkeys) {
        if (hotkey.enabled && isCandidate(candidates, hotkey.chord)) {
            // An empty name stands for "no name", and both `launchNotice` and `usedBy` test for it
            // to choose their wording.
            add(ShortcutClash::SystemShortcut{hotkey.name().value_or("")});
        }
    }
    for (const auto& equivalent : snapshot.userKeyEquivalents) {
        if (isCandidate(candidates, equivalent.chord)) {
            add(ShortcutClash::AppShortcut{equivalent.app, equivalent.title});
        }
    }
    for (const auto& app : snapshot.apps) {
        for (const auto& key : app.keys) {
            if (isCandidate(candidates, key.chord)) {
                add(ShortcutClash::OtherApp{app.name, app.byDefault, key.meaning});
            }
        }
    }
    for (const auto& item : snapshot.menus) {
        if (isCandidate(candidates, item.chord)) {
            add(ShortcutClash::Menu{item.app, item.title});
        }
    }
    // However many registrations failed, one entry is added, since it carries no details.
    if (std::any_of(snapshot.registrationFailures.begin(), snapshot.registrationFailures.end(),
                    [&](const KeyChord& failed) { return isCandidate(candidates, failed); })) {
        add(ShortcutClash::RegistrationFailed{});
    }
    // Equal strengths fall back to the position of the alternative in `Kind`, so reordering that
    // variant changes which clash comes first, and callers that use only `front()` would then show
    // another one. Full ties, such as two apps, keep the snapshot's order.
    std::stable_sort(found.begin(), found.end(), [](const ShortcutClash& a, const ShortcutClash& b) {
        if (a.strength() != b.strength()) {
            return a.strength() > b.strength();
        }
        return a.kind.index() < b.kind.index();
    });
    return found;
}

std::map<ShortcutAction, ShortcutClash> rowClashes(const ShortcutState& state,
                                                   const ConflictSnapshot& snapshot) {
    std::map<ShortcutAction, ShortcutClash> out;
    for (const auto action : ShortcutActions::allCases()) {
        if (state.off.contains(action)) {
            continue;
        }
        const auto chord = state.chordFor(action);
        if (!chord) {
            continue;
        }
        auto clashes = check(*chord, action, state, snapshot);
        if (!clashes.empty()) {
            out.emplace(action, std::move(clashes.front()));
        }
    }
    return out;
}

std::vector<LaunchClash> newLaunchClashes(const ShortcutState& state, const ConflictSnapshot& snapshot) {
    std::vector<LaunchClash> out;
    for (const auto& [action, clash] : rowClashes(state, snapshot)) {
        if (state.forced.contains(action) || clash.is<ShortcutClash::Own>()) {
            continue;
        }
        // Entries in `notifiedClashes` must have exactly this form: raw action value, colon, clash
        // key. The key holds the chord and the clash's values, so a new chord or a different app
        // counts as a new clash.
        if (state.notifiedClashes.contains(std::string(rawValue(action)) + ":" + clash.key())) {
            continue;
        }
        out.push_back(LaunchClash{action, clash});
    }
    // The map is ordered by enum value; this orders by raw name instead, so the result doesn't
    // depend on how the enum is declared.
    std::sort(out.begin(), out.end(), [](const LaunchClash& a, const LaunchClash& b) {
        return rawValue(a.action) < rawValue(b.action);
    });
    return out;
}

// Kinds without a sentence of their own, such as AppShortcut and RegistrationFailed, reach the
// last line, the only one that names the action.
std::string launchNotice(ShortcutAction action, const ShortcutClash& clash) {
    const std::string c = clash.chord.symbols();
    if (const auto* mac = clash.as<ShortcutClash::SystemShortcut>())
        return mac->name.empty() ? c + " is now a macOS shortcut."
                                 : c + " is now macOS’s “" + mac->name + "”.";
    if (const auto* other = clash.as<ShortcutClash::OtherApp>())
        return c + " may now clash with " + other->name + ".";
    if (const auto* menu = clash.as<ShortcutClash::Menu>())
        return c + " may now clash with " + menu->app + ".";
    return c + " (" + title(action) + ") may now clash with another app.";
}

std::string HoldNote::message() const {
    switch (case_) {
    case Case::fnAlsoUsed:
        return "Your Mac also uses 🌐 to " + words(usage.value_or(FnUsage::doNothing)) + ".";
    case Case::leftStillWorks: {
        std::string symbol = symbols(side.value_or(SideKey::rightCommand));
        // Cuts six characters without looking at them, so it depends on `symbols` starting with
        // "Right ": "Right ⌘" leaves "⌘".
        symbol.erase(0, std::string_view("Right ").size());
        return "Left " + symbol + " still works as usual.";
    }
    case Case::fnUnknown:
        return "Your Mac may also use 🌐 for something. Check “Press 🌐 key to”.";
    case Case::fnDoubleTapBlocked:
        return "Double-tap is off: macOS starts dictation when 🌐 is pressed twice.";
    case Case::noSides:
        return "This keyboard can’t tell left from right.";
    case Case::noRightControl:
        return "This keyboard has no right ⌃.";
    case Case::pausedWithVoiceOver:
        return "Default. Paused while VoiceOver is on.";
    case Case::heldCombo:
        return "Works without Accessibility. Can’t draw a circle to ask.";
    }
    return {};
}

// The first three kinds of key give at most one note. Whatever remains is treated as the 🌐 key,
// which can give two.
std::vector<HoldNote> holdNotes(const HoldKey& key, const ConflictSnapshot& snapshot) {
    using C = HoldNote::Case;
    if (const auto* m = key.asModifiers()) {
        if (m->rawValue == 3)
            return {HoldNote{C::pausedWithVoiceOver, {}, {}}};
        return {};
    }
    if (const auto* s = key.asSide()) {
        // Tested before `keyboardTellsSides`, so a missing right Control gets its own note.
        // `holdChoiceAvailable` uses the same condition; keep the two in step.
        if (*s == SideKey::rightControl && !snapshot.rightControlSeen)
            return {HoldNote{C::noRightControl, {}, {}}};
        if (!snapshot.keyboardTellsSides)
            return {HoldNote{C::noSides, {}, {}}};
        return {HoldNote{C::leftStillWorks, {}, *s}};
    }
    if (key.asChord()) {
        return {HoldNote{C::heldCombo, {}, {}}};
    }
    std::vector<HoldNote> out;
    // An absent usage means unknown and is noted, while a known `doNothing` adds no note.
    if (!snapshot.fnUsage) {
        out.push_back(HoldNote{C::fnUnknown, {}, {}});
    } else if (*snapshot.fnUsage != FnUsage::doNothing) {
        out.push_back(HoldNote{C::fnAlsoUsed, snapshot.fnUsage, {}});
    }
    if (snapshot.fnDictationDoublePress) {
        out.push_back(HoldNote{C::fnDoubleTapBlocked, {}, {}});
    }
    return out;
}

// Only a right Control not yet seen rules a choice out. A keyboard that can't tell sides gets a
// note but keeps the choice.
bool holdChoiceAvailable(const HoldKey& key, const ConflictSnapshot& snapshot) {
    const auto* side = key.asSide();
    return !(side && *side == SideKey::rightControl && !snapshot.rightControlSeen);
}

std::string checkedSummary(const ConflictSnapshot& snapshot) {
    std::vector<std::string> parts{"macOS", "your App Shortcuts"};
    if (!snapshot.apps.empty()) {
        std::string names;
        for (const auto& app : snapshot.apps) {
            names += (names.empty() ? "" : ", ") + app.name;
        }
        const auto n = snapshot.apps.size();
        parts.push_back(std::to_string(n) + " app" + (n == 1 ? "" : "s") + " you have (" + names + ")");
    }
    if (snapshot.runningAppsScanned >= 1) {
        const auto n = snapshot.runningAppsScanned;
        parts.push_back(std::to_string(n) + " running app" + (n == 1 ? "" : "s"));
    }
    // The two fixed parts mean there is always something on both sides of "and". One app Foo and
    // two running apps give "macOS, your App Shortcuts, 1 app you have (Foo) and 2 running apps".
    std::string joined;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        joined += (i == 0 ? "" : ", ") + parts[i];
    }
    joined += " and " + parts.back();
    std::string out = "Checked against " + joined + ".";
    for (const auto& app : snapshot.apps) {
        if (app.unreadable) {
            out += " " + app.name + "’s own keys can’t be read.";
        }
    }
    return out;
}

} // namespace ShortcutConflicts

namespace ShortcutEdits {

ShortcutState swap(ShortcutState state, ShortcutAction action, const KeyChord& chord, ShortcutAction other) {
    // Must be read before `setChord` replaces it. With `action` on ⌘1 and `other` on ⌘2, asking
    // for ⌘2 hands ⌘1 to `other`. Without an old chord this does the same as `useHere`.
    const auto old = state.chordFor(action);
    state.setChord(chord, action);
    state.setChord(old, other);
    return state;
}

ShortcutState useHere(ShortcutState state, ShortcutAction action, const KeyChord& chord,
                      ShortcutAction other) {
    state.setChord(chord, action);
    state.setChord(std::nullopt, other);
    return state;
}

ShortcutState force(ShortcutState state, ShortcutAction action, const KeyChord& chord) {
    state.setChord(chord, action);
    // The mark makes `newLaunchClashes` pass over the action; `rowClashes` still reports the
    // clash.
    state.forced.insert(action);
    return state;
}

std::optional<ShortcutState> resolve(ClashChoice choice, const ShortcutState& state, ShortcutAction action,
                                     const KeyChord& chord, const ShortcutClash& clash, bool turningOn) {
    const auto* own = clash.as<ShortcutClash::Own>();
    // Swapping or taking over needs a clash with another of our own actions, and "use anyway"
    // needs one from outside.
    const bool ordinaryOwn = own != nullptr && !own->essential;
    std::optional<ShortcutState> out;
    switch (choice) {
    case ClashChoice::swap:
        if (ordinaryOwn && !turningOn)
            out = swap(state, action, chord, own->action);
        break;
    case ClashChoice::useHere:
        if (ordinaryOwn)
            out = useHere(state, action, chord, own->action);
        break;
    case ClashChoice::useAnyway:
        if (own == nullptr)
            out = force(state, action, chord);
        break;
    case ClashChoice::pickAnother:
    case ClashChoice::openKeyboardShortcuts:
        break;
    }
    // Runs only after an edit was accepted, so a refused answer never turns the action on.
    if (out && turningOn) {
        out->off.erase(action);
    }
    return out;
}

} // namespace ShortcutEdits

} // namespace tandro::device
