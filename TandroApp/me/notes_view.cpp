/*
 * Draws the notes page and the sheet that edits one note, both over a shared MeModel. NotesView
 * keeps the composer's draft and the id of the note being edited as view state. Pressing a card
 * sets that id, which opens the sheet, and closing the sheet clears it. The editor copies the note
 * into its own title and text when it appears, and Done compares them with the model before it
 * writes. Writes run as coroutines started through app::start, each holding the model by shared
 * pointer.
 */
#include "TandroApp/me/notes_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/me/me_gated.hpp"
#include "TandroApp/me/me_model.hpp"
#include "base/async/sleep.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

using EditingState = ui::State<std::optional<std::string>>;

/// The first load at once; later ones once the search text has rested for 0.3 seconds.
rt::Task<void> searchAndLoad(std::shared_ptr<MeModel> model) {
    if (model->notesLoaded.peek())
        co_await rt::sleepFor(rt::secs(0.3));
    // A run cancelled while it slept ends here, before it asks the model for anything. The task is
    // keyed by the search text, so typing "bre" and then "bread" without a rest needs only the
    // load for "bread".
    if (rt::cancelled())
        co_return;
    co_await model->loadNotes();
}

// Sends the draft as typed; trimming only decides whether Save is enabled. The field is emptied
// only when addNote gives back a note, so a refused one leaves its text in place.
rt::Task<void> addDraft(std::shared_ptr<MeModel> model, ui::State<std::string> draft) {
    const auto note = co_await model->addNote(draft.get());
    if (note)
        draft.set("");
}

// Takes the pin state as it was drawn and sends its opposite: pinned true sends false. The two
// empty values sit where saveAndClose passes title and text, so this call carries neither.
rt::Task<void> togglePin(std::shared_ptr<MeModel> model, std::string id, bool pinned) {
    co_await model->saveNote(std::move(id), std::nullopt, std::nullopt, !pinned);
}

// The sheet stays up while the delete runs, since close is called only after it returns.
rt::Task<void> deleteAndClose(std::shared_ptr<MeModel> model, std::string id, std::function<void()> close) {
    co_await model->deleteNote(std::move(id));
    close();
}

// Title and text are written together, and only if one of them differs from the model's copy; with
// no difference the sheet closes without a write. Both are the values read when Done was pressed,
// so later typing is not part of this save.
rt::Task<void> saveAndClose(std::shared_ptr<MeModel> model, std::string id, std::string title,
                            std::string text, std::function<void()> close, ui::State<bool> failed) {
    // A reference into the model's own list, so the iterator found in it is used only before the
    // co_await, while the list cannot change underneath.
    const auto& notes = model->notes.peek();
    const auto note =
        std::find_if(notes.begin(), notes.end(), [&](const MeModel::Note& n) { return n.id == id; });
    if (note != notes.end() && (note->title != title || note->body != text)) {
        // Cleared before a new try, so that an earlier refusal is not shown while this save runs.
        failed.set(false);
        const bool saved = co_await model->saveNote(id, title, text, std::nullopt);
        if (!saved) {
            // The editor shows the model's problem once this is set. Leaving without close keeps
            // the sheet open with the typed text.
            failed.set(true);
            co_return;
        }
    }
    close();
}

// Whole minutes and the seconds left over, with parts of a second dropped: 125000 ms gives 2
// minutes and 125 - 120 = 5 seconds, written "2:05". Hours are not split off, so 3600000 ms reads
// "60:00".
std::string voiceLength(std::int64_t ms) {
    const std::int64_t minutes = ms / 60000;
    const std::int64_t seconds = ms / 1000 - 60 * minutes;
    return "Voice note \u00B7 " + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds);
}

