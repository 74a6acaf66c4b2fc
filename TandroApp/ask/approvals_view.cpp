/*
 * Draws the approvals queue: a header with the count and buttons, then a scrolling column with a
 * status row, one card per proposal and room for a problem note. The body takes its state from the
 * model, and the buttons start the model's tasks, whose results come back through that same state.
 * The first load starts from the screen's task; later ones come from the refresh button or the
 * scroll view's refresh.
 */
#include "TandroApp/ask/approvals_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/ask/proposal_card_view.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <limits>

namespace tandro {

namespace {

// Skips the read once any load has ended, so showing the screen again keeps the list it has. The
// shared pointer is taken by value, which keeps the model alive while the task runs.
rt::Task<void> loadIfNeeded(std::shared_ptr<ApprovalsModel> model) {
    if (!model->loaded.peek()) {
        rt::Task<void> load = model->load();
        co_await std::move(load);
    }
}

} // namespace

ui::Node ApprovalsView::body(ui::Context&) const {
    // The handlers below capture this copy, so they share ownership of the model and do not depend
    // on the view object.
    auto m = model;
    const auto& items = m->items();
    const auto waiting = m->waiting();
    const auto& deciding = m->deciding();
    const bool loading = m->loading();
    const bool loaded = m->loaded();
    const auto& problem = m->problem();

    ui::Node title = ui::Text("Needs your OK");
    title.font(ui::Font::of(ui::TextStyle::headline))
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> header{std::move(title)};
    // Counts the pending proposals, not the cards: with five items of which two are pending it
    // says "2 waiting", and with none it is left out.
    if (!waiting.empty()) {
        ui::Node badge = ui::Text(std::to_string(waiting.size()) + " waiting");
        badge.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
            .foreground(kit::color(Palette::accentText))
            .padding(ui::EdgeInsets{3, 8, 3, 8})
            .background(kit::color(Palette::accentSoft), ui::capsule());
        header.push_back(std::move(badge));
    }
    header.push_back(ui::Spacer());
    // `m` goes along with the task because whoever starts one must keep the model alive until it
    // ends.
    ui::Node refresh =
        ui::Button(ui::SymbolImage(ui::sym::arrow_clockwise), [m] { app::start(m, m->load()); });
    refresh.buttonStyle(ui::ButtonStyle::borderless)
        .keyboardShortcut(ui::Key("r"), ui::KeyModifiers::command)
        .accessibilityLabel("Refresh");
    header.push_back(std::move(refresh));
    // The button appears only when the view was given a close action.
    if (close) {
        ui::Node closeButton = ui::Button(ui::SymbolImage(ui::sym::xmark), *close);
        closeButton.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Close").cancelAction();
        header.push_back(std::move(closeButton));
    }
    ui::Node headerRow = ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, std::move(header));
    headerRow.padding(ui::Edge::horizontal, 16).frame(ui::FrameSpec{.minHeight = 48});

    std::vector<ui::Node> content;
    // Limited to the time before the first load has ended; a later refresh leaves the cards
    // without this row above them.
    if (loading && !loaded) {
        ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 10},
                                  {ui::Spinner().controlSize(ui::ControlSize::small),
                                   ui::Text("Getting what waits for you\u2026")});
        row.foreground(kit::color(Palette::muted));
        content.push_back(std::move(row));
    } else if (items.empty() && loaded && !problem) {
        // Shown only without a problem: after a failed first read the list is empty too, and
        // saying that nothing waits could be false.
        ui::Node icon = ui::SymbolImage(ui::sym::checkmark_circle);
        icon.foreground(kit::color(Palette::accentText));
        ui::Node words = ui::Text("Nothing waits for your OK.");
        words.foreground(kit::color(Palette::ink));
        content.push_back(
            ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, {std::move(icon), std::move(words)}));
    }
    // One card at most takes the keyboard shortcuts, so a key press has a single target. With A
    // decided and B and C pending, that is B; once B is decided, it is C.
    const std::optional<std::string> first =
        waiting.empty() ? std::nullopt : std::optional(waiting.front().id);
    // Runs over `items`, not `waiting`, so a decided proposal keeps its card and place and shows
    // its new status.
    ui::Node cards = ui::ForEach(
        items, [](const Proposal& p) { return p.id; },
        [m, &deciding, &first](const Proposal& p) -> ui::Node {
            ProposalCardView card;
            card.proposal = p;
            // Busy is judged per card, so a decision under way on one proposal leaves the others
            // usable.
            card.busy = deciding.contains(p.id);
            card.takesShortcuts = first && *first == p.id;
            // `p` is captured by copy, so a click acts on the proposal as this card showed it,
            // even if the list has been replaced since.
            card.approve = [m, p] { app::start(m, m->approve(p)); };
            card.deny = [m, p] { app::start(m, m->deny(p)); };
            // Undo is the conversation's; this queue offers none.
            if (p.preview.contains("editHref"))
                card.edit = [m, p] { app::start(m, m->edit(p)); };
            return card;
        });
    cards.id("cards");
    content.push_back(std::move(cards));
    // A failed read or decision is said after the cards are drawn: past the last card, in room kept for it,
    // it moves none of them.
    content.push_back(noteRoom(loading || m->busy(), problem));

    ui::Node list = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 12}, std::move(content));
    // The order of the frames matters: the inner one caps the column at 640, and the outer one
    // lets the area around it take the full width.
    list.padding(16)
        .frame(ui::FrameSpec{.maxWidth = 640, .alignment = ui::Alignment::leading()})
        .frame(ui::FrameSpec{.maxWidth = std::numeric_limits<double>::infinity()});
    ui::Node scroll = ui::ScrollView(std::move(list));
    // Calls `load` directly, without the `loaded` check, so a refresh reads again.
    scroll.refreshable([m] { return m->load(); });

    ui::Node divider = ui::Divider();
    divider.foreground(kit::color(Palette::line));
    ui::Node screen = ui::VStack(ui::VStackOptions{ui::HAlign::center, 0},
                                 {std::move(headerRow), std::move(divider), std::move(scroll)});
    // The window's title bar and a screen reader name the queue when it is a window of its own.
    screen.background(kit::color(Palette::bg)).navigationTitle("Needs your OK").task([m] {
        // Goes through the check, unlike the refresh actions, so a queue already loaded or filled
        // by the demo is not read again.
        return loadIfNeeded(m);
    });
    return screen;
}

} // namespace tandro
