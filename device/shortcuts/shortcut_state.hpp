#pragma once

#include "device/shortcuts/shortcut_action.hpp"
#include "device/shortcuts/shortcut_binding.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// One stored notice to the person about a shortcut.
struct ShortcutNotice {
    std::string id;
    ShortcutAction action;
    std::string text;

    /// The id is the action's raw value, ":" and the text.
    static ShortcutNotice make(ShortcutAction action, std::string text);
    bool operator==(const ShortcutNotice&) const = default;
};

using ShortcutBindings = std::map<ShortcutAction, std::vector<ShortcutBinding>>;

/// The person's shortcut settings of the device layer as one value; owners edit a copy and store it whole.
struct ShortcutState {
    std::int64_t version = 1;
    /// An action without an entry has no binding; an empty list means the person cleared its key.
    ShortcutBindings bindings;
    std::set<ShortcutAction> off{ShortcutAction::pasteShelf};
    DoubleTap doubleTap;
    LookTalkMode lookTalkMode = LookTalkMode::hold;
    bool voiceOverKeepChords = false;
    /// Actions whose clashing key the person chose to keep.
    std::set<ShortcutAction> forced;
    std::vector<ShortcutNotice> notices;
    /// Clashes already told, each as the action's raw value, ":" and the clash's key.
    std::set<std::string> notifiedClashes;
    bool hintDone = false;

    /// The given bindings and off set, every other field at its factory value.
    static ShortcutState make(ShortcutBindings bindings, std::set<ShortcutAction> off);

    bool isOn(ShortcutAction action) const { return !off.contains(action); }
    void setOn(bool on, ShortcutAction action);
    /// The stored list; for `handsFree` the double tap of the current hold key comes first while it is on.
    std::vector<ShortcutBinding> bindingsFor(ShortcutAction action) const;
    bool isNotSet(ShortcutAction action) const { return bindingsFor(action).empty(); }
    /// The chord of the first `chord` or held-chord binding.
    std::optional<KeyChord> chordFor(ShortcutAction action) const;
    /// As `chordFor`, with `watched` chords counting too.
    std::optional<KeyChord> shownChordFor(ShortcutAction action) const;
    /// Gives an action a chord, or without one takes its key away (Look & talk is switched off instead).
    void setChord(std::optional<KeyChord> chord, ShortcutAction action);
    /// The key of the first `hold` binding of Look & talk; ⌃⌥ without one.
    HoldKey holdKey() const;
    void setHoldKey(const HoldKey& key);

    /// The stored JSON form, every member always written.
    std::string json() const;
    /// Reads member by member, each unreadable member taking its fallback; throws ShortcutFormatError only
    /// when the text is no JSON object.
    static ShortcutState fromJson(std::string_view text);

    bool operator==(const ShortcutState&) const = default;
};

namespace ShortcutDefaults {
const ShortcutState& v1();
const std::set<ShortcutAction>& offByDefault();
HoldKey holdKey();
std::vector<ShortcutBinding> bindingsFor(ShortcutAction action);
std::optional<KeyChord> chordFor(ShortcutAction action);
} // namespace ShortcutDefaults

/// The texts of an action's bindings, shown and spoken. The cheat sheet's / key shows as "?".
namespace ShortcutLabels {
std::string symbols(const ShortcutBinding& binding, std::optional<ShortcutAction> action);
std::string words(const ShortcutBinding& binding, std::optional<ShortcutAction> action);
std::optional<std::string> label(ShortcutAction action, const ShortcutState& state);
/// None while the action is off.
std::optional<std::string> hint(ShortcutAction action, const ShortcutState& state);
std::optional<std::string> spoken(ShortcutAction action, const ShortcutState& state);
} // namespace ShortcutLabels

} // namespace tandro::device
