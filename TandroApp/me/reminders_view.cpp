/*
 * Builds the reminders page: a composer card, the open reminders under their group titles, and
 * room for a problem at the end. The page keeps its text and flags in MeModel and not in view
 * state. Typing changes newReminder, which restarts a keyed task that asks the model to read the
 * text after a pause; the model's readingLine then appears under the field. Adding, finishing and
 * deleting are model tasks started from the buttons and menus.
 */
#include "TandroApp/me/reminders_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/me/me_gated.hpp"
#include "TandroApp/me/me_model.hpp"
#include "base/async/sleep.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

// Coming back to the page does not load again once reminders are there. Pulling to refresh calls
// loadReminders itself and has no such check.
rt::Task<void> loadIfNeeded(std::shared_ptr<MeModel> model) {
    if (!model->remindersLoaded.peek())
        co_await model->loadReminders();
}

/// Reads the typed text back once typing has paused.
rt::Task<void> readBack(std::shared_ptr<MeModel> model) {
    // The composer keys this task by the typed text, so each change starts a new wait and a read
    // follows only after 0.45 seconds without one.
    co_await rt::sleepFor(rt::secs(0.45));
    // Drops a run that a further keystroke has replaced; without this check each keystroke would
    // still lead to a read.
    if (rt::cancelled())
        co_return;
    co_await model->readNewReminder();
}

// No text is passed along: the field is bound to the model's newReminder, and addReminder works
// from the model alone.
rt::Task<void> addTyped(std::shared_ptr<MeModel> model) {
    co_await model->addReminder();
}

ui::Node composer(const std::shared_ptr<MeModel>& m) {
    const bool adding = m->addingReminder();
    // Text of only spaces and tabs counts as blank. The trimmed copy is used for this test alone,
    // and the model keeps the text as typed.
    const bool blank = text::trimSpacesAndTabs(m->newReminder()).empty();
    ui::Node field = ui::TextField("Remind me to\u2026", ui::bind(m, &MeModel::newReminder),
                                   ui::TextFieldOptions{.minLines = 1, .maxLines = 3});
    field.textFieldStyle(ui::TextFieldStyle::plain).onSubmit([m] { app::start(m, addTyped(m)); });
    ui::Node add = PillButton{adding ? "Adding\u2026" : "Add", true, [m] { app::start(m, addTyped(m)); }};
    // Off during an add as well, so that a second press of the button cannot start the same add
    // again.
    add.disabled(blank || adding);
    std::vector<ui::Node> column{
        ui::HStack(ui::HStackOptions{ui::VAlign::center, 8}, {std::move(field), std::move(add)})};
    // The line is there only while the model has a reading to show, so the card is one row high
    // without it.
    if (const auto line = m->readingLine()) {
        ui::Node label = ui::Label("tandro read this: " + *line, ui::sym::sparkles);
        label.font(ui::Font::of(ui::TextStyle::footnote))
            .foreground(kit::color(Palette::muted))
            .testId("reading-line");
        column.push_back(std::move(label));
    }
    ui::Node inner = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 8}, std::move(column));
    inner.padding(14);
    ui::Node card = TodayCard{me::filling(std::move(inner))};
    // Hung on the whole card and keyed by the text, so it also runs when the card first appears,
    // with whatever text the model still holds.
    card.task(m->newReminder(), [m] { return readBack(m); });
    return card;
}

