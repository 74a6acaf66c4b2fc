#pragma once

#include "TandroApp/kit/palette.hpp"
#include "design/gradient.hpp"
#include "ui/core/color.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

// Where the design tokens meet the view layer: the tree carries colour token names, and the renderer turns
// them back into colours through `resolve`.
namespace tandro::kit {

/// The tree's colour for a palette colour.
ui::Color color(const Palette::Named& named, double opacity = 1);

/// A text colour and the soft background it sits on (notes and pills by tone).
struct Tint {
    const Palette::Named& text;
    const Palette::Named& background;
};

/// A gradient of the tokens as the tree carries it, its stops named in order by `stopTokens`.
ui::RadialGradient gradient(const RadialGradient& gradient, std::span<const std::string_view> stopTokens);

/// Token names of the orb's colours (they have no dark variant).
namespace orb {
inline constexpr std::array<std::string_view, 5> stops = {"orbStop0", "orbStop1", "orbStop2", "orbStop3",
                                                          "orbStop4"};
inline constexpr std::string_view highlight = "orbHighlight";
inline constexpr std::string_view shade = "orbShade";
inline constexpr std::string_view rim = "orbRim";
inline constexpr std::string_view glow = "orbGlow";
} // namespace orb

/// Any colour token a tree of the application may carry (the palette, the avatar colours, the orb's colours
/// and the view layer's own "white", "black" and "clear") resolved for an appearance; nothing for a name
/// none of them holds.
std::optional<Color> resolve(std::string_view token, Appearance appearance);

} // namespace tandro::kit
