#include "TandroApp/kit/view_paint.hpp"

#include "design/tandro_tokens.hpp"

#include <string>
#include <utility>

namespace tandro::kit {

namespace {

struct Fixed {
    std::string_view token;
    Color color;
};

constexpr std::array<Fixed, 12> fixedColors = {{
    {orb::stops[0], TandroTokens::Orb::stops[0].color},
    {orb::stops[1], TandroTokens::Orb::stops[1].color},
    {orb::stops[2], TandroTokens::Orb::stops[2].color},
    {orb::stops[3], TandroTokens::Orb::stops[3].color},
    {orb::stops[4], TandroTokens::Orb::stops[4].color},
    {orb::highlight, TandroTokens::Orb::highlight},
    {orb::shade, TandroTokens::Orb::shade},
    {orb::rim, TandroTokens::Orb::rim},
    {orb::glow, TandroTokens::Orb::glow},
    {"white", Color::hex(0xFFFFFF)},
    {"black", Color::hex(0x000000)},
    {"clear", Color::hex(0x000000, 0)},
}};

} // namespace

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
    for (const Fixed& fixed : fixedColors) {
        if (fixed.token == token)
            return fixed.color;
    }
    return std::nullopt;
}

} // namespace tandro::kit
