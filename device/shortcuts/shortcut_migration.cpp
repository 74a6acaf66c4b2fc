/*
 * Rebuilds a ShortcutState from stored settings, and turns a state back into values of the older
 * layout. `readDefaults` copies the relevant keys, then `load` tries the state's JSON and falls
 * back to `fromLegacy` when that is missing or can't be read. Both paths end in `addNewDefaults`,
 * which fills in actions the state has no entry for. Nothing here writes to the store.
 */
#include "device/shortcuts/shortcut_migration.hpp"

#include "base/settings/settings_store.hpp"
#include "device/shortcuts/shortcut_conflicts.hpp"
#include "device/shortcuts/shortcut_rules.hpp"
#include "device/shortcuts/stored/stored_json.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device::ShortcutMigration {

namespace {

// The pointer leads into `defaults`, so the map must outlive it. A missing key gives null, which
// the value readers accept, so calls can be nested.
const DefaultsValue* find(const Defaults& defaults, std::string_view key) {
    const auto it = defaults.find(key);
    return it == defaults.end() ? nullptr : &it->second;
}

/// A number's value (a Boolean is a number 0 or 1, as the original store kept it).
std::optional<double> numberValue(const DefaultsValue* value) {
    if (value == nullptr)
        return std::nullopt;
    if (const auto* b = std::get_if<bool>(value))
        return *b ? 1.0 : 0.0;
    if (const auto* i = std::get_if<std::int64_t>(value))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(value))
        return *d;
    // Text is not parsed: a stored "0" is no number here.
    return std::nullopt;
}

std::optional<std::int64_t> integerValue(const DefaultsValue* value) {
    if (value == nullptr)
        return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(value))
        return *i;
    if (const auto* b = std::get_if<bool>(value))
        return *b ? 1 : 0;
    // Converting a double outside the 64-bit range is undefined, hence the limit just below 2^63
    // and the finite test. Fractions are cut toward zero: 3.7 becomes 3, and 0.5 becomes 0, which
    // `fromLegacy` reads as off.
    if (const auto* d = std::get_if<double>(value); d && std::isfinite(*d) && std::fabs(*d) < 9.2e18) {
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

// A blocked hold key is replaced by the default one, and the forced mark goes with the binding it
// belonged to. `load` notices the difference and reports the state as changed.
ShortcutState sanitized(ShortcutState state) {
    if (ShortcutRules::validate(state.holdKey()).isBlocked()) {
        state.bindings[ShortcutAction::lookTalk] = {
            ShortcutBinding::hold(HoldKey::modifiers(HeldModifiers::lookDefault))};
        state.forced.erase(ShortcutAction::lookTalk);
    }
    return state;
}

} // namespace

Defaults readDefaults(const SettingsStore& store) {
    Defaults out;
    std::vector<std::string> keys{std::string(stateKey), std::string(legacyHoldKey),
                                  std::string(legacyPasteKey)};
    for (const auto action : ShortcutActions::legacyLibraryActions()) {
        keys.push_back(libraryKey(action));
    }
    for (const auto& key : keys) {
        if (!store.contains(key))
            continue;
        // The first getter that answers fixes the stored type. A key that none can read is still
        // recorded, as OtherValue, so `load` can tell "present but unreadable" from "absent".
        if (auto v = store.getBool(key))
            out.emplace(key, *v);
        else if (auto i = store.getInt(key))
            out.emplace(key, *i);
        else if (auto d = store.getDouble(key))
            out.emplace(key, *d);
        else if (auto s = store.getString(key))
            out.emplace(key, std::move(*s));
        else if (auto b = store.getBytes(key))
            out.emplace(key, std::move(*b));
        else
            out.emplace(key, OtherValue{});
    }
    return out;
}

std::string libraryKey(ShortcutAction action) {
    return std::string(libraryPrefix) + libraryName(action);
}

