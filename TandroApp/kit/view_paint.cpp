/*
 * Connects colour names in the view tree to actual colours. `color` and `gradient` put only token
 * names into the tree; `resolve` later looks a name up for the scheme in force, so the same tree
 * can serve light and dark. The lookup goes through several tables in a fixed order.
 */
#include "TandroApp/kit/view_paint.hpp"

#include <array>
#include <string>
#include <utility>

namespace tandro::kit {

namespace {

struct RoleColor {
    std::string_view role;
    AdaptiveColor color;
};

// Pairs a role's name with one token read from both schemes: (raised, surface) gives
// ui::role::raised with Light::surface and Dark::surface. A token missing from either scheme
// therefore fails to compile.
#define TANDRO_ROLE_TOKEN(name, token)                                                                       \
    RoleColor {                                                                                              \
        ui::role::name, AdaptiveColor {                                                                      \
            TandroTokens::Light::token, TandroTokens::Dark::token                                            \
        }                                                                                                    \
    }

// What the renderer draws where a view names no colour, in the product's tokens.
constexpr std::array roleColors = {
    TANDRO_ROLE_TOKEN(background, bg),
    TANDRO_ROLE_TOKEN(text, ink),
    TANDRO_ROLE_TOKEN(secondaryText, muted),
    TANDRO_ROLE_TOKEN(placeholder, faint),
    TANDRO_ROLE_TOKEN(raised, surface),
    TANDRO_ROLE_TOKEN(control, surface2),
    TANDRO_ROLE_TOKEN(shade, surface3),
    TANDRO_ROLE_TOKEN(separator, line),
    TANDRO_ROLE_TOKEN(border, lineStrong),
    TANDRO_ROLE_TOKEN(accent, accent),
    TANDRO_ROLE_TOKEN(accentFill, accentFill),
    TANDRO_ROLE_TOKEN(onAccent, onAccent),
    TANDRO_ROLE_TOKEN(link, accentText),
    TANDRO_ROLE_TOKEN(selection, accentSoft),
    TANDRO_ROLE_TOKEN(focusRing, accentLine),
    TANDRO_ROLE_TOKEN(destructive, badText),
    TANDRO_ROLE_TOKEN(destructiveFill, badFill),
    TANDRO_ROLE_TOKEN(switchOff, fill),
    TANDRO_ROLE_TOKEN(track, fill2),
    TANDRO_ROLE_TOKEN(badge, badge),
};

#undef TANDRO_ROLE_TOKEN

} // namespace

ui::Color color(const Palette::Named& named, double opacity) {
    return ui::Color(std::string(named.token), opacity);
}

// Geometry and stop locations come from the design gradient, the colours from the names given. The
// shorter list decides: three stops with two names give two stops.
ui::RadialGradient gradient(const RadialGradient& gradient, std::span<const std::string_view> stopTokens) {
    ui::RadialGradient out;
    out.center = gradient.center;
    out.startRadius = gradient.startRadius;
    out.endRadius = gradient.endRadius;
    for (std::size_t i = 0; i < gradient.stops.size() && i < stopTokens.size(); ++i) {
        const GradientStop& stop = gradient.stops[i];
        out.stops.push_back(ui::GradientStop{ui::Color(std::string(stopTokens[i]), 1), stop.location});
    }
    return out;
}

// The first match wins, so a name present in two tables takes the colour of the earlier one;
// moving a block can change what is drawn.
std::optional<ui::Srgb> resolve(std::string_view token, ui::ColorScheme scheme) {
    if (const Palette::Named* named = Palette::find(token))
        return named->resolve(scheme);
    // The orb's tokens give their light value whatever the scheme.
    for (const auto& named : TandroTokens::Orb::colorTokens) {
        if (named.name == token)
            return named.light;
    }
    for (const auto& r : roleColors) {
        if (r.role == token)
            return r.color.resolve(scheme);
    }
    for (const auto& named : Palette::systemColors) {
        if (named.token == token)
            return named.resolve(scheme);
    }
    // The view layer's own.
    if (token == "white")
        return ui::Srgb::hex(0xFFFFFF);
    if (token == "black")
        return ui::Srgb::hex(0x000000);
    // Black at zero opacity, so it counts as a known colour and not as a failed lookup.
    if (token == "clear")
        return ui::Srgb::hex(0x000000, 0);
    return std::nullopt;
}

} // namespace tandro::kit
