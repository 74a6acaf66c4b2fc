/*
 * Builds the shared title and full-width layout of the Me screens, each taking its content by
 * value and returning the styled node.
 */
#include "TandroApp/me/me_view_parts.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/me/me_model.hpp"
#include "base/async/spawn.hpp"

namespace tandro::me {

ui::Node title(ui::Words text) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    return node;
}

ui::Node filling(ui::Node node) {
    // Leading alignment matters once the frame is wider than its content.
    node.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    return node;
}

} // namespace tandro::me
