#include "TandroApp/kit/panel.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/core/node_data.hpp"

namespace tandro {

ui::Node panel(ui::Node content, double padding) {
    ui::FrameSpec stretch{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};
    // The border is stroked inside the outline, so it adds nothing to the panel's size.
    content.padding(padding)
        .frame(stretch)
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    return content;
}

} // namespace tandro
