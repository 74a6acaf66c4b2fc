/*
 * Spells a shortcut as text with its modifiers in one fixed order, so equal shortcuts read alike:
 * shift and command on "l" give "command+shift+l", whichever was named first.
 */
#include "ui/core/shortcut.hpp"

namespace tandro::ui {

std::string KeyboardShortcut::describe() const {
    std::string out;
    const auto m = static_cast<std::uint8_t>(modifiers);
    if (m & static_cast<std::uint8_t>(KeyModifiers::command))
        out += "command+";
    if (m & static_cast<std::uint8_t>(KeyModifiers::control))
        out += "control+";
    if (m & static_cast<std::uint8_t>(KeyModifiers::option))
        out += "option+";
    if (m & static_cast<std::uint8_t>(KeyModifiers::shift))
        out += "shift+";
    return out + key.name;
}

} // namespace tandro::ui
