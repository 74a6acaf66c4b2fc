/*
 * Collects an optional icon and the title into a row, dresses it as a full-width capsule and wraps
 * it in a plain button.
 */
#include "TandroApp/kit/secondary_button.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node SecondaryButton::body(ui::Context&) const {
    std::vector<ui::Node> parts;
    // The icon gets its own medium weight, while the semibold below is set on the row.
    if (icon)
        parts.push_back(ui::SymbolImage(*icon)
                            .font(ui::Font::of(ui::TextStyle::body, ui::Weight::medium))
                            .accessibilityHidden());
    parts.push_back(ui::Text(title));

    ui::FrameSpec full{.maxWidth = ui::infinity, .minHeight = 32};
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(parts));
    // Disabling fades the ink to 0.4 and leaves the background at full strength.
    label.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .frame(full)
        .foreground(kit::color(Palette::ink, disabled ? 0.4 : 1))
        .background(kit::color(bordered ? Palette::surface : Palette::fill3), ui::capsule());
    // The outline uses the same capsule as the background, so the two edges match.
    if (bordered)
        label.border(kit::color(Palette::line), 1, ui::capsule());
    label.contentShape(ui::capsule());

    ui::Node button = ui::Button(label, action);
    button.buttonStyle(ui::ButtonStyle::plain).disabled(disabled);
    return button;
}

} // namespace tandro
