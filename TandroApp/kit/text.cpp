/*
 * Builds a text node and sets a font or colour only where the look asks for one.
 */
#include "TandroApp/kit/text.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

namespace tandro::kit {

ui::Node Text(ui::Words text, TextLook look) {
    ui::Node node = ui::Text(std::move(text));
    // A style alone passes on an empty weight.
    if (look.style || look.weight)
        node.font(ui::Font::of(look.style.value_or(ui::TextStyle::body), look.weight));
    if (look.color)
        node.foreground(color(*look.color));
    return node;
}

} // namespace tandro::kit
