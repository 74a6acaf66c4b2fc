#pragma once

#include "base/text/locale.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/shortcut_clash.hpp"
#include "device/shortcuts/shortcut_recorder_machine.hpp"
#include "device/shortcuts/shortcut_state.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {
class SettingsStore;
}

namespace tandro::device {

class AskShortcutHost;

/// The Ask hot key apart from its registration: default and alternatives, storage, checks and the line
/// that says what it was checked against.
namespace AskShortcut {

inline constexpr KeyChord optionSpace{KeyCode::space, ChordModifiers::option};
inline constexpr KeyChord controlSpace{KeyCode::space, ChordModifiers::control};
inline constexpr KeyChord controlOptionSpace{KeyCode::space, ChordModifiers::controlOption};

inline constexpr std::string_view chordKey = "tandro.mac.askShortcut";
inline constexpr std::string_view offKey = "tandro.mac.askShortcutOff";
inline constexpr std::string_view firstRunKey = "tandro.mac.askShortcutChecked";

KeyChord defaultChord(bool isDev);
const std::vector<KeyChord>& alternatives(bool isDev);

/// The current chord, or none when the key is off. Stored data that does not read counts as none stored
/// (the default) and is left in place.
std::optional<KeyChord> load(const SettingsStore& store, bool isDev);
/// A chord is stored and the key turned on; none turns the key off and keeps the stored chord.
void save(std::optional<KeyChord> chord, SettingsStore& store);

/// The state that holds the Ask key alone, as the `summon` action.
ShortcutState state(std::optional<KeyChord> current);
ShortcutRecorderMachine::Check check(const KeyChord& candidate, std::optional<KeyChord> current,
                                     const ConflictSnapshot& snapshot);
std::optional<ShortcutClash> firstRunClash(const KeyChord& chord, const ConflictSnapshot& snapshot);
std::optional<KeyChord> suggestion(bool isDev, const ConflictSnapshot& snapshot);
/// The names of the installed applications are joined the locale's way.
std::string checkedLine(const ConflictSnapshot& snapshot, const text::Locale& locale = text::Locale("en"));

/// The key in force after start-up.
struct StartUp {
    /// The chord the host holds, registered or not; none when the key is off.
    std::optional<KeyChord> chord;
    bool registered = false;
    bool operator==(const StartUp&) const = default;
};
/// Registers the loaded chord with the host; only when that is the build's default and it is refused, the
/// alternatives are tried in order (never saved). When none registers, the host is left holding the
/// loaded chord, refused, so that no alternative passes for the person's choice.
StartUp startUp(AskShortcutHost& host, std::optional<KeyChord> loaded, bool isDev);

} // namespace AskShortcut

} // namespace tandro::device
