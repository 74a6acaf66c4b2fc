/*
 * Builds a borderless text link that opens its address through the same environment browser as
 * WebButton.
 */
#include "TandroApp/kit/web_link.hpp"

#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node WebLink::body(ui::Context& context) const {
    // Without an address nothing is drawn, and this check must stay ahead of the closure, which
    // dereferences `url`.
    if (!url)
        return ui::Empty();
    ui::Node link = ui::Button(kit::Text(title, {.color = Palette::accentText}),
                               [browser = context.env().get(browserEnvironment), url = *url, title = title] {
                                   if (browser)
                                       browser->open(url, "\u201C" + title.str() + "\u201D");
                               });
    link.buttonStyle(ui::ButtonStyle::borderless).accessibilityHint("Opens in your browser");
    return link;
}

} // namespace tandro
