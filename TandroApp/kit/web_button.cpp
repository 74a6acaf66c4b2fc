/*
 * Builds a button that hands its address and its quoted title to the environment's browser.
 */
#include "TandroApp/kit/web_button.hpp"

#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

// The closure keeps copies of the browser pointer, address and title from build time. With no
// browser in the environment the button still shows, but a press does nothing.
ui::Node WebButton::body(ui::Context& context) const {
    ui::Node button = ui::Button(ui::Label(title, ui::sym::arrow_up_right_square),
                                 [browser = context.env().get(browserEnvironment), url = url, title = title] {
                                     // Browser::open itself drops links that are neither https nor to this
                                     // machine.
                                     if (browser)
                                         browser->open(url, "\u201C" + title.str() + "\u201D");
                                 });
    button.accessibilityHint("Opens in your browser");
    if (!label.empty())
        button.accessibilityLabel(label);
    return button;
}

} // namespace tandro
