/*
 * Lays out a row from a list of parts, so a missing icon takes no slot and leaves no gap.
 */
#include "TandroApp/kit/quiet_label_style.hpp"

#include "ui/ui.hpp"

namespace tandro {

ui::Node QuietLabelStyle::makeBody(ui::Node title, ui::Node icon) const {
    std::vector<ui::Node> parts;
    if (hasIcon)
        parts.push_back(std::move(icon));
    parts.push_back(std::move(title));
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(parts));
}

} // namespace tandro
