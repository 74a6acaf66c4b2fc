#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <string>

namespace tandro {

/// A space as a tile: the personal space as the person's avatar, a business as a rounded square in the avatar
/// colour of its name with its initials ("•" without any).
struct SpaceTile {
    std::string title{}; // the business's name, or the person's for the personal space
    bool me = false;
    double size = 0;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
