#pragma once

#include "ui/ui.hpp"

namespace tandro {

// What the main window shows while the stored session is read: the background colour filling the window and
// a spinner in its middle (the assistant orb takes its place once the design kit draws it), read out as
// "Opening".
struct StartingSplash {
    ui::Node body(ui::Context&) const {
        return ui::ZStack({ui::ColorFill(ui::Color("bg")), ui::Spinner()})
            .accessibilityElement(ui::AccessibilityChildren::ignore)
            .accessibilityLabel("Opening");
    }
};

} // namespace tandro
