#pragma once

#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/shortcut_clash.hpp"
#include "device/shortcuts/shortcut_state.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::device {

/// Finds what else answers to a chord, and words the notes of the lists of shortcuts.
namespace ShortcutConflicts {

/// The chords that count as the same key for an action (⌘/ also covers ⇧⌘/ for the cheat sheet).
std::vector<KeyChord> aliases(const KeyChord& chord, ShortcutAction action);
std::vector<KeyChord> liveChords(ShortcutAction action, const ShortcutState& state);
/// Strongest first; empty means the chord is free.
std::vector<ShortcutClash> check(const KeyChord& chord, ShortcutAction action, const ShortcutState& state,
                                 const ConflictSnapshot& snapshot);
/// The strongest clash of each action that is on and has a chord.
std::map<ShortcutAction, ShortcutClash> rowClashes(const ShortcutState& state,
                                                   const ConflictSnapshot& snapshot);

struct LaunchClash {
    ShortcutAction action;
    ShortcutClash clash;
    bool operator==(const LaunchClash&) const = default;
};
/// Stored shortcuts that clash with something outside and were neither forced nor announced.
std::vector<LaunchClash> newLaunchClashes(const ShortcutState& state, const ConflictSnapshot& snapshot);
std::string launchNotice(ShortcutAction action, const ShortcutClash& clash);

struct HoldNote {
    enum class Case {
        fnAlsoUsed,
        leftStillWorks,
        fnUnknown,
        fnDoubleTapBlocked,
        noSides,
        noRightControl,
        pausedWithVoiceOver,
        heldCombo,
    };
    Case case_;
    std::optional<FnUsage> usage;
    std::optional<SideKey> side;

    std::string message() const;
    bool operator==(const HoldNote&) const = default;
};
std::vector<HoldNote> holdNotes(const HoldKey& key, const ConflictSnapshot& snapshot);
bool holdChoiceAvailable(const HoldKey& key, const ConflictSnapshot& snapshot);
std::string checkedSummary(const ConflictSnapshot& snapshot);

} // namespace ShortcutConflicts

/// Applies the person's answer to a clash; every operation returns a new state.
namespace ShortcutEdits {
ShortcutState swap(ShortcutState state, ShortcutAction action, const KeyChord& chord, ShortcutAction other);
ShortcutState useHere(ShortcutState state, ShortcutAction action, const KeyChord& chord,
                      ShortcutAction other);
ShortcutState force(ShortcutState state, ShortcutAction action, const KeyChord& chord);
/// None when the choice changes nothing or does not fit the clash.
std::optional<ShortcutState> resolve(ClashChoice choice, const ShortcutState& state, ShortcutAction action,
                                     const KeyChord& chord, const ShortcutClash& clash, bool turningOn);
} // namespace ShortcutEdits

} // namespace tandro::device