// The actions run after this function has returned, so each closure takes its own copy of the
// reminder and of the model pointer.
ui::Node row(const std::shared_ptr<MeModel>& m, const MeModel::Reminder& reminder) {
    ui::Node circle = ui::SymbolImage(ui::sym::circle);
    circle.font(ui::Font::of(ui::TextStyle::title3)).foreground(kit::color(Palette::muted));
    ui::Node done = ui::Button(circle, [m, reminder] { app::start(m, m->setDone(reminder, true)); });
    // The frame gives the small circle a pressing area of at least 44 by 44. The label quotes the
    // reminder, since the circles would otherwise all be read out alike.
    done.buttonStyle(ui::ButtonStyle::plain)
        .frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44})
        .accessibilityLabel("Mark \u201c" + reminder.text + "\u201d done");

    const std::string due = m->due(reminder);
    // The colour follows the wording: a due line that begins with "Overdue" is drawn in badText,
    // any other in muted. If MeModel::due changes that word, this test must change with it.
    std::vector<ui::Node> meta{
        kit::Text(due, {.style = ui::TextStyle::footnote,
                        .color = due.starts_with("Overdue") ? Palette::badText : Palette::muted})};
    if (const auto promise = MeModel::promise(reminder))
        meta.push_back(
            kit::Text("\u00B7 " + *promise, {.style = ui::TextStyle::footnote, .color = Palette::muted}));
    ui::Node words =
        ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2},
                   {kit::Text(reminder.text, {.style = ui::TextStyle::body, .color = Palette::ink}),
                    ui::HStack(ui::HStackOptions{ui::VAlign::center, 6}, std::move(meta))});
    // The spacer takes the width left over, which keeps the circle and the words together at the
    // leading edge.
    ui::Node line = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12},
                               {std::move(done), std::move(words), ui::Spacer(0)});
    line.padding(ui::EdgeInsets{4, 8, 4, 8})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .contextMenu([m, reminder] {
            ui::MenuItem doneItem =
                ui::MenuItem::button("Done", [m, reminder] { app::start(m, m->setDone(reminder, true)); });
            doneItem.symbol = std::string(ui::sym::checkmark);
            ui::MenuItem deleteItem =
                ui::MenuItem::button("Delete", [m, reminder] { app::start(m, m->deleteReminder(reminder)); });
            deleteItem.symbol = std::string(ui::sym::trash);
            deleteItem.role = ui::ButtonRole::destructive;
            return std::vector<ui::MenuItem>{doneItem, deleteItem};
        });
    return line;
}

/// Rows with a divider between each two.
template <class Item, class Row> ui::Node rowsOf(const std::vector<Item>& items, Row make) {
    std::vector<ui::Node> rows;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<ui::Node> parts;
        // The divider belongs to the row below it: of three items the second and third carry one,
        // and an empty or single list has none.
        if (i > 0) {
            ui::Node divider = ui::Divider();
            divider.foreground(kit::color(Palette::line));
            parts.push_back(std::move(divider));
        }
        parts.push_back(make(items[i]));
        ui::Node piece = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(parts));
        // Item must have an id that is unique in the list, because it is the row's identity when
        // items come and go.
        piece.id(items[i].id);
        rows.push_back(std::move(piece));
    }
    return ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(rows));
}

struct RemindersContent {
    std::shared_ptr<MeModel> model;

    ui::Node body(ui::Context&) const {
        const auto m = model;
        std::vector<ui::Node> column{me::title("Reminders"), composer(m)};
        // Taken once, so the test for an empty page and the loop below work on the same groups.
        const auto groups = m->reminderGroups();
        // Without the loaded check, the page would say there is nothing to remember while the
        // first load is still running.
        if (m->remindersLoaded() && groups.empty()) {
            ui::Node empty =
                ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4},
                           {kit::Text("Nothing to remember yet",
                                      {.style = ui::TextStyle::headline, .color = Palette::ink}),
                            kit::Text("Tell tandro anything. It goes here and in your morning plan.",
                                      {.style = ui::TextStyle::footnote, .color = Palette::muted})});
            empty.padding(14).frame(
                ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
            column.push_back(TodayCard{std::move(empty)});
        }
        for (const auto& group : groups) {
            // rowsOf calls the lambda before it returns, so holding m by reference is enough here;
            // row copies the pointer for its own actions.
            ui::Node block = ui::VStack(
                ui::VStackOptions{ui::HAlign::leading, 8},
                {Eyebrow{group.title},
                 TodayCard{rowsOf(group.items, [&m](const MeModel::Reminder& r) { return row(m, r); })}});
            // The prefix keeps a group's id apart from the reminder ids: a group titled "Today"
            // becomes "group-Today". Titles must differ from each other for this to work.
            block.id("group-" + group.title);
            column.push_back(std::move(block));
        }
        column.push_back(kit::Text("Only you see your reminders.",
                                   {.style = ui::TextStyle::caption, .color = Palette::muted}));

        // A problem comes after the rows are drawn (a write or a read fails): it is said past the last row,
        // in room kept for it, and moves none of them.
        column.push_back(noteRoom(m->loading() || m->busy(), m->problem()));
        ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 16}, std::move(column));
        // The column grows to 720 at most; the outer frame fills the window and keeps it at the
        // leading edge.
        stack.frame(ui::FrameSpec{.idealWidth = 720, .maxWidth = 720})
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .padding(24);
        ui::Node scroll = ui::ScrollView(ui::ScrollOptions{}, std::move(stack));
        scroll.refreshable([m] { return app::keepingAlive(m, m->loadReminders()); }).task([m] {
            return loadIfNeeded(m);
        });
        return scroll;
    }
};

} // namespace

ui::Node RemindersView::body(ui::Context&) const {
    return MeGated{model, webPage, RemindersContent{model}};
}

} // namespace tandro
