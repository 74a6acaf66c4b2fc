#include "TandroApp/kit/orb.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "base/async/sleep.hpp"
#include "design/tandro_tokens.hpp"
#include "ui/core/reduce_motion.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

namespace {

// The orb's reaction, run as a task: it comes once the orb has been drawn with the look it had, so that a
// breath swings from the resting glow it held. A turn of the queue first: the window that shows a first Home
// draws the orb in a turn queued after its task.
rt::Task<void> setPulse(ui::State<bool> pulse, bool on) {
    if (on)
        (void)co_await rt::sleepFor(rt::Duration::zero());
    pulse.set(on);
}

} // namespace

ui::Animation Orb::pulseAnimation() {
    return ui::Animation::easeInOut(0.9).repeatingForever(true);
}

ui::Node Orb::body(ui::Context& context) const {
    const auto pulse = context.state<bool>("pulse", false);
    const bool reduceMotion = context.env().reduceMotion;

    // The desktop's answer that corrects what the start read is read as if it had been there when shown.
    const bool corrected = context.env().get(ui::reduceMotionCorrected);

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
    // Going quiet shows at once (the look above follows `glowing`); coming alive swings for as long as the
    // pulse stays on. Reacts when first shown and whenever `glowing` changes.
    orb.accessibilityHidden().task(std::pair{glowing, corrected},
                                   [pulse, on = glowing && !reduceMotion] { return setPulse(pulse, on); });
    return orb;
}

} // namespace tandro
