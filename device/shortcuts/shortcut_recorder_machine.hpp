#pragma once

#include "device/shortcuts/shortcut_clash.hpp"
#include "device/shortcuts/shortcut_rules.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro::device {

/// Recording a new chord for one action, as a plain value: the host feeds it key events and answers and
/// carries out the effects it returns, in order.
struct ShortcutRecorderMachine {
    struct State {
        struct Holding {
            ChordModifiers modifiers;
            bool operator==(const Holding&) const = default;
        };
        struct Invalid {
            ShortcutRules::Reason reason;
            KeyChord attempted;
            bool operator==(const Invalid&) const = default;
        };
        struct Clash {
            ShortcutClash clash;
            KeyChord candidate;
            bool operator==(const Clash&) const = default;
        };
        struct Saved {
            KeyChord chord;
            bool operator==(const Saved&) const = default;
        };
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        struct Recording {
            bool operator==(const Recording&) const = default;
        };
        struct ConfirmOff {
            bool operator==(const ConfirmOff&) const = default;
        };
        std::variant<Holding, Invalid, Clash, Saved, Idle, Recording, ConfirmOff> value = Idle{};

        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
        template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
        /// The host captures key events exactly while this is true.
        bool isCapturing() const { return !is<Idle>() && !is<Saved>(); }
        bool operator==(const State&) const = default;
    };

    struct Effect {
        struct Save {
            KeyChord chord;
            std::optional<ShortcutRules::Reason> warning;
            bool operator==(const Save&) const = default;
        };
        struct SaveForced {
            KeyChord chord;
            bool operator==(const SaveForced&) const = default;
        };
        struct Swap {
            KeyChord chord;
            ShortcutAction with;
            bool operator==(const Swap&) const = default;
        };
        struct UseHere {
            KeyChord chord;
            ShortcutAction from;
            bool operator==(const UseHere&) const = default;
        };
        struct Announce {
            std::string text;
            bool high = false;
            bool operator==(const Announce&) const = default;
        };
        enum class Simple { pauseHotkeys, resumeHotkeys, turnOff, openKeyboardShortcuts, shake };
        std::variant<Save, SaveForced, Swap, UseHere, Announce, Simple> value;

        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
        bool operator==(const Effect&) const = default;
    };
    using Effects = std::vector<Effect>;

    struct Check {
        ShortcutRules::Verdict verdict;
        std::vector<ShortcutClash> clashes;
        bool operator==(const Check&) const = default;
    };
    using CheckFunction = std::function<Check(const KeyChord&)>;

    static constexpr double savedDuration = 1.2;

    ShortcutAction action;
    std::optional<KeyChord> oldKey;
    bool canTurnOff = false;
    State state;

    static ShortcutRecorderMachine make(ShortcutAction action, std::optional<KeyChord> oldKey,
                                        bool canTurnOff) {
        return ShortcutRecorderMachine{action, oldKey, canTurnOff, State{}};
    }

    Effects start();
    Effects flags(ChordModifiers modifiers);
    Effects key(std::int64_t keyCode, ChordModifiers modifiers, const CheckFunction& check);
    Effects cancel();
    Effects choose(ClashChoice choice);
    /// Checks the clash candidate again after the keys in use may have changed. A chord the rules now
    /// refuse is treated as a refused key press (invalid, with the shake), never saved.
    Effects recheck(const CheckFunction& check);
    Effects confirmOff(bool yes);
    void savedShown();
    /// There is an old key and the rules do not block it, so a swap could hand it on.
    bool canSwap() const;

    bool operator==(const ShortcutRecorderMachine&) const = default;

private:
    Effects save(Effect lead, const KeyChord& chord);
    Effects cancelled();
    Effects refuse(ShortcutRules::Reason reason, const KeyChord& attempted);
};

} // namespace tandro::device
