/*
 * Previews a reset to the default shortcuts and carries it out, both measured against
 * ShortcutDefaults::v1(). plan() compares the state with the defaults part by part, then looks for
 * clashes the defaults themselves would meet. apply() does not take the plan but builds its result
 * anew, so the two must agree on what a reset keeps. Both rely on turnedOff() for the actions the
 * person switched off, and neither alters the state it is given. ShortcutUndo holds the earlier
 * state together with an expiry time.
 */
#include "device/shortcuts/shortcut_reset.hpp"

#include "device/shortcuts/shortcut_conflicts.hpp"
#include "device/shortcuts/shortcut_migration.hpp"

#include <algorithm>

namespace tandro::device {

namespace ShortcutReset {

namespace {

std::vector<ShortcutBinding> storedBindings(const ShortcutState& state, ShortcutAction action) {
    // An action without an entry gives the same result as one with an empty list, so plan() does
    // not report a change between the two.
    const auto it = state.bindings.find(action);
    return it == state.bindings.end() ? std::vector<ShortcutBinding>{} : it->second;
}

std::string keys(ShortcutAction action, const std::vector<ShortcutBinding>& bindings) {
    if (bindings.empty()) {
        return "Not set";
    }
    std::string out;
    for (const auto& binding : bindings) {
        if (!out.empty())
            out += " or ";
        out += ShortcutLabels::symbols(binding, action);
    }
    return out;
}

/// The off-by-default actions by raw value.
std::vector<ShortcutAction> offByDefaultSorted() {
    std::vector<ShortcutAction> list(ShortcutDefaults::offByDefault().begin(),
                                     ShortcutDefaults::offByDefault().end());
    // Sorting by raw value keeps the rows and notes in one order, however the source collection is
    // ordered.
    std::sort(list.begin(), list.end(), [](auto a, auto b) { return rawValue(a) < rawValue(b); });
    return list;
}

// Replaces just the first match and returns the text unchanged when there is none.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    if (const auto at = text.find(from); at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

std::string Plan::title() const {
    // Counts rows rather than actions: two changed keys and a disabled double-tap give "Reset 3
    // shortcuts?".
    const auto n = changes.size();
    return "Reset " + std::to_string(n) + " shortcut" + (n == 1 ? "" : "s") + "?";
}

std::optional<std::string> Plan::turnBackOnLabel() const {
    if (turnedOff.empty()) {
        return std::nullopt;
    }
    // One action drops the number ("the shortcut you turned off"), while three give "the 3
    // shortcuts you turned off".
    const std::string what =
        turnedOff.size() == 1 ? "shortcut" : std::to_string(turnedOff.size()) + " shortcuts";
    return "Also turn back on the " + what + " you turned off";
}

std::vector<ShortcutAction> turnedOff(const ShortcutState& state) {
    std::vector<ShortcutAction> out;
    // Walking the settings order fixes the order of the result; an off action missing from that
    // list is not reported.
    for (const auto action : ShortcutActions::settingsOrder()) {
        if (state.off.contains(action) && !ShortcutDefaults::offByDefault().contains(action)) {
            out.push_back(action);
        }
    }
    return out;
}

Plan plan(const ShortcutState& state, const ConflictSnapshot& snapshot) {
    const auto& d = ShortcutDefaults::v1();
    Plan out;
    if (state.holdKey() != d.holdKey()) {
        out.changes.push_back(
            {"Hold key", "hold " + state.holdKey().symbols(), "hold " + d.holdKey().symbols()});
    }
    for (const auto action : ShortcutActions::settingsOrder()) {
        // Look & talk is covered by the hold key row above, so it gets no second row.
        if (action == ShortcutAction::lookTalk)
            continue;
        const auto mine = storedBindings(state, action);
        const auto factory = storedBindings(d, action);
        if (mine != factory) {
            out.changes.push_back({title(action), keys(action, mine), keys(action, factory)});
        }
    }
    const auto offSorted = offByDefaultSorted();
    for (const auto action : offSorted) {
        // For these actions the default is off, so a missing entry in `off` is the change. Actions
        // switched off against the default go to `turnedOff` instead, because the person chooses
        // whether they come back.
        if (!state.off.contains(action)) {
            out.changes.push_back({title(action), "On", "Off"});
        }
    }
    if (!state.doubleTap.enabled) {
        out.changes.push_back({"Double-tap", "Off", "On"});
    }
    // Speed is optional, and comparing an empty optional with a value is false, so the dereference
    // below has a value. An unset speed gives no row.
    if (state.doubleTap.speed == DoubleTapSpeed::faster || state.doubleTap.speed == DoubleTapSpeed::slower) {
        out.changes.push_back({"Double-tap speed", device::title(*state.doubleTap.speed), "Default"});
    }
    if (state.lookTalkMode != d.lookTalkMode) {
        // Both texts are fixed, so they fit only while the default mode is Hold and there is one
        // alternative to it.
        out.changes.push_back({"How Look & talk starts", "Press to start", "Hold"});
    }
    if (state.voiceOverKeepChords) {
        out.changes.push_back({"Keep ⌃⌥ keys while VoiceOver is on", "On", "Off"});
    }
    for (const auto action : offSorted) {
        if (state.off.contains(action)) {
            out.notes.push_back(title(action) + " stays off; it’s off by default.");
        }
    }
    // The same state that apply() returns with turnBackOn set. Clashes are therefore looked for
    // with the turned-off actions back on, even if the person later leaves them off.
    ShortcutState target = d;
    target.notifiedClashes = state.notifiedClashes;
    target.hintDone = state.hintDone;
    std::vector<std::pair<ShortcutAction, ShortcutClash>> rows;
    for (const auto& [action, clash] : ShortcutConflicts::rowClashes(target, snapshot)) {
        rows.emplace_back(action, clash);
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return rawValue(a.first) < rawValue(b.first); });
    for (const auto& [action, clash] : rows) {
        // The warnings are about users of the key outside the app, so clashes between its own
        // actions are passed over.
        if (clash.is<ShortcutClash::Own>())
            continue;
        std::string warning = clash.chord.symbols() + " " +
                              replaced(ShortcutMigration::usedBy(clash), "may be used by", "may clash with");
        if (const auto* other = clash.as<ShortcutClash::OtherApp>(); other && other->byDefault) {
            warning += " (by default)";
        }
        out.clashWarnings.push_back(warning + ".");
    }
    out.turnedOff = turnedOff(state);
    return out;
}

ShortcutState apply(const ShortcutState& state, bool turnBackOn) {
    // Starting from the defaults means that whatever is not copied below is reset. A new field
    // that should survive must be copied here and in plan()'s target.
    ShortcutState out = ShortcutDefaults::v1();
    out.notifiedClashes = state.notifiedClashes;
    out.hintDone = state.hintDone;
    if (!turnBackOn) {
        for (const auto action : turnedOff(state)) {
            out.off.insert(action);
        }
    }
    return out;
}

bool differsFromDefaults(const ShortcutState& state) {
    // An empty snapshot will do, because it affects the clash warnings and not `changes`.
    // turnedOff() is asked separately, since plan() makes no change row for those actions.
    return !plan(state, ConflictSnapshot{}).changes.empty() || !turnedOff(state).empty();
}

} // namespace ShortcutReset

ShortcutUndo ShortcutUndo::make(ShortcutState previous, std::string message, rt::WallTime at) {
    // With a window of 10 seconds, a change at second 100 can be undone until just before second
    // 110, as isAvailable() compares with a strict less-than.
    return ShortcutUndo{std::move(previous), std::move(message), at + rt::secs(window)};
}

std::string ShortcutUndo::swapMessage(const ShortcutState& state, ShortcutAction a, ShortcutAction b) {
    const auto text = [&](ShortcutAction action) {
        const auto chord = state.chordFor(action);
        return title(action) + " " + (chord ? chord->symbols() : "Not set");
    };
    return text(a) + " · " + text(b);
}

} // namespace tandro::device