Loaded load(const Defaults& defaults, const ConflictSnapshot& snapshot) {
    const auto* stored = find(defaults, stateKey);
    std::optional<std::string> bytes;
    if (stored != nullptr) {
        if (const auto* data = std::get_if<Bytes>(stored)) {
            bytes.emplace(data->begin(), data->end());
        } else if (const auto* text = std::get_if<std::string>(stored)) {
            bytes = *text;
        }
    }
    if (bytes) {
        try {
            const auto decoded = ShortcutState::fromJson(*bytes);
            auto state = addNewDefaults(sanitized(decoded), snapshot);
            // Compared with the state as decoded, so both a repaired hold key and an added default
            // count as a change.
            const bool changed = state != decoded;
            return Loaded{std::move(state), changed, false};
        } catch (const ShortcutFormatError&) {
        }
    }
    // Reached with no stored state, giving the flags true and false, or with one that couldn't be
    // decoded, giving false and true. An unreadable state is thus reported as such and not as a
    // change.
    return Loaded{addNewDefaults(fromLegacy(defaults), snapshot), stored == nullptr, stored != nullptr};
}

// Actions not filled in here stay out of `bindings`, which is how `addNewDefaults` recognises them
// as new.
ShortcutState fromLegacy(const Defaults& defaults) {
    ShortcutState state = ShortcutState::make({}, {});
    // Stays 3 when the old value is missing, not a number, zero or blocked. A stored 0 also turns
    // the action off, yet it keeps a binding to return to when switched on.
    std::int64_t hold = 3;
    if (const auto n = integerValue(find(defaults, legacyHoldKey))) {
        if (*n == 0) {
            state.off.insert(ShortcutAction::lookTalk);
        } else if (!ShortcutRules::validate(HoldKey::modifiers(HeldModifiers{*n})).isBlocked()) {
            hold = *n;
        }
    }
    state.bindings[ShortcutAction::lookTalk] = {
        ShortcutBinding::hold(HoldKey::modifiers(HeldModifiers{hold}))};
    const auto paste = numberValue(find(defaults, legacyPasteKey));
    // A missing value means off here, whereas for the library actions below it means the default
    // key, switched on.
    if (!paste || *paste == 0) {
        state.off.insert(ShortcutAction::pasteShelf);
    }
    for (const auto action : ShortcutActions::legacyLibraryActions()) {
        const auto* value = find(defaults, libraryKey(action));
        // Three outcomes: a readable chord is used; a 0 or false gives the default bindings but
        // off; anything else, including no value, gives the default bindings.
        if (const auto chord = libraryChord(value)) {
            state.setChord(*chord, action);
            continue;
        }
        state.bindings[action] = ShortcutDefaults::bindingsFor(action);
        if (const auto n = numberValue(value); n && *n == 0) {
            state.off.insert(action);
        }
    }
    return state;
}

ShortcutState addNewDefaults(ShortcutState state, const ConflictSnapshot& snapshot) {
    std::vector<ShortcutAction> fresh;
    for (const auto action : ShortcutActions::allCases()) {
        // The test is for an entry, not for a chord: an action with an empty list counts as known
        // and is not refilled.
        if (!state.bindings.contains(action)) {
            fresh.push_back(action);
            state.bindings[action] = ShortcutDefaults::bindingsFor(action);
        }
    }
    // A second pass, so that new defaults are also checked against each other. If two new actions
    // that are on by default share a chord, the first is switched off and the second then finds
    // the chord free.
    for (const auto action : fresh) {
        if (ShortcutDefaults::offByDefault().contains(action)) {
            state.off.insert(action);
            continue;
        }
        const auto chord = state.chordFor(action);
        // Actions that `fromLegacy` already turned off end here, without a check or a notice.
        if (!chord || state.off.contains(action)) {
            continue;
        }
        const auto clashes = ShortcutConflicts::check(*chord, action, state, snapshot);
        if (clashes.empty()) {
            continue;
        }
        // Even a soft clash is enough. The default binding stays in the state; only the off mark
        // keeps it from answering.
        state.off.insert(action);
        auto notice =
            ShortcutNotice::make(action, title(action) + " was left without a key: " + chord->symbols() +
                                             " " + usedBy(clashes.front()) + ".");
        if (std::find(state.notices.begin(), state.notices.end(), notice) == state.notices.end()) {
            state.notices.push_back(std::move(notice));
        }
    }
    return state;
}

