#pragma once

#include "ui/core/node.hpp"

namespace tandro {

/// The label layout of the quiet link: the icon (only when there is one), then the title, 6 points apart.
struct QuietLabelStyle {
    bool hasIcon = false;

    ui::Node makeBody(ui::Node title, ui::Node icon) const;
};

} // namespace tandro
