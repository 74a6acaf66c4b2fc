/*
 * Draws a space either as an Avatar or as a coloured tile with initials, both hidden from
 * accessibility.
 */
#include "TandroApp/kit/space_tile.hpp"

#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "core/business.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node SpaceTile::body(ui::Context&) const {
    if (me) {
        ui::Node avatar = Avatar{title, size};
        avatar.accessibilityHidden();
        return avatar;
    }
    const std::string initials = Business::initials(title);
    ui::Node tile = ui::Text(initials.empty() ? "\u2022" : initials);
    // The letters and corners scale with the tile: a size of 50 gives 18 point text and a corner
    // radius of 14.
    tile.font(ui::Font::system(size * 0.36, ui::Weight::bold))
        .foreground(ui::Color::white())
        .frame(size, size)
        .background(kit::color(Palette::avatar(title)), ui::roundedRectangle(size * 0.28))
        .accessibilityHidden();
    return tile;
}

} // namespace tandro
