#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Stored chords keep the original platform's virtual key codes and modifier bits (control 1, option 2,
// shift 4, command 8, fn 16, Caps Lock 32). This is the one place that turns them into X keys and back.
namespace tandro::platform::hotkey {

/// The modifier bits of a stored chord.
namespace StoredModifier {
inline constexpr std::int64_t control = 1, option = 2, shift = 4, command = 8, function = 16, capsLock = 32;
}

/// The X core modifier masks used here.
namespace XMask {
inline constexpr std::uint16_t shift = 1, lock = 2, control = 4, mod1 = 8, mod2 = 16, mod4 = 64;
}

/// A key as X names it: a keysym and core modifier masks.
struct XKey {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;
    bool operator==(const XKey&) const = default;
};

/// A stored key code and modifier bits.
struct StoredKey {
    std::int64_t keyCode = 0;
    std::int64_t modifiers = 0;
    bool operator==(const StoredKey&) const = default;
};

/// The keysym at a stored key code's place on a US keyboard; none for modifier keys and unknown codes.
std::optional<std::uint32_t> keysymForKeyCode(std::int64_t keyCode);
/// The stored key code of a keysym (letters in either case); none when no key has that place.
std::optional<std::int64_t> keyCodeForKeysym(std::uint32_t keysym);

/// ⌘ → Control, ⌃ → Super (Mod4), ⌥ → Alt (Mod1), ⇧ → Shift; Caps Lock is not carried. A chord with fn,
/// or with a key that has no place, cannot be grabbed and gives none.
std::optional<XKey> toX(StoredKey key);
/// The inverse of `toX`; none when a modifier has no stored meaning or the key has no place.
std::optional<StoredKey> fromX(XKey key);

/// Reads a desktop accelerator such as "<Super>space" or "<Primary><Alt>t" (names of keysyms through
/// xkbcommon); none for an empty, "disabled" or unreadable text.
std::optional<XKey> parseAccelerator(std::string_view text);

} // namespace tandro::platform::hotkey
