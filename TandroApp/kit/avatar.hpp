#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <string>

namespace tandro {

/// A person as a circle in the avatar colour of their name with their initials ("?" without any).
struct Avatar {
    std::string name{};
    double size = 36;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
