/*
 * Draws a name's initials as white text on a coloured circle that accessibility skips.
 */
#include "TandroApp/kit/avatar.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "core/business.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node Avatar::body(ui::Context&) const {
    const std::string initials = Business::initials(name);
    ui::Node avatar = ui::Text(initials.empty() ? "?" : initials);
    // The lettering scales with the circle: the default size of 36 gives a font of 13.68.
    avatar.font(ui::Font::system(size * 0.38, ui::Weight::semibold, ui::FontDesign::standard))
        .foreground(ui::Color::white())
        .frame(size, size)
        .background(kit::color(Palette::avatar(name)), ui::circle())
        .accessibilityHidden();
    return avatar;
}

} // namespace tandro
