#pragma once

#include "base/error.hpp"
#include "device/shortcuts/key_chord.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::device {

/// A stored shortcut value that does not read ("Invalid number of keys found, expected one." and the like).
class ShortcutFormatError : public Error {
public:
    using Error::Error;
};

/// One right-hand modifier key.
enum class SideKey { rightCommand, rightOption, rightControl };

namespace SideKeys {
const std::vector<SideKey>& allCases();
}
std::string_view rawValue(SideKey side);
std::optional<SideKey> sideKeyFrom(std::string_view raw);
/// "Right Command".
std::string words(SideKey side);
/// "Right ⌘".
std::string symbols(SideKey side);
HeldModifiers modifier(SideKey side);
/// The device-dependent flag bit of the right-hand key, and of the left-hand key of the same modifier.
std::uint64_t deviceBit(SideKey side);
std::uint64_t leftDeviceBit(SideKey side);

/// The key held (or double-tapped) for a gesture.
struct HoldKey {
    struct Fn {
        bool operator==(const Fn&) const = default;
    };
    std::variant<HeldModifiers, SideKey, Fn, KeyChord> value = HeldModifiers::lookDefault;

    static HoldKey modifiers(HeldModifiers m) { return HoldKey{m}; }
    static HoldKey side(SideKey s) { return HoldKey{s}; }
    static HoldKey fn() { return HoldKey{Fn{}}; }
    static HoldKey chord(KeyChord c) { return HoldKey{c}; }

    const HeldModifiers* asModifiers() const { return std::get_if<HeldModifiers>(&value); }
    const SideKey* asSide() const { return std::get_if<SideKey>(&value); }
    bool isFn() const { return std::holds_alternative<Fn>(value); }
    const KeyChord* asChord() const { return std::get_if<KeyChord>(&value); }

    std::string symbols() const;
    std::string words() const;
    /// Every hold key but a chord is recognised from the event stream.
    bool needsEventTap() const { return asChord() == nullptr; }
    bool canCircle() const { return needsEventTap(); }
    bool usesControlOption() const;

    bool operator==(const HoldKey&) const = default;
};

enum class DoubleTapSpeed { faster, standard, slower };
namespace DoubleTapSpeeds {
const std::vector<DoubleTapSpeed>& allCases();
}
std::string_view rawValue(DoubleTapSpeed speed);
std::optional<DoubleTapSpeed> doubleTapSpeedFrom(std::string_view raw);
std::string title(DoubleTapSpeed speed);
/// Seconds.
double gap(DoubleTapSpeed speed);

/// The double tap of the hold key that starts a hands-free conversation.
struct DoubleTap {
    bool enabled = true;
    std::optional<DoubleTapSpeed> speed;
    bool operator==(const DoubleTap&) const = default;
};

enum class LookTalkMode { hold, toggle };
namespace LookTalkModes {
const std::vector<LookTalkMode>& allCases();
}
std::string_view rawValue(LookTalkMode mode);
std::optional<LookTalkMode> lookTalkModeFrom(std::string_view raw);

/// How an action is pressed.
struct ShortcutBinding {
    struct Hold {
        HoldKey key;
        bool operator==(const Hold&) const = default;
    };
    struct DoubleTap {
        HoldKey key;
        bool operator==(const DoubleTap&) const = default;
    };
    /// A hot key registered with the system.
    struct Chord {
        KeyChord chord;
        bool operator==(const Chord&) const = default;
    };
    /// Observed, not registered, so the key still reaches the frontmost application.
    struct Watched {
        KeyChord chord;
        bool operator==(const Watched&) const = default;
    };
    std::variant<Hold, DoubleTap, Chord, Watched> value;

    static ShortcutBinding hold(HoldKey k) { return ShortcutBinding{Hold{k}}; }
    static ShortcutBinding doubleTap(HoldKey k) { return ShortcutBinding{DoubleTap{k}}; }
    static ShortcutBinding chord(KeyChord c) { return ShortcutBinding{Chord{c}}; }
    static ShortcutBinding watched(KeyChord c) { return ShortcutBinding{Watched{c}}; }

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }

    std::string symbols() const;
    std::string words() const;
    /// The chord to register as a global hot key: that of `chord(c)` and of `hold(chord(c))`.
    std::optional<KeyChord> registeredChord() const;
    /// A `chord` binding or a `hold` of a chord: the same chord as `registeredChord`.
    std::optional<KeyChord> chordLike() const { return registeredChord(); }

    /// The stored JSON form, e.g. {"chord":{"_0":{"keyCode":49,"modifiers":2}}}.
    std::string json() const;
    /// Throws ShortcutFormatError when the text does not read as a binding.
    static ShortcutBinding fromJson(std::string_view text);

    bool operator==(const ShortcutBinding&) const = default;
};

} // namespace tandro::device
