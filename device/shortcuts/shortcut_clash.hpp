#pragma once

#include "device/shortcuts/key_chord.hpp"
#include "device/shortcuts/shortcut_action.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::device {

enum class ClashStrength { soft = 0, strong = 1, hard = 2 };

/// What the person may answer to a clash.
enum class ClashChoice { swap, useHere, pickAnother, openKeyboardShortcuts, useAnyway };
namespace ClashChoices {
const std::vector<ClashChoice>& allCases();
}
std::string_view rawValue(ClashChoice choice);
std::optional<ClashChoice> clashChoiceFrom(std::string_view raw);
std::string title(ClashChoice choice);

/// Something else that already answers to a chord.
struct ShortcutClash {
    struct Own {
        ShortcutAction action;
        bool essential = false;
        bool operator==(const Own&) const = default;
    };
    struct SystemShortcut {
        std::string name; // empty when the desktop gives it none
        bool operator==(const SystemShortcut&) const = default;
    };
    /// A menu key the person set; no app means every app.
    struct AppShortcut {
        std::optional<std::string> app;
        std::string title;
        bool operator==(const AppShortcut&) const = default;
    };
    struct OtherApp {
        std::string name;
        bool byDefault = false;
        std::optional<std::string> meaning;
        bool operator==(const OtherApp&) const = default;
    };
    struct Menu {
        std::string app;
        std::string title;
        bool operator==(const Menu&) const = default;
    };
    struct RegistrationFailed {
        bool operator==(const RegistrationFailed&) const = default;
    };
    using Kind = std::variant<Own, SystemShortcut, AppShortcut, OtherApp, Menu, RegistrationFailed>;

    Kind kind;
    /// The chord that was checked (also when an alias matched).
    KeyChord chord;

    template <class Case> const Case* as() const { return std::get_if<Case>(&kind); }
    template <class Case> bool is() const { return std::holds_alternative<Case>(kind); }

    ClashStrength strength() const;
    std::optional<ShortcutAction> ownAction() const;
    bool isEssential() const;
    /// A stable identifier (it is stored): key code, "-", Carbon modifier word, "-", the kind's name, then
    /// its values as a compact JSON array (absent values as null). `fromKey` reads it back.
    std::string key() const;
    static std::optional<ShortcutClash> fromKey(std::string_view key);

    std::string title() const;
    /// `row` is the action whose key is being set, `oldKey` its present chord.
    std::string body(ShortcutAction row, std::optional<KeyChord> oldKey) const;
    std::string rowLine() const;
    std::vector<ClashChoice> choices(bool hasOldKey) const;
    ClashChoice defaultChoice(bool hasOldKey) const;

    bool operator==(const ShortcutClash&) const = default;
};

} // namespace tandro::device
