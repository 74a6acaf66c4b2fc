/*
 * Builds the consent page as one scrolling column: the orb, the disclosure's title and lead, a
 * card for each provider, the points, the note on revoking, and the buttons. All wording but the
 * button labels and the "Where" caption comes from the disclosure held in `consent`. The body
 * makes each provider card through a local helper, which takes its caption from whereLine. The
 * page keeps no state and records nothing itself: a press runs the callback its creator supplied.
 */
#include "TandroApp/ask/consent_view.hpp"

#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

ui::Node providerCard(const AskModel::Consent::Provider& p) {
    std::vector<ui::Node> lines;
    ui::Node name = ui::Text(p.name);
    name.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
    lines.push_back(name);
    ui::Node does = ui::Text(p.does);
    does.font(ui::Font::of(ui::TextStyle::callout));
    lines.push_back(does);
    // Each entry is its own key in the list, so two equal entries would give the same key.
    lines.push_back(ui::ForEach(
        p.sends, [](const std::string& s) { return s; },
        [](const std::string& entry) {
            return kit::Text("\u2022 " + entry, {.style = ui::TextStyle::callout, .color = Palette::muted});
        }));
    lines.push_back(
        kit::Text(ConsentView::whereLine(p), {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node card = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(lines));
    // The frame widens the card before the background is applied, so the fill covers the full
    // width and not just the text.
    ui::FrameSpec wide{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};
    card.padding(12).frame(wide).background(kit::color(Palette::surface), ui::roundedRectangle(12));
    return card;
}

} // namespace

// With `where` "EU" and `trains` false this gives "Where: EU · Doesn’t train AI on it"; with
// `trains` true it stops after "Where: EU" and says nothing about training.
std::string ConsentView::whereLine(const AskModel::Consent::Provider& provider) {
    std::string line = "Where: " + provider.where;
    if (!provider.trains)
        line += " \u00B7 Doesn\u2019t train AI on it";
    return line;
}

ui::Node ConsentView::body(ui::Context&) const {
    const auto& d = consent.disclosure;
    std::vector<ui::Node> items;
    items.push_back(Orb{36, false});
    ui::Node title = ui::Text(d.title);
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    items.push_back(title);
    // The lead may wrap to the width on offer but keeps its full height, so its text is not cut
    // short.
    ui::Node lead = kit::Text(d.lead, {.style = ui::TextStyle::body, .color = Palette::ink});
    lead.fixedSize(false, true);
    items.push_back(lead);
    // Providers are keyed by name, which therefore has to differ from one provider to the next.
    items.push_back(ui::ForEach(
        d.providers, [](const auto& p) { return p.name; },
        [](const AskModel::Consent::Provider& p) { return providerCard(p); }));
    items.push_back(ui::ForEach(
        d.points, [](const std::string& s) { return s; },
        [](const std::string& point) {
            ui::Node label = ui::Label(point, ui::sym::checkmark);
            label.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::ink));
            return label;
        }));
    items.push_back(kit::Text(d.revoke, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    std::vector<ui::Node> buttons{PrimaryButton{"I agree", std::nullopt, false, std::nullopt, false, agree}};
    // Without a way to leave there is no second button, and `notNow` is dereferenced only after
    // this check.
    if (notNow)
        buttons.push_back(SecondaryButton{"Not now", std::nullopt, false, false, *notNow});
    items.push_back(ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, std::move(buttons)));

    ui::Node column = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 14}, std::move(items));
    // Two frames share the work: this one caps the column at 560, and the outer one takes the
    // whole width so that the column sits in the middle of a wide window.
    ui::FrameSpec limit{.maxWidth = 560, .alignment = ui::Alignment::leading()};
    column.padding(20).frame(limit);
    ui::FrameSpec centred{.maxWidth = ui::infinity};
    ui::Node centre = ui::VStack({column});
    centre.frame(centred);
    ui::Node scroll = ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true}, centre);
    scroll.testId("consent");
    return scroll;
}

} // namespace tandro
