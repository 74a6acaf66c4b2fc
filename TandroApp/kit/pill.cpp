/*
 * Draws words on a tinted rounded rectangle whose text and background colours come as a pair from
 * the tone. A tone word from the service is turned into the enum first, so drawing never handles
 * raw words.
 */
#include "TandroApp/kit/pill.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

kit::Tint colors(Pill::Tone tone) {
    switch (tone) {
    case Pill::Tone::blue:
        return {Palette::accentText, Palette::accentSoft};
    case Pill::Tone::ok:
        return {Palette::okText, Palette::okSoft};
    case Pill::Tone::warn:
        return {Palette::warnText, Palette::warnSoft};
    case Pill::Tone::bad:
        return {Palette::badText, Palette::badSoft};
    case Pill::Tone::neutral:
        break;
    }
    // Neutral breaks out of the switch to reach this pair, as would a value outside the enum.
    return {Palette::muted, Palette::fill3};
}

} // namespace

Pill Pill::server(std::string text, std::string_view tone) {
    Tone chosen = Tone::neutral;
    if (tone == "blue")
        chosen = Tone::blue;
    else if (tone == "ok")
        chosen = Tone::ok;
    else if (tone == "warn")
        chosen = Tone::warn;
    else if (tone == "bad")
        chosen = Tone::bad;
    return Pill{std::move(text), chosen};
}

ui::Node Pill::body(ui::Context&) const {
    const kit::Tint tint = colors(tone);
    ui::Node pill = ui::Text(text);
    // The padding comes before the background, so the fill covers the inset and not just the
    // letters.
    pill.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .lineLimit(1)
        .padding(ui::EdgeInsets{3, 7, 3, 7})
        .foreground(kit::color(tint.text))
        .background(kit::color(tint.background), ui::roundedRectangle(6))
        .fixedSize();
    return pill;
}

} // namespace tandro
