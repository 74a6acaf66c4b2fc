/*
 * Builds a label through QuietLabelStyle, sets its font and colour, and wraps it in a plain
 * button.
 */
#include "TandroApp/kit/quiet_link.hpp"

#include "TandroApp/kit/quiet_label_style.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node QuietLink::body(ui::Context&) const {
    // The empty node is only a filler: hasIcon comes from the same optional, so makeBody leaves it
    // out.
    ui::Node image = icon ? ui::SymbolImage(*icon).accessibilityHidden() : ui::Empty();
    ui::Node label = QuietLabelStyle{icon.has_value()}.makeBody(ui::Text(title), image);

    ui::FrameSpec frame{.minHeight = 28};
    // Disabling changes the colour but not the weight, which follows `muted` alone.
    label.font(ui::Font::of(ui::TextStyle::callout, muted ? ui::Weight::regular : ui::Weight::semibold))
        .foreground(kit::color(muted || disabled ? Palette::muted : Palette::accentText))
        .frame(frame)
        .contentShape(ui::rectangle());

    ui::Node button = ui::Button(label, action);
    button.buttonStyle(ui::ButtonStyle::plain).disabled(disabled);
    return button;
}

} // namespace tandro
