#pragma once

#include "ui/core/menu_item.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class SessionModel;

/// What the tray item shows, read from the session, Home and the hot key when its menu opens.
struct MenuBarState {
    std::string displayName{};
    bool signedIn = false;
    /// The signed-in person's name; none while nobody is set.
    std::optional<std::string> person{};
    /// The current business's name; none in the personal space.
    std::optional<std::string> business{};
    /// A day overview of the current business has loaded.
    bool hasToday = false;
    std::int64_t needsCount = 0;
    std::optional<std::string> moneyToday{};
    /// The Ask hot key's label; none while no key is registered.
    std::optional<std::string> shortcutLabel{};

    bool operator==(const MenuBarState&) const = default;

    /// As the session stands now; the reads are observed, so a tracker redraws the tray when any changes.
    static MenuBarState of(const SessionModel& session, std::string displayName,
                           std::optional<std::string> shortcutLabel);
};

/// The small label in the tray: the symbol, the waiting count and what a screen reader says for it.
namespace MenuBarLabel {
/// The waiting count; 0 unless signed in.
std::int64_t count(const MenuBarState& state);
/// The display name, then ", <n> waiting for you" when something waits.
std::string accessibilityLabel(const MenuBarState& state);
} // namespace MenuBarLabel

/// The tray item's menu, one row per entry, rebuilt each time it opens.
struct MenuBarMenu {
    enum class Action : std::uint8_t { none, showMain, ask, approvals, permissions, settings, quit };

    struct Row {
        enum class Kind : std::uint8_t { line, divider, button };
        Kind kind = Kind::line;
        ui::Words text{}; // a literal or ui::own for the program's own words
        Action action = Action::none;
        /// The key with Command (Ctrl here), when it has one.
        std::optional<char> key{};
        bool operator==(const Row&) const = default;
    };

    /// "1 thing needs you", "<n> things need you", or "Nothing needs you right now".
    static std::string waitingWords(std::int64_t count);
    static std::vector<Row> rows(const MenuBarState& state);
    /// The rows as menu items, each button calling `perform` with its action.
    static std::vector<ui::MenuItem> items(const std::vector<Row>& rows, std::function<void(Action)> perform);
};

} // namespace tandro
