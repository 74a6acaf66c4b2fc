/*
 * Draws the sheet that puts the waiting version live, and runs the approval behind its button. The
 * body reads the site, the waiting version and the publishing state from the model, and keeps two
 * cells of its own: the request key and the last problem. Pressing approve starts a coroutine that
 * publishes under the current key and then either closes the sheet or leaves a problem and a new
 * key for the next body to use. The two previews are non-interactive PreviewPanes built by column.
 */
#include "TandroApp/website/review_sheet.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/website_format.hpp"
#include "base/random/uuid.hpp"
#include "base/text/unicode.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

// Lowercased, so the key has one spelling whatever case makeUuid gives.
std::string freshKey() {
    return text::lowercased(makeUuid());
}

// Parameters are taken by value because the coroutine outlives the button's closure call: its
// frame must own the model, both state handles and the close callback across the co_await.
rt::Task<void> approve(std::shared_ptr<WebsiteModel> model, ui::State<std::string> key,
                       ui::State<std::optional<Problem>> problem, std::function<void()> close) {
    auto publishing = model->publish(key.get());
    auto outcome = co_await std::move(publishing);
    // The outcome is written on success as well, so a note left by an earlier failed attempt is
    // cleared before the sheet closes.
    problem.set(outcome);
    if (outcome) {
        // The next approval is a new request, never a replay of the one that failed.
        key.set(freshKey());
        co_return;
    }
    // close is empty by default in ReviewSheet, and calling an empty std::function throws.
    if (close)
        close();
}

} // namespace

// tint marks the version being approved, with accent text and a border of 2 in place of 1.
// changeLive is not passed on and keeps its default, false, so in demo mode the two columns differ
// only by their address.
ui::Node ReviewSheet::column(const std::string& title, const std::optional<std::string>& url, bool tint,
                             bool demo, demo::Story story) {
    ui::Node heading = kit::Text(title, {.style = ui::TextStyle::callout,
                                         .weight = ui::Weight::semibold,
                                         .color = tint ? Palette::accentText : Palette::ink});
    ui::Node preview = PreviewPane{url, demo, false, false, story};
    preview.clipShape(ui::roundedRectangle(8))
        .border(kit::color(tint ? Palette::accent : Palette::line), tint ? 2 : 1, ui::roundedRectangle(8));
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, {heading, preview});
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return stack;
}

ui::Node ReviewSheet::body(ui::Context& context) const {
    const auto m = model;
    // freshKey() runs on each call of body, but its result is just the starting value of the cell.
    // While the sheet stays open the key in use is changed by approve alone, after a failure.
    auto key = context.state<std::string>("key", freshKey());
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    const auto& site = m->site.get();
    const auto& env = context.env();

    ui::Node title =
        kit::Text("Review your changes", {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> rows{title};
    if (site && site->live)
        rows.push_back(
            kit::Text("Since the live site was last updated, " +
                          WebsiteFormat::when(site->live->publishedAt, env.currentTime(),
                                              TimeZone::orCurrent(env.timeZone), text::Locale(env.locale)) +
                          ".",
                      {.color = Palette::muted}));
    const auto waiting = m->waiting();
    // With nothing waiting, one sentence stands in for the previews, message, check and host. The
    // buttons below are still added, and canPublish() governs the approve button.
    if (!waiting) {
        rows.push_back(kit::Text("Nothing is waiting to go live.", {.color = Palette::muted}));
    } else {
        const bool demo = m->demo.get();
        // Without a site or a live address this is nullopt, and outside demo mode the left pane
        // then shows its placeholder sentence.
        const auto live = site && site->liveUrl ? WebsiteModel::address(*site->liveUrl) : std::nullopt;
        ui::Node previews =
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 14},
                       {column("Live now", live, false, demo, demo::storyOf(m->org())),
                        column("After you approve", WebsiteModel::address(waiting->previewUrl), true, demo,
                               demo::storyOf(m->org()))});
        // Both columns ask for unlimited height, so this fixed height is what bounds the row.
        previews.frame(ui::FrameSpec{.height = 220});
        rows.push_back(std::move(previews));
        if (waiting->message) {
            ui::Node icon = ui::SymbolImage(std::string(ui::sym::doc_text));
            icon.foreground(kit::color(Palette::muted)).accessibilityHidden();
            rows.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                      {icon, kit::Text(*waiting->message, {.color = Palette::ink})}));
        }
        // Only passed and pending have a line. A missing check or another value adds none, so
        // nothing is claimed about it here.
        if (waiting->check && *waiting->check == studio::Version::Check::passed) {
            ui::Node line =
                ui::Label("Checked first: every page opens, it looks right on phones, no links are broken.",
                          std::string(ui::sym::checkmark_circle_fill));
            line.foreground(kit::color(Palette::okText));
            rows.push_back(std::move(line));
        } else if (waiting->check && *waiting->check == studio::Version::Check::pending) {
            ui::Node line = ui::Label("Studio is still checking it.", std::string(ui::sym::hourglass));
            line.foreground(kit::color(Palette::muted));
            rows.push_back(std::move(line));
        }
        // The host is the service's text: it goes in as a run of its own, never as Markdown source.
        rows.push_back(ui::Text({ui::Plain("Goes live at "), ui::Strong(site ? site->mainHost : "")}));
        rows.push_back(
            kit::Text("Live within a few seconds. You can put back what was there before at any time.",
                      {.style = ui::TextStyle::callout, .color = Palette::muted}));
    }
    ui::Node keep = SecondaryButton{"Keep editing", std::nullopt, false, false, close};
    keep.frame(ui::FrameSpec{.width = 160});
    // The closure copies the model, the state handles and close, so it needs nothing from this
    // ReviewSheet value when pressed. The key is read from its cell once approve runs, which is
    // how a renewed key is picked up.
    ui::Node go =
        PrimaryButton{"Approve to go live",
                      std::string("Going live\u2026"),
                      m->publishing.get(),
                      std::nullopt,
                      !m->canPublish(),
                      [m, key, problem, close = close] { app::start(m, approve(m, key, problem, close)); },
                      ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::command}};
    go.frame(ui::FrameSpec{.width = 220});
    rows.push_back(ui::HStack({.alignment = ui::VAlign::center}, {ui::Spacer(), keep, go}));
    // What an action comes to is said under its buttons, the last row: nothing above it moves as it comes.
    if (*problem)
        rows.push_back(keyedNote(**problem));
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows));
    sheet.padding(22).frame(ui::FrameSpec{.minWidth = 680}).testId("review-sheet");
    return sheet;
}

} // namespace tandro
