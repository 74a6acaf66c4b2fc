#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

namespace tandro {

/// The small sphere that stands for the assistant, filled with the orb gradient. A glowing orb breathes:
/// its glow and scale swing slowly, unless reduce motion is on.
struct Orb {
    double size = 32;
    bool glowing = false;

    ui::Node body(ui::Context& context) const;

    /// The breathing: an ease-in-out swing of 0.9 s, repeated for ever and reversed each time.
    static ui::Animation pulseAnimation();
};

} // namespace tandro
