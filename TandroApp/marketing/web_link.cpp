/*
 * Passes on a service's text as a link address only if it meets the app's web address test, and
 * draws a count as a small pill.
 */
#include "TandroApp/marketing/web_link.hpp"

#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"

namespace tandro {

std::optional<std::string> webAddress(const std::string& text) {
    if (!app::isWebURL(text))
        return std::nullopt;
    return text;
}

ui::Node Badge::body(ui::Context&) const {
    const std::string n = std::to_string(count);
    ui::Node text = ui::Text(n);
    // Both minimums are 16, so one digit doesn't shrink the pill; the spoken label replaces the
    // bare number, as in "3 waiting".
    text.font(ui::Font::of(ui::TextStyle::caption2, ui::Weight::semibold).monospacedDigit())
        .padding(ui::Edge::horizontal, 5)
        .frame(ui::FrameSpec{.minWidth = 16, .minHeight = 16})
        .foreground(kit::color(Palette::accentText))
        .background(kit::color(Palette::accentSoft), ui::capsule())
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(n + " waiting");
    return text;
}

} // namespace tandro
