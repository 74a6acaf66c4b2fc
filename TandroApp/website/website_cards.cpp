/*
 * Builds three cards, for a waiting change, a running job and the form for a first site, with two
 * helpers for blank drafts and browser links. The cards lay out what they are handed and what the
 * model holds; optional facts such as a failed check, a time left or a problem add a line only
 * when present. Presses leave through the review callback, through the browser from the
 * environment, or through a spawned task that starts the site and, once that succeeds, turns on
 * the model's editing flag.
 */
#include "TandroApp/website/website_cards.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/website/website_format.hpp"
#include "base/async/spawn.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace website {

bool blankDraft(const std::string& draft) {
    return text::trimSpacesAndTabs(draft).empty();
}

ui::Node browserButton(ui::Context& context, ui::Node label, const std::optional<std::string>& url) {
    // The press keeps its own copy of the parsed address, so it does not depend on the caller's
    // url after this returns. A missing text and one that does not parse both end as an empty
    // node.
    const auto address = url ? WebsiteModel::address(*url) : std::nullopt;
    if (!address)
        return ui::Empty();
    ui::Node button =
        ui::Button(std::move(label), [browser = context.env().get(browserEnvironment), to = *address] {
            // Browser::open drops what is neither https nor on this machine.
            if (browser)
                browser->open(to, "the page on the web");
        });
    button.accessibilityHint("Opens in your browser");
    return button;
}

} // namespace website

namespace {

// A square of the given side with the symbol in it, hidden from accessibility since it is
// decoration beside the card's words.
ui::Node tile(std::string symbol, double side) {
    ui::Node icon = ui::SymbolImage(std::move(symbol));
    icon.foreground(kit::color(Palette::onAccent))
        .frame(ui::FrameSpec{.width = side, .height = side})
        .background(kit::color(Palette::accentFill), ui::roundedRectangle(8))
        .accessibilityHidden();
    return icon;
}

// Both parameters are taken by value: they live in the coroutine's frame, so they outlast the wait
// even when the card that started it is gone.
rt::Task<void> startSite(std::shared_ptr<WebsiteModel> model, std::string words) {
    auto starting = model->start(std::move(words));
    // Only a start that reports success opens editing. After a refusal the flag keeps its value,
    // and NoSiteCard shows the model's sendProblem if there is one.
    if (co_await std::move(starting))
        model->editing = true;
}

} // namespace

