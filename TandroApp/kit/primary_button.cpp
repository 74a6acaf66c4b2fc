/*
 * Builds a full-width capsule label from the busy, icon and disabled state, then wraps it in a
 * plain button that carries the action and the optional shortcut.
 */
#include "TandroApp/kit/primary_button.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node PrimaryButton::body(ui::Context&) const {
    // Being busy without a busyTitle keeps the normal title.
    const ui::Words shown = busy && busyTitle ? *busyTitle : title;
    ui::Node lead = ui::Empty();
    // The spinner takes the icon's place, so the two never show together.
    if (busy)
        lead = ui::Spinner().controlSize(ui::ControlSize::small).tint(kit::color(Palette::onAccent));
    else if (icon)
        lead = ui::SymbolImage(*icon).accessibilityHidden();

    ui::FrameSpec full{.maxWidth = ui::infinity, .minHeight = 32};
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {lead, ui::Text(shown)});
    label.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .frame(full)
        .foreground(kit::color(Palette::onAccent))
        .background(kit::color(Palette::accentFill, disabled ? 0.45 : 1), ui::capsule())
        .contentShape(ui::capsule());

    ui::Node button = ui::Button(label, action);
    // The spoken label is the words on show, so it changes with the busy state too.
    button.buttonStyle(ui::ButtonStyle::plain).disabled(busy || disabled).accessibilityLabel(shown);
    if (shortcut)
        button.keyboardShortcut(*shortcut, shortcutOn);
    return button;
}

} // namespace tandro
