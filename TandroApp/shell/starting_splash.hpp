#pragma once

#include "TandroApp/kit/orb.hpp"
#include "ui/ui.hpp"

namespace tandro {

// What the main window shows while the stored session is read: the background colour filling the window and
// the glowing assistant orb in its middle, read out as "Opening".
struct StartingSplash {
    ui::Node body(ui::Context&) const {
        return ui::ZStack({ui::ColorFill(ui::Color("bg")), Orb{.size = 40, .glowing = true}})
            .accessibilityElement(ui::AccessibilityChildren::ignore)
            .accessibilityLabel("Opening");
    }
};

} // namespace tandro
