#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/core/geometry.hpp"

namespace tandro::ui {

// A colour is a token name that the renderer resolves for the colour scheme in force ("ink", "accentFill").
// "clear" and "white" are the two tokens the layer itself knows.
struct Color {
    std::string token{};
    double opacity = 1;
    bool operator==(const Color&) const = default;

    Color() = default;
    explicit Color(std::string name, double alpha = 1) : token(std::move(name)), opacity(alpha) {}

    [[nodiscard]] Color withOpacity(double alpha) const { return Color(token, opacity * alpha); }
    static Color clear() { return Color("clear"); }
    static Color white() { return Color("white"); }
    static Color black() { return Color("black"); }
};

struct GradientStop {
    Color color{};
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};

struct RadialGradient {
    std::vector<GradientStop> stops{};
    UnitPoint center{};
    double startRadius = 0;
    double endRadius = 0;
    bool operator==(const RadialGradient&) const = default;
};

struct LinearGradient {
    std::vector<GradientStop> stops{};
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

// What fills or strokes a shape.
using Paint = std::variant<Color, RadialGradient, LinearGradient>;

} // namespace tandro::ui
