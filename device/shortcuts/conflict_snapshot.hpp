#pragma once

#include "device/shortcuts/key_chord.hpp"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The keys that something else on this computer already answers to. On this desktop the system layer fills
// the lists from the desktop's own shortcut settings; the tables of the original system's hot keys and of
// well-known applications stay as the stored and compared vocabulary.
namespace tandro::device {

/// One of the system's own hot keys.
struct SystemHotkey {
    std::optional<std::int64_t> id;
    KeyChord chord;
    bool enabled = true;
    /// The desktop's own name of it, where the desktop gives one and there is no `id`.
    std::optional<std::string> title{};

    /// The name of the original system's hot key of `id`, else `title`.
    std::optional<std::string> name() const;
    bool operator==(const SystemHotkey&) const = default;
};

/// A menu key the person set for all applications (no `app`) or for one.
struct UserKeyEquivalent {
    std::optional<std::string> app;
    std::string title;
    KeyChord chord;

    /// Reads the key-equivalent notation: leading "@" command, "~" option, "^" control, "$" shift, then one
    /// key character (an upper-case letter adds shift).
    static std::optional<KeyChord> parse(std::string_view text);
    bool operator==(const UserKeyEquivalent&) const = default;
};

struct OtherAppKey {
    KeyChord chord;
    std::optional<std::string> meaning;
    bool operator==(const OtherAppKey&) const = default;
};

struct InstalledAppKeys {
    std::string bundleID;
    std::string name;
    std::vector<OtherAppKey> keys;
    bool byDefault = true;
    bool unreadable = false;
    bool operator==(const InstalledAppKeys&) const = default;
};

struct MenuItemShortcut {
    std::string app;
    std::optional<std::string> bundleID;
    std::string title;
    KeyChord chord;

    /// A menu item's accessibility key attributes as a chord (mask bits: shift 1, option 2, control 4,
    /// no-command 8).
    static std::optional<KeyChord> chordFrom(const std::optional<std::string>& cmdChar,
                                             std::optional<std::int64_t> virtualKey, std::int64_t modifiers);
    bool operator==(const MenuItemShortcut&) const = default;
};

/// What the 🌐/fn key does on its own.
enum class FnUsage { doNothing = 0, changeInputSource = 1, emoji = 2, dictation = 3 };
std::optional<FnUsage> fnUsageFrom(std::int64_t raw);
std::string words(FnUsage usage);

struct ConflictSnapshot {
    std::vector<SystemHotkey> systemHotkeys;
    std::vector<UserKeyEquivalent> userKeyEquivalents;
    std::vector<InstalledAppKeys> apps;
    std::vector<MenuItemShortcut> menus;
    std::int64_t runningAppsScanned = 0;
    /// Chords whose registration as a global hot key failed because something else holds them.
    std::set<KeyChord> registrationFailures;
    std::optional<FnUsage> fnUsage;
    bool fnDictationDoublePress = false;
    /// While true, the `handsStop` key is essential.
    bool handsAllowed = true;
    bool rightControlSeen = false;
    bool keyboardTellsSides = true;

    bool operator==(const ConflictSnapshot&) const = default;
};

namespace SystemHotkeyNames {
const std::map<std::int64_t, std::string>& table();
const std::map<std::int64_t, KeyChord>& defaultChords();
/// The chord of one entry's parameters (character, key code, event-flag modifiers).
std::optional<KeyChord> chord(const std::vector<std::int64_t>& parameters);
/// The identifier a chord belongs to, given the identifiers the preferences list.
std::optional<std::int64_t> identify(const KeyChord& chord, const std::map<std::int64_t, KeyChord>& plist);
} // namespace SystemHotkeyNames

namespace KnownAppShortcuts {
struct Entry {
    std::vector<std::string> bundleIDs;
    std::string name;
    std::vector<OtherAppKey> keys;
    bool unreadable = false;
};
const std::vector<Entry>& entries();
const std::vector<OtherAppKey>& rectangleRecommended();
const std::vector<OtherAppKey>& rectangleSpectacle();
/// The entries whose application is installed, each once, under its first installed identifier.
std::vector<InstalledAppKeys> installed(const std::function<bool(std::string_view bundleID)>& isInstalled);
} // namespace KnownAppShortcuts

} // namespace tandro::device
