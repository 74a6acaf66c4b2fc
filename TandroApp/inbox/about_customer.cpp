/*
 * Builds the panel of facts about a customer as a column of sections. The name row is always
 * there; figures, addresses and the open order are added only when there is something to show, so
 * a new customer gets a short panel rather than empty headings. body only reads its fields and
 * keeps no state of its own.
 */
#include "TandroApp/inbox/about_customer.hpp"

#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "base/time/iso8601.hpp"

namespace tandro {

namespace {

/// One figure over its caption, read as one.
ui::Node stat(const std::string& value, const std::string& label) {
    ui::Node figure = kit::Text(value, {.style = ui::TextStyle::headline, .color = Palette::ink});
    figure.monospacedDigit();
    ui::Node stack = ui::VStack(
        {.alignment = ui::HAlign::leading, .spacing = 0},
        {std::move(figure), kit::Text(label, {.style = ui::TextStyle::caption, .color = Palette::muted})});
    stack.accessibilityElement(ui::AccessibilityChildren::combine);
    return stack;
}

} // namespace

ui::Node AboutCustomer::body(ui::Context&) const {
    // One name serves both the headline and the avatar, so the two cannot differ.
    const std::string shown = about.name ? *about.name : name;
    std::vector<ui::Node> titles{kit::Text(shown, {.style = ui::TextStyle::headline, .color = Palette::ink})};
    if (about.regular)
        titles.push_back(Pill{"Repeat customer", Pill::Tone::ok});
    std::vector<ui::Node> sections{
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                   {Avatar{shown, 40},
                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, std::move(titles))})};

    // Either figure brings in both: no visits but money spent still shows "0" over "visits". With
    // neither, the last visit is left out too, even if it is known.
    if (about.visits > 0 || about.spent.amount > 0) {
        std::vector<ui::Node> figures{
            stat(std::to_string(about.visits), "visits"),
            stat(MoneyWords::money(about.spent.amount, about.spent.currency, locale), "spent")};
        // A missing or unreadable time drops only this figure; the other two stay.
        if (const auto last = about.lastVisit ? iso8601::parse(*about.lastVisit) : std::nullopt)
            figures.push_back(stat(TodayWords::fields(*last, "MMMd", zone, locale), "last visit"));
        sections.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 16}, std::move(figures)));
    }
    if (!about.reach.empty()) {
        std::vector<ui::Node> lines;
        for (const auto& way : about.reach) {
            ui::Node address =
                kit::Text(way.address, {.style = ui::TextStyle::subheadline, .color = Palette::ink});
            // The address doubles as the line's identity, so that identity follows the address and
            // not its position in the list.
            address.textSelection().id(way.address);
            lines.push_back(std::move(address));
        }
        sections.push_back(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines)));
    }
    if (about.openOrder) {
        std::string lines;
        // The separator goes before every line but the first, giving for example "2 × Soap, 1 ×
        // Brush".
        for (const auto& l : about.openOrder->lines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(l.qty) + " \u00D7 " + l.name;
        sections.push_back(ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 2},
            {kit::Text("Open order #" + about.openOrder->number, {.style = ui::TextStyle::subheadline,
                                                                  .weight = ui::Weight::semibold,
                                                                  .color = Palette::ink}),
             kit::Text(lines, {.style = ui::TextStyle::footnote, .color = Palette::muted})}));
    }
    ui::Node panel = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(sections));
    // Lets the panel grow to the width on offer while its content stays at the leading edge.
    panel.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    return panel;
}

} // namespace tandro
