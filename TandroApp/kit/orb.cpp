#include "TandroApp/kit/orb.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "design/tandro_tokens.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

ui::Animation Orb::pulseAnimation() {
    return ui::Animation::easeInOut(0.9).repeatingForever(true);
}

ui::Node Orb::body(ui::Context& context) const {
    const auto pulse = context.state<bool>("pulse", false);
    const bool reduceMotion = context.env().reduceMotion;

    // Going quiet is immediate; coming alive swings for as long as the pulse stays on.
    const auto react = [pulse](bool glowingNow, bool reduceMotionNow) {
        pulse.set(glowingNow && !reduceMotionNow);
    };

    const ui::RadialGradient fill =
        kit::gradient(TandroTokens::Orb::body(size), TandroTokens::Orb::stopTokens);
    ui::Node rim = ui::ShapeView(ui::circle().strokeBorder(
        ui::Color(std::string(TandroTokens::Orb::rimToken)), std::max(size / 32, 1.0)));
    rim.blendMode(ui::BlendMode::plusLighter);

    ui::Node orb = ui::ShapeView(ui::circle().fill(fill));
    orb.overlay(rim).frame(size, size);
    const ui::Color accent = kit::color(Palette::accent);
    if (glowing)
        orb.shadow(accent.withOpacity(*pulse ? 0.55 : 0.3), size / 2);
    else
        orb.shadow(accent.withOpacity(0), 0);
    orb.scale(glowing && *pulse && !reduceMotion ? 1.04 : 1);
    if (glowing && *pulse)
        orb.animation(pulseAnimation(), *pulse);
    orb.accessibilityHidden()
        .onAppear([react, glowing = glowing, reduceMotion] { react(glowing, reduceMotion); })
        .onChange<bool>(glowing, [react, reduceMotion](const bool& now) { react(now, reduceMotion); });
    return orb;
}

} // namespace tandro
