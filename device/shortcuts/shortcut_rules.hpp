/*
 * Defines the answer to "may this key be used?": the validate overloads return a Verdict, which
 * carries a Reason when it warns or blocks, and the Reason turns itself into text for the person.
 * The tables behind those answers can be read separately.
 */
#pragma once

#include "device/shortcuts/key_chord.hpp"
#include "device/shortcuts/shortcut_action.hpp"
#include "device/shortcuts/shortcut_binding.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tandro::device {

/// Which keys a shortcut may have at all.
namespace ShortcutRules {

struct Reason {
    struct Reserved {
        KeyChord chord;
        std::string meaning;
        bool operator==(const Reserved&) const = default;
    };
    struct OwnWindowKey {
        KeyChord chord;
        std::string meaning;
        bool operator==(const OwnWindowKey&) const = default;
    };
    // validate() does not produce this one. The recorder makes it when Delete is pressed for an
    // action that cannot be turned off, and message() adds the advice after `text`.
    struct Required {
        std::string text;
        bool operator==(const Required&) const = default;
    };
    enum class Simple {
        noModifier,
        shiftOnly,
        optionTypes,
        optionEdits,
        modifiersOnly,
        capsLock,
        fnWithoutFunctionKey,
        brightnessOrVolume,
        holdSingleModifier,
        holdShiftCommand,
        holdTooMany,
    };
    std::variant<Reserved, OwnWindowKey, Required, Simple> value;

    static Reason simple(Simple s) { return Reason{s}; }
    // False when one of the cases with data is held.
    bool is(Simple s) const { return value == decltype(value){s}; }
    std::string message() const;
    bool operator==(const Reason&) const = default;
};

// Build it through the factories: warn and blocked set a reason, ok leaves it empty, and callers
// dereference reason() once isBlocked() is true.
struct Verdict {
    enum class Case { warn, blocked, ok };
    Case case_ = Case::ok;
    std::optional<Reason> reason_;

    static Verdict warn(Reason r) { return Verdict{Case::warn, std::move(r)}; }
    static Verdict blocked(Reason r) { return Verdict{Case::blocked, std::move(r)}; }
    static Verdict ok() { return Verdict{}; }
    bool isBlocked() const { return case_ == Case::blocked; }
    const std::optional<Reason>& reason() const { return reason_; }
    bool operator==(const Verdict&) const = default;
};

const std::map<KeyChord, std::string>& reserved();
const std::map<KeyChord, std::string>& ownWindowKeys();
const std::set<std::int64_t>& optionAllowedKeys();
// A list of choices and not the limit of what is valid, as validate(HoldKey) also accepts suitable
// chords.
const std::vector<HoldKey>& holdChoices();

Verdict validate(const KeyChord& chord);
/// Look & talk's chord is held, so more than two modifiers are refused first.
Verdict validate(const KeyChord& chord, ShortcutAction action);
Verdict validate(const HoldKey& hold);

} // namespace ShortcutRules

} // namespace tandro::device
