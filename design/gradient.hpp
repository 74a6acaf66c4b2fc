#pragma once

#include "design/color.hpp"

#include <vector>

namespace tandro {

/// A point in a shape's bounds as fractions of its width (from the leading edge) and height (from the top).
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;

    bool operator==(const UnitPoint&) const = default;
};

struct GradientStop {
    Color color;
    double location = 0;

    bool operator==(const GradientStop&) const = default;
};

/// A radial gradient over stops in their order, from startRadius to endRadius (points) around center.
struct RadialGradient {
    std::vector<GradientStop> stops;
    UnitPoint center;
    double startRadius = 0;
    double endRadius = 0;

    bool operator==(const RadialGradient&) const = default;
};

} // namespace tandro
