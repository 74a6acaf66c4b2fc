#pragma once

#include "TandroApp/kit/palette.hpp"
#include "design/gradient.hpp"
#include "design/tandro_tokens.hpp"
#include "ui/core/color.hpp"

#include <optional>
#include <span>
#include <string_view>

// Where the design tokens meet the view layer: the tree carries colour token names, and `resolve` is the one
// token resolver the app gives the renderer.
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

/// A colour token the application's views may draw with (the palette, the avatar colours, the orb's colours
/// and the view layer's own "white", "black" and "clear"), or one of the renderer's role tokens (`ui::role`),
/// resolved for a colour scheme; nothing for any other name, the design tokens the palette leaves out
/// included. This is the `ui::TokenResolver` of the app's windows.
std::optional<ui::Srgb> resolve(std::string_view token, ui::ColorScheme scheme);

} // namespace tandro::kit
