#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// The one main action of a form, sheet or card: full width on the accent fill. While busy it shows a spinner
/// and `busyTitle` (else the title) and takes no presses, keeping its full fill; only `disabled` dims it.
struct PrimaryButton {
    ui::Words title{};
    std::optional<ui::Words> busyTitle{};
    bool busy = false;
    std::optional<std::string> icon{}; // a symbol name
    bool disabled = false;
    std::function<void()> action{};
    /// The key that presses it, while `shortcutOn` holds.
    std::optional<ui::KeyboardShortcut> shortcut{};
    bool shortcutOn = true;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
