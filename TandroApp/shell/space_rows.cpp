/*
 * Builds the space list from the session: one row for each business in the session's order, then
 * Me, then a separate button for adding a business. `body` reads the businesses, the current space
 * and the person, and `row` turns each space into a button. A press switches the session's space
 * first and calls `onPick` second, so whoever handles `onPick` runs after the switch was asked
 * for. The numbers shown come from the two shortcut functions, which rely on rows standing in list
 * order.
 */
#include "TandroApp/shell/space_rows.hpp"

#include "TandroApp/kit/space_tile.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/session/session_model.hpp"

#include <algorithm>

namespace tandro {

namespace {

ui::Node header(ui::Words text) {
    ui::Node node = ui::Text(text);
    node.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .padding(ui::EdgeInsets{10, 12, 2, 12})
        .accessibilityTraits(ui::AccessibilityTrait::header)
        // A screen reader counts the spaces among themselves: a header is no place among them.
        .accessibilityHidden();
    return node;
}

// Builds one space's button: tile, name over subtitle, and a mark at the far end. `action` must be
// callable, while an empty `onPick` is skipped.
ui::Node row(const std::string& title, const std::string& subtitle, ui::Node tile, bool selected,
             std::optional<int> shortcut, std::function<void()> action, std::function<void()> onPick) {
    ui::Node name = ui::Text(title);
    name.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .foreground(kit::color(Palette::ink))
        .lineLimit(1);
    ui::Node sub = ui::Text(subtitle);
    sub.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted)).lineLimit(2);
    ui::Node mark = ui::Empty();
    // The checkmark takes the shortcut's place, so the current space's row shows no number; a row
    // with neither keeps an empty mark.
    if (selected) {
        mark = ui::SymbolImage("checkmark");
        mark.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
            .foreground(kit::color(Palette::accentText));
    } else if (shortcut) {
        mark = ui::Text(ui::own("\u2318" + std::to_string(*shortcut)));
        // The shortcut keeps its one line; the subtitle beside it wraps instead.
        mark.font(ui::Font::of(ui::TextStyle::caption).designed(ui::FontDesign::monospaced))
            .foreground(kit::color(Palette::muted))
            .fixedSize();
    }
    ui::FrameSpec frame{.minHeight = 44};
    ui::Node label =
        ui::HStack(ui::HStackOptions{ui::VAlign::center, 12},
                   {std::move(tile), ui::VStack(ui::VStackOptions{ui::HAlign::leading, 1}, {name, sub}),
                    ui::Spacer(8), mark});
    label.padding(ui::EdgeInsets{6, 12, 6, 12})
        .frame(frame)
        .background(selected ? kit::color(Palette::sel) : ui::Color::clear(), ui::roundedRectangle(12))
        .contentShape(ui::rectangle());
    ui::Node button = ui::Button(label, [action, onPick] {
        action();
        if (onPick)
            onPick();
    });
    button.buttonStyle(ui::ButtonStyle::plain);
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

} // namespace

// `index` counts from zero in list order: 0 gives 1, 7 gives 8, and 8 gives none. Stopping at 8
// keeps 9 free for Me.
std::optional<int> SpaceRows::businessShortcut(std::size_t index) {
    if (index < 8)
        return static_cast<int>(index) + 1;
    return std::nullopt;
}

// One past the last numbered business, so it never equals a business's number: no businesses gives
// 1, three give 4, and eight or twenty give 9. The cap is applied before the cast, so a large
// count can't overflow the int.
int SpaceRows::meShortcut(std::size_t businessCount) {
    return static_cast<int>(std::min<std::size_t>(businessCount, 8)) + 1;
}

ui::Node SpaceRows::body(ui::Context& context) const {
    std::vector<ui::Node> children;
    const auto& businesses = session->businesses.get();
    const Space current = session->space.get();
    // A local copy of the pointer for the handlers to capture: they then own a share of the
    // session and don't depend on this `SpaceRows` still existing when a press comes.
    auto session = this->session;
    if (!businesses.empty()) {
        children.push_back(header("Businesses"));
        for (std::size_t i = 0; i < businesses.size(); ++i) {
            const Business& business = businesses[i];
            std::string subtitle = Business::roleName(business.role);
            if (business.demo)
                subtitle += " \u00B7 Demo";
            // The handler copies the business's id, since `business` refers into the session's
            // list and may be gone by the time of the press.
            ui::Node r = row(
                business.name, subtitle, SpaceTile{business.name, false, 30},
                current == Space::business(business.id), businessShortcut(i),
                [session, id = business.id] { session->switchTo(Space::business(id)); }, onPick);
            // Ties the row's identity to the business instead of its position in the list.
            r.id(business.id);
            children.push_back(std::move(r));
        }
    }
    children.push_back(header("Personal"));
    const auto& person = session->person.get();
    children.push_back(row(
                           "Me", "Your own email, calendar and calls. Only you see this.",
                           SpaceTile{person ? person->name : std::string("Me"), true, 30}, current.isMe(),
                           meShortcut(businesses.size()), [session] { session->switchTo(Space::me()); },
                           onPick)
                           .id("me"));

    ui::Node plus = ui::SymbolImage("plus");
    plus.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold)).frame(ui::FrameSpec{.width = 30});
    ui::Node addText = ui::Text("Add a business");
    addText.fontWeight(ui::Weight::semibold);
    ui::FrameSpec addFrame{.minHeight = 36};
    ui::Node addLabel = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12}, {plus, addText, ui::Spacer()});
    addLabel.foreground(kit::color(Palette::accentText))
        .frame(addFrame)
        .padding(ui::EdgeInsets{0, 12, 0, 12})
        .contentShape(ui::rectangle());
    // Everything the press needs is captured by value while the body is built. Without a browser
    // in the environment no page opens, but `onPick` still runs. The current space isn't touched
    // here.
    ui::Node add = ui::Button(addLabel, [browser = context.env().get(browserEnvironment),
                                         server = session->environment.server, onPick = onPick] {
        if (browser)
            browser->open(server, "the page to add a business");
        if (onPick)
            onPick();
    });
    add.buttonStyle(ui::ButtonStyle::plain);
    // The spaces are one choice (a screen reader reads them as radio buttons, counted among themselves: the
    // headers between them are left out for it); adding a business is not one of them, so it stands in a
    // group of its own, after them.
    ui::Node spaces = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, std::move(children));
    return ui::VStack(
        ui::VStackOptions{ui::HAlign::leading, 2},
        {std::move(spaces), ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, {std::move(add)})});
}

} // namespace tandro
