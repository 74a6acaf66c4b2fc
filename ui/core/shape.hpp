#pragma once

#include <cstdint>
#include <optional>

#include "ui/core/color.hpp"

namespace tandro::ui {

enum class ShapeKind : std::uint8_t { rectangle, roundedRectangle, capsule, circle };

struct Stroke {
    Paint paint{};
    double width = 1;
    bool inside = true; // drawn inside the shape's edge (a border) rather than centred on it
    bool operator==(const Stroke&) const = default;
};

// A shape with what fills and strokes it; also the "in" shape of backgrounds, clips and hit areas.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::rectangle;
    double cornerRadius = 0;
    bool continuous = true;
    std::optional<Paint> fillPaint{};
    std::optional<Stroke> stroke{};
    bool operator==(const ShapeSpec&) const = default;

    [[nodiscard]] ShapeSpec fill(Paint p) const {
        ShapeSpec s = *this;
        s.fillPaint = std::move(p);
        return s;
    }
    // A line of the given width inside the shape's edge.
    [[nodiscard]] ShapeSpec strokeBorder(Paint p, double width = 1) const {
        ShapeSpec s = *this;
        s.stroke = Stroke{std::move(p), width, true};
        return s;
    }
    [[nodiscard]] ShapeSpec strokeCentred(Paint p, double width = 1) const {
        ShapeSpec s = *this;
        s.stroke = Stroke{std::move(p), width, false};
        return s;
    }
};

inline ShapeSpec rectangle() {
    return ShapeSpec{ShapeKind::rectangle, 0, true, {}, {}};
}
inline ShapeSpec roundedRectangle(double radius, bool continuous = true) {
    return ShapeSpec{ShapeKind::roundedRectangle, radius, continuous, {}, {}};
}
inline ShapeSpec capsule(bool continuous = true) {
    return ShapeSpec{ShapeKind::capsule, 0, continuous, {}, {}};
}
inline ShapeSpec circle() {
    return ShapeSpec{ShapeKind::circle, 0, true, {}, {}};
}

} // namespace tandro::ui
