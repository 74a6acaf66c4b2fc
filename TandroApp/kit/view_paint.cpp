#include "TandroApp/kit/view_paint.hpp"

#include <string>
#include <utility>

namespace tandro::kit {

ui::Color color(const Palette::Named& named, double opacity) {
    return ui::Color(std::string(named.token), opacity);
}

ui::RadialGradient gradient(const RadialGradient& gradient, std::span<const std::string_view> stopTokens) {
    ui::RadialGradient out;
    out.center = ui::UnitPoint{gradient.center.x, gradient.center.y};
    out.startRadius = gradient.startRadius;
    out.endRadius = gradient.endRadius;
    for (std::size_t i = 0; i < gradient.stops.size() && i < stopTokens.size(); ++i) {
        const GradientStop& stop = gradient.stops[i];
        out.stops.push_back(ui::GradientStop{ui::Color(std::string(stopTokens[i]), 1), stop.location});
    }
    return out;
}

std::optional<Color> resolve(std::string_view token, Appearance appearance) {
    if (auto color = Palette::resolve(token, appearance))
        return color;
    for (const auto& named : TandroTokens::Orb::colorTokens) {
        if (named.name == token)
            return named.light;
    }
    // The view layer's own.
    if (token == "white")
        return Color::hex(0xFFFFFF);
    if (token == "black")
        return Color::hex(0x000000);
    if (token == "clear")
        return Color::hex(0x000000, 0);
    return std::nullopt;
}

} // namespace tandro::kit