// Anything but a JSON object with both numbers gives none, which sends `fromLegacy` on to the
// default bindings.
std::optional<KeyChord> libraryChord(const DefaultsValue* value) {
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const auto parsed = stored::parse(*text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const auto* code = stored::member(*parsed, "carbonKeyCode");
    const auto* modifiers = stored::member(*parsed, "carbonModifiers");
    if (code == nullptr || modifiers == nullptr || !code->is_number() || !modifiers->is_number()) {
        return std::nullopt;
    }
    // A number that is no integer in range (a fraction, or beyond 64 bits) is no key, never a narrowed one.
    const auto keyCode = stored::asInt(*code);
    const auto word = stored::asInt(*modifiers);
    if (!keyCode || !word) {
        return std::nullopt;
    }
    return KeyChord::withCarbon(*keyCode, *word);
}

// Writes the two members that `libraryChord` reads. Key code 18 with modifier word 256 gives
// {"carbonKeyCode":18,"carbonModifiers":256}. Only numbers go in, so nothing needs escaping.
std::string libraryJSON(const KeyChord& chord) {
    return "{\"carbonKeyCode\":" + std::to_string(chord.keyCode) +
           ",\"carbonModifiers\":" + std::to_string(chord.carbonModifiers()) + "}";
}

std::map<ShortcutAction, LegacyValue> libraryValues(const ShortcutState& state) {
    std::map<ShortcutAction, LegacyValue> out;
    const auto& legacy = ShortcutActions::legacyLibraryActions();
    for (const auto action : ShortcutActions::allCases()) {
        const auto chord = state.chordFor(action);
        if (chord && !state.off.contains(action)) {
            // `fromLegacy` takes a missing key as the default, switched on. An older library
            // action that is off or has no chord is therefore marked cleared, and only the other
            // actions are marked removed.
            out.emplace(action, LegacyValue::of(*chord));
        } else if (std::find(legacy.begin(), legacy.end(), action) != legacy.end()) {
            out.emplace(action, LegacyValue{LegacyValue::Case::cleared, std::nullopt});
        } else {
            out.emplace(action, LegacyValue{LegacyValue::Case::removed, std::nullopt});
        }
    }
    return out;
}

// The old value can express only modifiers, so a side key, a chord or 🌐 gives 0, just as an action
// that is off does.
std::int64_t legacyHoldValue(const ShortcutState& state) {
    const auto key = state.holdKey();
    const auto* m = key.asModifiers();
    if (state.off.contains(ShortcutAction::lookTalk) || m == nullptr) {
        return 0;
    }
    return m->rawValue;
}

// Returns the words that follow the chord, from the verb on and without a full stop, as
// `addNewDefaults` expects: "⌘1" plus "is used by Foo".
std::string usedBy(const ShortcutClash& clash) {
    if (const auto* own = clash.as<ShortcutClash::Own>())
        return "is already " + title(own->action);
    if (const auto* mac = clash.as<ShortcutClash::SystemShortcut>())
        return mac->name.empty() ? "is a macOS shortcut" : "is macOS’s “" + mac->name + "”";
    if (const auto* app = clash.as<ShortcutClash::AppShortcut>()) {
        return "is your “" + app->title + "”" + (app->app ? " in " + *app->app : "");
    }
    if (const auto* other = clash.as<ShortcutClash::OtherApp>()) {
        return std::string(other->byDefault ? "may be" : "is") + " used by " + other->name;
    }
    if (const auto* menu = clash.as<ShortcutClash::Menu>())
        return "is used by " + menu->app;
    // Only RegistrationFailed gets this far, and it has no name to give.
    return "is held by another app";
}

} // namespace tandro::device::ShortcutMigration