ui::Node noteCard(const MeModel::Note& note) {
    std::vector<ui::Node> top{kit::Text(note.title.empty() ? "Note" : note.title,
                                        {.style = ui::TextStyle::headline, .color = Palette::ink})};
    top.back().lineLimit(1);
    // Takes up the free width, so a pin mark added after it stands at the far edge.
    top.push_back(ui::Spacer());
    if (note.pinned) {
        ui::Node pin = ui::SymbolImage(ui::sym::pin_fill);
        pin.font(ui::Font::of(ui::TextStyle::caption))
            .foreground(kit::color(Palette::accentText))
            .accessibilityLabel("Pinned");
        top.push_back(std::move(pin));
    }
    std::vector<ui::Node> card{ui::HStack(std::move(top))};
    ui::Node body = kit::Text(note.body, {.style = ui::TextStyle::subheadline, .color = Palette::muted});
    body.lineLimit(4).multilineAlignment(ui::HAlign::leading);
    card.push_back(std::move(body));
    if (note.spokenMs)
        card.push_back(kit::Text(voiceLength(*note.spokenMs),
                                 {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // The frame is applied before the padding, so 72 is the least height of the content alone;
    // with 14 above and below the stack is at least 100 high.
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(card));
    stack
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .minHeight = 72, .alignment = ui::Alignment::topLeading()})
        .padding(14);
    return TodayCard{std::move(stack)};
}

ui::MenuItem pinItem(const std::shared_ptr<MeModel>& m, const MeModel::Note& note) {
    // The action runs long after this function has returned, so it holds its own copies of the id
    // and the pin state and not the note reference.
    ui::MenuItem item =
        ui::MenuItem::button(note.pinned ? "Unpin" : "Pin", [m, id = note.id, pinned = note.pinned] {
            app::start(m, togglePin(m, id, pinned));
        });
    item.symbol = std::string(ui::sym::pin);
    return item;
}

struct NotesContent {
    std::shared_ptr<MeModel> model;
    ui::State<std::string> draft;
    EditingState editing;

    ui::Node body(ui::Context&) const {
        const auto m = model;
        const auto draftState = draft;
        const auto editingState = editing;
        std::vector<ui::Node> column{me::title("Notes"),
                                     SearchBox{"Search your notes", ui::bind(m, &MeModel::noteSearch), {}}};

        ui::Node field = ui::TextField("Jot something down\u2026", draft.binding(),
                                       ui::TextFieldOptions{.minLines = 1, .maxLines = 6});
        field.textFieldStyle(ui::TextFieldStyle::plain);
        ui::Node save = PillButton{"Save", true, [m, draftState] { app::start(m, addDraft(m, draftState)); }};
        // A draft of nothing but spaces and tabs counts as empty and leaves Save off.
        save.disabled(text::trimSpacesAndTabs(draft.get()).empty());
        ui::Node composer =
            ui::HStack(ui::HStackOptions{ui::VAlign::bottom, 8}, {std::move(field), std::move(save)});
        composer.padding(14);
        column.push_back(TodayCard{std::move(composer)});

        // An empty list before the first load means only that nothing has arrived yet, so the
        // message waits for notesLoaded.
        if (m->notesLoaded() && m->notes().empty())
            column.push_back(kit::Text("No notes yet. Whatever you jot down stays here.",
                                       {.style = ui::TextStyle::body, .color = Palette::muted}));

        std::vector<ui::Node> cards;
        for (const auto& note : m->sortedNotes()) {
            ui::Node button =
                ui::Button(noteCard(note), [editingState, id = note.id] { editingState.set(id); });
            // The note's id is the card's identity, so a card stays the same one when pinning
            // changes the order. The menu is built later, from its own copy of the note.
            button.buttonStyle(ui::ButtonStyle::plain).id(note.id).contextMenu([m, note] {
                ui::MenuItem remove =
                    ui::MenuItem::button("Delete", [m, id = note.id] { app::start(m, m->deleteNote(id)); });
                remove.symbol = std::string(ui::sym::trash);
                remove.role = ui::ButtonRole::destructive;
                return std::vector<ui::MenuItem>{pinItem(m, note), remove};
            });
            cards.push_back(std::move(button));
        }
        // Columns are at least 240 wide with gaps of 10. At the full 900, three fit (3 * 240 + 20
        // = 740) and a fourth would need 990.
        column.push_back(
            ui::AdaptiveGrid(ui::GridOptions{240, std::nullopt, 10, 10, ui::HAlign::leading, ui::VAlign::top},
                             std::move(cards)));
        column.push_back(
            kit::Text("Only you see your notes. A note reaches your business only if you save it to a "
                      "customer, one at a time.",
                      {.style = ui::TextStyle::caption, .color = Palette::muted}));

        // A problem comes after the rows are drawn (a write or a read fails): it is said past the last row,
        // in room kept for it, and moves none of them.
        column.push_back(noteRoom(m->loading() || m->busy(), m->problem()));
        ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 14}, std::move(column));
        // The first frame caps the column at 900, and the second takes the whole width and sets
        // the column at its leading edge.
        stack.frame(ui::FrameSpec{.idealWidth = 900, .maxWidth = 900})
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .padding(24);
        ui::Node scroll = ui::ScrollView(ui::ScrollOptions{}, std::move(stack));
        // Pulling to refresh calls loadNotes directly and so skips the rest that searchAndLoad
        // waits for.
        scroll.refreshable([m] { return app::keepingAlive(m, m->loadNotes()); })
            .task(m->noteSearch(), [m] { return searchAndLoad(m); })
            .sheet(
                editing.binding(), [](const std::string& id) { return id; },
                [m, editingState](const std::string& id) {
                    // The sheet is given only the id; the editor looks the note up in the model on
                    // each draw, so its Pin label follows the stored state.
                    return NoteEditor{m, id, [editingState] { editingState.set(std::nullopt); }};
                },
                ui::SheetOptions{ui::Size{480, 420}, {}, {}, {}});
        return scroll;
    }
};

} // namespace