ui::Node WaitingCard::body(ui::Context& context) const {
    const auto& env = context.env();
    const TimeZone zone = TimeZone::orCurrent(env.timeZone);
    const text::Locale locale(env.locale);
    std::vector<ui::Node> lines;
    lines.push_back(kit::Text("1 change waiting for your OK", {.style = ui::TextStyle::headline}));
    if (version.message)
        lines.push_back(kit::Text(*version.message, {.color = Palette::ink}));
    lines.push_back(kit::Text("Saved " +
                                  WebsiteFormat::when(version.createdAt, env.currentTime(), zone, locale) +
                                  " \u00b7 not live yet",
                              {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // A version without a check, or with one that is neither pending nor failed, gets no line.
    // These lines only inform: whether approval is possible comes from the model's canPublish()
    // below.
    if (version.check && *version.check == studio::Version::Check::pending)
        lines.push_back(kit::Text("Studio is still checking it. You can approve it once that\u2019s done.",
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    else if (version.check && *version.check == studio::Version::Check::failed)
        lines.push_back(
            kit::Text("Studio\u2019s check found a problem. Ask it to fix it before this goes live.",
                      {.style = ui::TextStyle::caption, .color = Palette::warnText}));
    std::vector<ui::Node> buttons;
    const auto& site = model->site.get();
    // Without the right to publish, or before the site is known, the approve button is missing
    // rather than disabled; the preview button is added either way.
    if (site && site->can.publish) {
        ui::Node approve = PrimaryButton{"Review and approve", std::nullopt,         false,
                                         std::nullopt,         !model->canPublish(), review};
        approve.frame(ui::FrameSpec{.width = 190});
        buttons.push_back(std::move(approve));
    }
    // An empty node when the version has no usable preview address, so the row then shows at most
    // the approve button.
    ui::Node first = website::browserButton(context, ui::Text("See it first"), version.previewUrl);
    first.buttonStyle(ui::ButtonStyle::bordered);
    buttons.push_back(std::move(first));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(buttons));
    row.padding(ui::Edge::top, 4);
    lines.push_back(std::move(row));
    ui::Node text = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines));
    ui::Node card = ui::HStack({.alignment = ui::VAlign::top, .spacing = 12},
                               {tile(std::string(ui::sym::globe), 32), text});
    card.padding(14)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(kit::color(Palette::accentSoft, 0.35), ui::roundedRectangle(12))
        .border(kit::color(Palette::accent, 0.5), 1, ui::roundedRectangle(12))
        .testId("waiting-card");
    return card;
}

std::optional<std::string> RunCard::timeToGo(std::optional<std::int64_t> etaSeconds) {
    // Zero and negative estimates give no line, so a job that runs past its estimate does not
    // claim time left.
    if (!etaSeconds || *etaSeconds <= 0)
        return std::nullopt;
    if (*etaSeconds < 60)
        return "Less than a minute to go";
    // Whole minutes, rounded down: 60 and 119 both read "About 1 min to go", 120 reads "About 2
    // min to go".
    return "About " + std::to_string(*etaSeconds / 60) + " min to go";
}

std::optional<std::string> RunCard::queueLine(std::int64_t queued) {
    if (queued <= 0)
        return std::nullopt;
    if (queued == 1)
        return "1 more message waits for this one.";
    return std::to_string(queued) + " more messages wait for this one.";
}

ui::Node RunCard::body(ui::Context&) const {
    std::vector<ui::Node> lines;
    lines.push_back(
        kit::Text(run.kind == studio::Run::Kind::build ? "Making your website" : "Making your change",
                  {.style = ui::TextStyle::headline}));
    // Makes a fresh spinner where one is needed: in the row of the current step, or in the single
    // row.
    const auto spinner = [] {
        ui::Node s = ui::Spinner();
        s.controlSize(ui::ControlSize::small);
        return s;
    };
    // A service that reports an absurd number of steps gets the short form rather than thousands of rows.
    if (run.step && run.steps && *run.steps >= 2 && *run.steps <= mostRows) {
        const std::int64_t step = *run.step;
        // Steps count from 1. With step 2 of 3, row 1 gets a check mark, row 2 the spinner and row
        // 3 an open circle.
        for (std::int64_t i = 1; i <= *run.steps; ++i) {
            ui::Node marker = ui::Empty();
            if (i < step) {
                marker = ui::SymbolImage(std::string(ui::sym::checkmark_circle_fill));
                marker.foreground(kit::color(Palette::okText));
            } else if (i == step) {
                marker = spinner();
            } else {
                marker = ui::SymbolImage(std::string(ui::sym::circle));
                marker.foreground(kit::color(Palette::muted));
            }
            // The run carries one label, for the step at work, so the other rows can only give
            // their number.
            ui::Node words = kit::Text(i == step ? run.label : "Step " + std::to_string(i),
                                       {.weight = i == step ? ui::Weight::semibold : ui::Weight::regular,
                                        .color = i > step ? Palette::muted : Palette::ink});
            ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {marker, words});
            row.testId("run-step-" + std::to_string(i));
            lines.push_back(std::move(row));
        }
    } else {
        lines.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                   {spinner(), kit::Text(run.label, {.weight = ui::Weight::semibold})}));
    }
    if (auto eta = timeToGo(run.etaSeconds))
        lines.push_back(kit::Text(*eta, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    if (auto waiting = queueLine(queued))
        lines.push_back(kit::Text(*waiting, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node card = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines));
    card.padding(12)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::accent, 0.6), 1, ui::roundedRectangle(12))
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .testId("run-card");
    return card;
}

ui::Node NoSiteCard::body(ui::Context&) const {
    const auto m = model;
    ui::Node title = kit::Text("Let\u2019s make your website",
                               {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node lead =
        kit::Text("Tell tandro about your business in a sentence or two. It plans the pages, writes them "
                  "and shows you before anything goes live.",
                  {.color = Palette::muted});
    // Typing goes into the model's draft through this binding, and the button below reads the same
    // draft to decide whether it is disabled.
    ui::Node field =
        ui::TextField("We\u2019re a small flower shop on Elm Street. We make bouquets to order and "
                      "deliver the same day.",
                      ui::bind(m, &WebsiteModel::draft), ui::TextFieldOptions{.minLines = 3, .maxLines = 6});
    field.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    std::vector<ui::Node> rows{title, lead, field};
    // The draft is read at the press and passed by value, so typing after it does not alter the
    // words already handed to startSite.
    ui::Node make = PrimaryButton{
        "Make my website",
        std::string("Starting\u2026"),
        m->sending.get(),
        std::string(ui::sym::sparkles),
        website::blankDraft(m->draft.get()),
        [m] { rt::spawn(rt::mainQueue(), app::keepingAlive(m, startSite(m, m->draft.peek()))); }};
    make.frame(ui::FrameSpec{.maxWidth = 260});
    rows.push_back(std::move(make));
    // A refused start is said under the button, the card's last row: nothing above it moves as it comes.
    if (const auto& problem = m->sendProblem.get())
        rows.push_back(keyedNote(*problem));
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    ui::Node card = panel(std::move(stack), 20);
    card.frame(ui::FrameSpec{.maxWidth = 640}).testId("no-site-card");
    return card;
}

} // namespace tandro
