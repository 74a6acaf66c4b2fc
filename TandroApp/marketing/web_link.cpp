#include "TandroApp/marketing/web_link.hpp"

#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"

namespace tandro {

std::optional<std::string> WebLink::address(const std::string& text) {
    if (!app::isWebURL(text))
        return std::nullopt;
    return text;
}

ui::Node WebLink::body(ui::Context& context) const {
    if (!url)
        return ui::Empty();
    ui::Node link = ui::Button(title, [browser = context.env().get(browserEnvironment), url = *url] {
        if (browser)
            browser->open(url);
    });
    link.buttonStyle(ui::ButtonStyle::borderless)
        .foreground(kit::color(Palette::accentText))
        .accessibilityHint("Opens in your browser");
    return link;
}

ui::Node Badge::body(ui::Context&) const {
    const std::string n = std::to_string(count);
    ui::Node text = ui::Text(n);
    text.font(ui::Font::of(ui::TextStyle::caption2, ui::Weight::semibold).monospacedDigit())
        .padding(ui::Edge::horizontal, 5)
        .frame(ui::FrameSpec{.minWidth = 16, .minHeight = 16})
        .foreground(kit::color(Palette::accentText))
        .background(kit::color(Palette::accentSoft), ui::capsule())
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(n + " waiting");
    return text;
}

} // namespace tandro
