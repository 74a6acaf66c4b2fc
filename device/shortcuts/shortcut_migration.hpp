#pragma once

#include "base/codec/bytes.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/shortcut_clash.hpp"
#include "device/shortcuts/shortcut_state.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro {
class SettingsStore;
}

namespace tandro::device {

/// Loads the shortcut state from the stored settings, or from the older per-action keys, adding default keys
/// for actions that are new since; reads only what it is given and writes nothing.
namespace ShortcutMigration {

inline constexpr std::string_view stateKey = "shortcuts.v1";
inline constexpr std::string_view migratedKey = "shortcuts.migrated";
inline constexpr std::string_view legacyHoldKey = "lookHoldKeys";
inline constexpr std::string_view legacyPasteKey = "pasteShelfEnabled";
inline constexpr std::string_view libraryPrefix = "KeyboardShortcuts_";

/// A value of some other kind (a list, a JSON value): present, but none of the forms read here.
struct OtherValue {
    bool operator==(const OtherValue&) const = default;
};
/// One stored settings value.
using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, Bytes, OtherValue>;
using Defaults = std::map<std::string, DefaultsValue, std::less<>>;

/// The keys this loader reads, taken from a settings store.
Defaults readDefaults(const SettingsStore& store);
/// The per-action legacy key of an action.
std::string libraryKey(ShortcutAction action);

struct LegacyValue {
    enum class Case { chord, cleared, removed };
    Case case_;
    std::optional<KeyChord> chord;
    static LegacyValue of(KeyChord c) { return LegacyValue{Case::chord, c}; }
    bool operator==(const LegacyValue&) const = default;
};

struct Loaded {
    ShortcutState state;
    /// To be written back under "shortcuts.v1".
    bool changed = false;
    /// Something is stored under "shortcuts.v1" but does not read; it is not to be overwritten.
    bool unreadable = false;
    bool operator==(const Loaded&) const = default;
};

Loaded load(const Defaults& defaults, const ConflictSnapshot& snapshot);
ShortcutState fromLegacy(const Defaults& defaults);
ShortcutState addNewDefaults(ShortcutState state, const ConflictSnapshot& snapshot);
/// The chord of a legacy value: a JSON text with integer "carbonKeyCode" and "carbonModifiers".
std::optional<KeyChord> libraryChord(const DefaultsValue* value);
/// {"carbonKeyCode":49,"carbonModifiers":2048}
std::string libraryJSON(const KeyChord& chord);
std::map<ShortcutAction, LegacyValue> libraryValues(const ShortcutState& state);
std::int64_t legacyHoldValue(const ShortcutState& state);
/// Who else uses the clash's key ("is macOS’s “Show Spotlight search”").
std::string usedBy(const ShortcutClash& clash);

} // namespace ShortcutMigration

} // namespace tandro::device
