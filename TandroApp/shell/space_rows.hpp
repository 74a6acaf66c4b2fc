#pragma once

#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace tandro {

class SessionModel;

/// The list of spaces in the space switcher: the person's businesses, Me and "Add a business". Every row
/// makes its space current and then calls `onPick`.
struct SpaceRows {
    std::shared_ptr<SessionModel> session;
    std::function<void()> onPick;

    ui::Node body(ui::Context& context) const;

    /// The keyboard number of a business row (1 to 8 for the first eight, none after), and of Me (the
    /// number of businesses capped at 8, plus 1). The Business menu binds Ctrl with the same numbers.
    static std::optional<int> businessShortcut(std::size_t index);
    static int meShortcut(std::size_t businessCount);
};

} // namespace tandro
