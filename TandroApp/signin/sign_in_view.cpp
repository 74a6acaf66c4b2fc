#include "TandroApp/signin/sign_in_view.hpp"

#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/view_paint.hpp"

namespace tandro {

ui::Node SignInView::body(ui::Context&) const {
    ui::Node title = ui::Text("Sign in to tandro");
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    ui::Node fill = ui::ColorFill(kit::color(Palette::bg));
    return ui::ZStack({fill, ui::VStack(ui::VStackOptions{ui::HAlign::center, 16}, {Orb{.size = 40}, title})})
        .testId("sign-in");
}

} // namespace tandro
