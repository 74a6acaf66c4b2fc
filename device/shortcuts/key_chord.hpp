#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary of keys of the shortcut layer. Key codes are the original platform's virtual key codes and
// the modifier bits are its own, because stored chords keep them; only the system layer maps them to this
// desktop's keys.
namespace tandro::device {

/// A set of bits over a signed 64-bit raw value, with the usual set operations.
template <class Self> struct OptionSet {
    std::int64_t rawValue = 0;

    constexpr bool contains(Self other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool intersects(Self other) const { return (rawValue & other.rawValue) != 0; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr Self unioned(Self other) const { return Self{rawValue | other.rawValue}; }
    constexpr Self intersected(Self other) const { return Self{rawValue & other.rawValue}; }
    constexpr Self subtracting(Self other) const { return Self{rawValue & ~other.rawValue}; }
    constexpr void insert(Self other) { rawValue |= other.rawValue; }
    constexpr void remove(Self other) { rawValue &= ~other.rawValue; }
    friend constexpr Self operator|(Self a, Self b) { return a.unioned(b); }
    friend constexpr bool operator==(const OptionSet& a, const OptionSet& b) {
        return a.rawValue == b.rawValue;
    }
    friend constexpr auto operator<=>(const OptionSet& a, const OptionSet& b) {
        return a.rawValue <=> b.rawValue;
    }
};

/// The modifiers of a chord.
struct ChordModifiers : OptionSet<ChordModifiers> {
    static const ChordModifiers control, option, shift, command, function, capsLock, controlOption;

    /// The Carbon hot-key modifier word (command 0x100, shift 0x200, option 0x800, control 0x1000,
    /// function 0x20000; Caps Lock is not carried).
    std::int64_t carbon() const;
    /// The inverse of `carbon` over exactly those five bits.
    static ChordModifiers fromCarbon(std::int64_t word);
    /// The device-independent modifier bits of a key event's flag word.
    static ChordModifiers fromEventFlags(std::uint64_t flags);
    /// "🌐⌃⌥⇧⌘" order; Caps Lock shows nothing.
    std::string symbols() const;
    /// "Fn", "Control", "Option", "Shift", "Command", for the members present.
    std::vector<std::string> words() const;
    /// Only control, option, shift and command.
    ChordModifiers core() const { return ChordModifiers{rawValue & 0xF}; }
    /// How many of control, option, shift and command are present.
    int count() const;
};

inline constexpr ChordModifiers ChordModifiers::control{1};
inline constexpr ChordModifiers ChordModifiers::option{2};
inline constexpr ChordModifiers ChordModifiers::shift{4};
inline constexpr ChordModifiers ChordModifiers::command{8};
inline constexpr ChordModifiers ChordModifiers::function{16};
inline constexpr ChordModifiers ChordModifiers::capsLock{32};
inline constexpr ChordModifiers ChordModifiers::controlOption{3};

/// The modifiers held while a hold gesture is watched. Never carries a key code.
struct HeldModifiers : OptionSet<HeldModifiers> {
    static const HeldModifiers control, option, shift, command, fnKey, otherKeys, lookDefault;

    /// control 0x40000, option 0x80000, shift 0x20000, command 0x100000; nothing else.
    static HeldModifiers fromCgFlags(std::uint64_t flags);
    /// "⌃⌥⇧⌘" order; fnKey and otherKeys show nothing.
    std::string symbols() const;
    /// The fixed hold combinations offered: ⌃⌥, ⌃⇧, ⌃⌘, ⌥⌘, ⌥⇧.
    static const std::vector<HeldModifiers>& choices();
};

inline constexpr HeldModifiers HeldModifiers::control{1};
inline constexpr HeldModifiers HeldModifiers::option{2};
inline constexpr HeldModifiers HeldModifiers::shift{4};
inline constexpr HeldModifiers HeldModifiers::command{8};
inline constexpr HeldModifiers HeldModifiers::fnKey{16};
inline constexpr HeldModifiers HeldModifiers::otherKeys{64};
inline constexpr HeldModifiers HeldModifiers::lookDefault{3};

/// A key and its modifiers.
struct KeyChord {
    std::int64_t keyCode = 0;
    ChordModifiers modifiers;

    bool operator==(const KeyChord&) const = default;
    auto operator<=>(const KeyChord&) const = default;

    static KeyChord withCarbon(std::int64_t keyCode, std::int64_t carbonModifiers) {
        return KeyChord{keyCode, ChordModifiers::fromCarbon(carbonModifiers)};
    }
    static const KeyChord escape;
    static KeyChord controlOption(std::int64_t keyCode) {
        return KeyChord{keyCode, ChordModifiers::controlOption};
    }

    std::int64_t carbonModifiers() const { return modifiers.carbon(); }
    /// "⌥Space", "🌐⌃F5".
    std::string symbols() const;
    std::string description() const { return symbols(); }
    /// "Control Option Space".
    std::string words() const;
    bool isFunctionKey() const;
    bool typesCharacter() const;
    /// Whether the key code and the Carbon modifier word both fit an unsigned 32-bit value, which a hot-key
    /// registration needs; a chord that does not fit is refused as a failed registration, never narrowed.
    bool fitsUnsigned32() const;

    /// The stored JSON form: {"keyCode":49,"modifiers":2}.
    std::string json() const;
    /// Reads the stored form; both keys required, other keys ignored. None when it does not read.
    static std::optional<KeyChord> fromJson(std::string_view text);
};

inline constexpr KeyChord KeyChord::escape{53, ChordModifiers{0}};

/// The named virtual key codes, their sets, names and lookups.
namespace KeyCode {
// clang-format off
inline constexpr std::int64_t a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, z = 6, x = 7, c = 8, v = 9, b = 11, q = 12,
    w = 13, e = 14, r = 15, y = 16, t = 17, o = 31, u = 32, i = 34, p = 35, l = 37, j = 38, k = 40, n = 45, m = 46;
inline constexpr std::int64_t one = 18, two = 19, three = 20, four = 21, six = 22, five = 23, nine = 25, seven = 26,
    eight = 28, zero = 29;
inline constexpr std::int64_t equal = 24, minus = 27, rightBracket = 30, leftBracket = 33, quote = 39, semicolon = 41,
    backslash = 42, comma = 43, slash = 44, period = 47, grave = 50;
inline constexpr std::int64_t returnKey = 36, tab = 48, space = 49, delete_ = 51, escape = 53, keypadEnter = 76,
    help = 114, forwardDelete = 117;
inline constexpr std::int64_t rightCommand = 54, command = 55, shift = 56, capsLock = 57, option = 58, control = 59,
    rightShift = 60, rightOption = 61, rightControl = 62, function = 63;
inline constexpr std::int64_t f1 = 122, f2 = 120, f3 = 99, f4 = 118, f5 = 96, f6 = 97, f7 = 98, f8 = 100, f9 = 101,
    f10 = 109, f11 = 103, f12 = 111, f13 = 105, f14 = 107, f15 = 113, f16 = 106, f17 = 64, f18 = 79, f19 = 80,
    f20 = 90;
inline constexpr std::int64_t home = 115, pageUp = 116, end = 119, pageDown = 121, leftArrow = 123, rightArrow = 124,
    downArrow = 125, upArrow = 126;
// clang-format on

using Set = std::set<std::int64_t>;
const Set& lowFunctionKeys();
const Set& highFunctionKeys();
/// The union of the two above.
Set functionKeys();
const Set& arrows();
const Set& modifierKeys();
const Set& navigation();
/// The codes that have a character name.
const Set& characters();

struct SpecialName {
    std::string symbol;
    std::string word;
};
const std::map<std::int64_t, std::string>& characterNames();
const std::map<std::int64_t, std::string>& characterWords();
const std::map<std::int64_t, SpecialName>& specialNames();

/// The shown symbol; "Key N" for a code without a name.
std::string symbol(std::int64_t code);
/// The spoken word; "Key N" for a code without a name.
std::string word(std::int64_t code);
/// The key that types one character (menus and stored key equivalents name keys that way); none when no key
/// does.
std::optional<std::int64_t> codeForCharacter(std::string_view character);
} // namespace KeyCode

/// The system's own screenshot and recording keys (⇧⌘3, ⇧⌘4, ⇧⌘5).
namespace SystemCaptureKeys {
const std::set<std::int64_t>& keyCodes();
/// The key code is 3, 4 or 5 and, of option, shift and command, exactly shift and command are held.
bool isCapture(std::int64_t keyCode, HeldModifiers modifiers);
} // namespace SystemCaptureKeys

} // namespace tandro::device

template <> struct std::hash<tandro::device::KeyChord> {
    std::size_t operator()(const tandro::device::KeyChord& chord) const noexcept {
        const std::size_t h = std::hash<std::int64_t>{}(chord.keyCode);
        return h ^ (std::hash<std::int64_t>{}(chord.modifiers.rawValue) + 0x9e3779b97f4a7c15ULL + (h << 6) +
                    (h >> 2));
    }
};
