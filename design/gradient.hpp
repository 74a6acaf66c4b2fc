#pragma once

#include "ui/core/color.hpp"
#include "ui/core/geometry.hpp"

#include <vector>

namespace tandro {

struct GradientStop {
    ui::Srgb color;
    double location = 0;

    bool operator==(const GradientStop&) const = default;
};

/// A radial gradient over stops in their order, from startRadius to endRadius (points) around center.
struct RadialGradient {
    std::vector<GradientStop> stops;
    ui::UnitPoint center;
    double startRadius = 0;
    double endRadius = 0;

    bool operator==(const RadialGradient&) const = default;
};

} // namespace tandro