ui::Node NotesView::body(ui::Context& context) const {
    auto draft = context.state<std::string>("draft", "");
    auto editing = context.state<std::optional<std::string>>("editing", std::nullopt);
    return MeGated{model, webPage, NotesContent{model, draft, editing}};
}

ui::Node NoteEditor::body(ui::Context& context) const {
    const auto m = model;
    auto title = context.state<std::string>("title", "");
    auto text = context.state<std::string>("text", "");
    auto failed = context.state<bool>("failed", false);
    const auto& notes = m->notes();
    const auto found =
        std::find_if(notes.begin(), notes.end(), [&](const MeModel::Note& n) { return n.id == id; });
    // A copy, so the closures below do not depend on the model's list. When the id is not in the
    // list there is no pin or delete section, and the fields start blank.
    const std::optional<MeModel::Note> note = found == notes.end() ? std::nullopt : std::optional(*found);

    std::vector<ui::Node> rows;
    // The model's problem is shared with the page behind the sheet, so failed limits what is shown
    // here to a refused Done.
    if (*failed && m->problem())
        rows.push_back(ui::Section({NoteView{*m->problem()}}));
    ui::Node body =
        ui::TextField("Note", text.binding(), ui::TextFieldOptions{.minLines = 6, .maxLines = 30});
    rows.push_back(ui::Section({ui::TextField("Title", title.binding()), std::move(body)}));
    if (note) {
        ui::Node pin = ui::Button(
            ui::Label(note->pinned ? "Unpin" : "Pin", ui::sym::pin),
            [m, id = note->id, pinned = note->pinned] { app::start(m, togglePin(m, id, pinned)); });
        ui::Node remove = ui::Button(
            ui::Label("Delete", ui::sym::trash),
            [m, id = note->id, close = close] { app::start(m, deleteAndClose(m, id, close)); },
            ui::ButtonRole::destructive);
        rows.push_back(ui::Section({std::move(pin), std::move(remove)}));
    }
    // Cancel is the bare close callback: typed changes live only in this sheet's state until Done
    // sends them.
    ui::Node cancel = ui::Button("Cancel", close);
    cancel.cancelAction();
    // Captures the state handles and reads them on the press, so the text sent is the latest
    // typed.
    ui::Node done = ui::Button("Done", [m, id = id, title, text, close = close, failed] {
        app::start(m, saveAndClose(m, id, title.get(), text.get(), close, failed));
    });
    done.defaultAction();
    ui::Node form = ui::Form(std::move(rows), ui::FormStyle::grouped);
    form.navigationTitle(title->empty() ? "Note" : *title)
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(done)}})
        .onAppear([title, text, note] {
            // Filled when the form appears and not on each draw; otherwise a change in the model,
            // such as a pin, would overwrite what is being typed.
            title.set(note ? note->title : "");
            text.set(note ? note->body : "");
        });
    ui::Node stack = ui::NavigationStack(std::move(form));
    stack.frame(ui::FrameSpec{.minWidth = 480, .minHeight = 420});
    return stack;
}

} // namespace tandro
