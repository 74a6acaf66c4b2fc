/*
 * Puts a label and an amount at opposite ends of a row with a spacer between; `bold` picks
 * semibold body text at full opacity over callout at 0.85, and both texts are read out as one
 * element.
 */
#include "TandroApp/kit/amount_row.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node AmountRow::body(ui::Context&) const {
    ui::Node amount = ui::Text(value);
    amount.monospacedDigit();
    ui::Node row = ui::HStack({ui::Text(label), ui::Spacer(), amount});
    row.font(bold ? ui::Font::of(ui::TextStyle::body, ui::Weight::semibold)
                  : ui::Font::of(ui::TextStyle::callout))
        .foreground(kit::color(Palette::ink, bold ? 1 : 0.85))
        .accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

} // namespace tandro
