/*
 * Builds the conversation pane from the model's state: the messages with the draft card and reply
 * box once a conversation is loaded, else the problem with a retry, else a spinner. Buttons change
 * nothing in the view themselves; they start tasks on the shared model, and the pane is rebuilt
 * from what those leave there. The focus flag of the reply field is made in `body` and handed
 * down, because it decides what the plain E and Ctrl+Return do. The card and the box are views
 * with their own equality, so that typing does not rebuild the message list.
 */
#include "TandroApp/inbox/conversation_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/inbox/message_bubble.hpp"
#include "TandroApp/inbox/new_message_sheet.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

using Op = InboxActionBody::Op;

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

/// A bubble per message, kept while its message is unchanged.
struct BubbleRow {
    // Zone and locale take part in the comparison, so changing either rebuilds the bubbles even
    // where the messages are the same.
    TimeZone zone;
    text::Locale locale;
    bool operator==(const BubbleRow&) const = default;
    ui::Node operator()(const inbox::Message& message) const { return MessageBubble{message, zone, locale}; }
};

// The draft card as a view of its own: whether Ctrl+Return approves it follows whether the reply can go, so
// the key that starts or clears a reply rebuilds the card alone, not the messages above it.
struct DraftCardView {
    ConversationView screen;
    ConversationModel::Draft draft;
    ui::Binding<bool> writing;
    // The focus flag's value when the screen was built. Equality looks at this copy, since the
    // binding itself is left out of it.
    bool writingNow = false;

    ui::Node body(ui::Context&) const {
        // Ctrl+Return sends the reply being written when it can go, else approves the draft.
        const bool sendsReply = writingNow && ConversationView::canSend(*screen.model);
        return screen.draftCard(draft, !sendsReply, writing);
    }
    // The binding is the screen's one for its whole life.
    bool operator==(const DraftCardView& other) const {
        return screen == other.screen && draft == other.draft && writingNow == other.writingNow;
    }
};

// Needs a loaded conversation, since the message count below is read from it unchecked; `body`
// calls this in that case alone.
ui::Node messageList(const std::shared_ptr<ConversationModel>& m, ui::Context& context,
                     const ConversationView& view, ui::Binding<bool> writing) {
    const auto proxy = context.scrollProxy("messages");
    std::vector<ui::Node> rows;
    const auto days = m->days();
    for (std::size_t i = 0; i < days.size(); ++i) {
        ui::Node label = kit::Text(
            days[i].day,
            {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
        label.frame(ui::FrameSpec{.maxWidth = ui::infinity})
            .padding(ui::Edge::top, 8)
            .id("day-" + std::to_string(i));
        rows.push_back(std::move(label));
        // Rows are known by message id, so a reload that brings the same messages finds their rows
        // again.
        rows.push_back(ui::ForEach(
            days[i].messages, [](const inbox::Message& message) { return message.id; },
            BubbleRow{m->zone, m->locale}));
    }
    if (const auto draft = m->draft())
        rows.push_back(DraftCardView{view, *draft, writing, writing.get()});
    // An invisible line one unit high that gives scrolling a fixed target. It comes after the
    // draft card, so going to the end brings a waiting draft into view as well as the newest
    // message.
    ui::Node end = ui::ColorFill(ui::Color::clear());
    end.frame(ui::FrameSpec{.height = 1}).id("end");
    rows.push_back(std::move(end));
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    stack.padding(16);
    ui::Node scroll =
        ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, proxy}, std::move(stack));
    // Scrolling follows the number of messages: going from 12 to 13 moves to the end, while a
    // refresh that still finds 12 leaves the reader's place alone. A new draft does not change the
    // count and so does not scroll.
    const std::size_t count = m->conversation()->messages.size();
    scroll.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .onAppear([proxy] { proxy->scrollTo("end", ui::UnitPoint::bottom()); })
        .onChange(count, [proxy](const std::size_t&) { proxy->scrollTo("end", ui::UnitPoint::bottom()); })
        .testId("messages");
    return scroll;
}

ui::Node problemDisplay(const std::shared_ptr<ConversationModel>& m, const Problem& problem) {
    // Runs the same load as the first opening. The button holds the model through its own shared
    // pointer, so it can be pressed whatever became of the view value that built it.
    ui::Node again = SecondaryButton{"Try again", std::string(ui::sym::arrow_clockwise), false, false,
                                     [m] { app::start(m, m->load(false)); }};
    again.frame(ui::FrameSpec{.maxWidth = 220});
    ui::Node stack =
        ui::VStack({.alignment = ui::HAlign::center, .spacing = 12}, {NoteView{problem}, std::move(again)});
    stack.padding(24).frame(ui::FrameSpec{.maxHeight = ui::infinity});
    return stack;
}

ui::Node openingDisplay() {
    ui::Node spinner = ui::Spinner();
    spinner.controlSize(ui::ControlSize::small);
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::center, .spacing = 10},
                                {std::move(spinner), ui::Text("Opening the conversation\u2026")});
    stack.foreground(kit::color(Palette::muted))
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return stack;
}

// The reply box as a view of its own: a typed key rebuilds it alone, not the messages above it.
struct ReplyBoxView {
    ConversationView screen;
    ui::Binding<bool> writing;
    // The focus flag as the screen's build saw it: a change rebuilds the box, so that the field follows.
    bool writingNow = false;

    ui::Node body(ui::Context&) const { return screen.replyBox(writing); }
    // The binding is the screen's one for its whole life.
    bool operator==(const ReplyBoxView& other) const {
        return screen == other.screen && writingNow == other.writingNow;
    }
};

ui::Node bordered(ui::Node button) {
    button.buttonStyle(ui::ButtonStyle::bordered);
    return button;
}

} // namespace

bool ConversationView::canSend(const ConversationModel& model) {
    return !model.text.blank() && !model.sending();
}

ui::Node ConversationView::topBar(bool typing) const {
    const auto m = model;
    const auto& conversation = m->conversation();
    // Until the conversation is loaded the name is empty and the buttons that act on it are left
    // out; the way back and the new message stay within reach.
    const std::string name = conversation ? conversation->name : std::string();
    ui::Node title = kit::Text(name, {.style = ui::TextStyle::headline, .color = Palette::ink});
    // The name takes all the buttons leave (no spacer shares it), and is cut only where that is too little.
    title.lineLimit(1).frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    std::vector<ui::Node> items;
    if (back) {
        ui::Node chevron = ui::SymbolImage(std::string(ui::sym::chevron_left));
        // The frame and content shape make the whole 32 by 32 square take the press, not just the
        // thin strokes of the chevron.
        chevron.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
            .frame(ui::FrameSpec{.minWidth = 32, .minHeight = 32})
            .contentShape(ui::rectangle());
        ui::Node toList = ui::Button(std::move(chevron), back);
        // Escape closes the conversation shown alone, as its way back does.
        toList.buttonStyle(ui::ButtonStyle::borderless)
            .accessibilityLabel("Back to the list")
            .help("Back to the list")
            .keyboardShortcut(ui::Key::escape(), ui::KeyModifiers::none)
            .testId("back-to-list");
        items.push_back(std::move(toList));
    }
    items.push_back(Avatar{name, 30});
    items.push_back(std::move(title));
    if (compose)
        items.push_back(NewMessageSheet::opener(compose));
    if (conversation) {
        // The buttons keep their words whole; the name gives way first.
        if (!m->assigned()) {
            ui::Node take = bordered(ui::Button("Take it", [m] { app::start(m, m->act(Op::assign)); }));
            take.fixedSize();
            items.push_back(std::move(take));
        }
        ui::Node done = bordered(ui::Button(m->done() ? "Open again" : "Done", [m] {
            // The state is read again at the press rather than taken from the label, so the action
            // follows what the model says at that moment.
            app::start(m, m->act(m->done() ? Op(Op::open) : Op(Op::done)));
        }));
        done.fixedSize();
        // The plain E files the conversation only while no text field takes the key.
        done.keyboardShortcut(ui::Key("e"), ui::KeyModifiers::none, !typing);
        items.push_back(std::move(done));
        ui::Node snooze = ui::Menu("Snooze", [m] {
            std::vector<ui::MenuItem> entries;
            // The times are worked out from the clock when this closure runs, not when the bar is
            // built. Each entry copies its own time, because `choice` refers into a list that is
            // gone by the time an entry is pressed.
            for (const auto& choice : InboxSnooze::options(m->clock(), m->zone))
                entries.push_back(ui::MenuItem::button(
                    choice.title, [m, at = choice.at] { app::start(m, m->act(Op::snooze, at)); }));
            if (m->snoozed())
                entries.push_back(
                    ui::MenuItem::button("Wake it now", [m] { app::start(m, m->act(Op::unsnooze)); }));
            return entries;
        });
        snooze.fixedSize();
        items.push_back(std::move(snooze));
    }
    ui::Node bar = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, std::move(items));
    bar.padding(ui::EdgeInsets{10, 16, 10, 16});
    return bar;
}

ui::Node ConversationView::draftCard(const ConversationModel::Draft& draft, bool shortcut,
                                     ui::Binding<bool> writing) const {
    const auto m = model;
    std::string author = "tandro drafted this";
    // A draft not written by the assistant names its editor when the name is known; a missing
    // editor and an editor without a name both read "Draft by your team".
    if (!draft.tandro)
        author = "Draft by " +
                 (draft.editor && draft.editor->name ? *draft.editor->name : std::string("your team"));
    std::vector<ui::Node> head{Orb{20, false}, kit::Text(author, {.style = ui::TextStyle::subheadline,
                                                                  .weight = ui::Weight::semibold,
                                                                  .color = Palette::ink})};
    if (draft.held)
        head.push_back(Pill{"Held", Pill::Tone::warn});
    ui::Node text = kit::Text(draft.body, {.style = ui::TextStyle::body, .color = Palette::ink});
    // No line limit: approving sends the draft unseen parts and all, so the card shows the whole
    // of it.
    text.lineLimit(std::nullopt).textSelection();
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(head)),
                               std::move(text)};
    // Left by a failed request for another draft. The old draft stays above it and can still be
    // used.
    if (const auto& problem = m->draftProblem())
        rows.push_back(kit::Text(*problem, {.style = ui::TextStyle::footnote, .color = Palette::badText}));
    // Where no reply can be made the card still shows the draft, but with no way to approve, edit
    // or replace it.
    if (m->canReply()) {
        // Calls `approve` without a text, so the draft goes out as it stands and a reply half
        // written in the box is not cleared. `shortcut` governs the key alone; the button can be
        // pressed either way.
        ui::Node approve =
            PrimaryButton{.title = "Approve and send",
                          .busyTitle = std::string("Sending\u2026"),
                          .busy = m->sending(),
                          .action = [m] { app::start(m, m->approve()); },
                          .shortcut = ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::command},
                          .shortcutOn = shortcut};
        approve.frame(ui::FrameSpec{.maxWidth = 220}).testId("approve");
        // The draft's words go into the reply first, then the field takes the focus. From then on
        // the reply can be sent, so Ctrl+Return passes from this card to the reply box.
        ui::Node edit = bordered(ui::Button("Edit", [m, writing] {
            m->edit();
            writing.set(true);
        }));
        edit.frame(ui::FrameSpec{.minHeight = 44});
        std::vector<ui::Node> buttons{std::move(approve), std::move(edit)};
        if (m->canDraft()) {
            // Read once, so that the label and the disabled state of the button agree.
            const bool drafting = m->drafting();
            ui::Node another = bordered(ui::Button(drafting ? "Writing\u2026" : "Try another",
                                                   [m] { app::start(m, m->tryAnother()); }));
            another.disabled(drafting).frame(ui::FrameSpec{.minHeight = 44});
            buttons.push_back(std::move(another));
        }
        rows.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(buttons)));
    }
    ui::Node card = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    card.padding(14)
        .background(kit::color(Palette::accentSoft, 0.6), ui::roundedRectangle(14))
        .border(kit::color(Palette::accent, 0.35), 1, ui::roundedRectangle(14))
        .testId("draft-card");
    return card;
}

ui::Node ConversationView::body(ui::Context& context) const {
    const auto m = model;
    // One flag for the whole pane: the top bar turns the E key off by it, the card and the box
    // learn from it whether the reply is being written, and Edit sets it to move the focus.
    auto writing = context.focus("writing");
    const auto& conversation = m->conversation();
    std::vector<ui::Node> rows;
    if (wide) {
        // Focus in the reply field or in another field of the screen is enough to keep E for
        // typing.
        rows.push_back(topBar(writing.get() || typingElsewhere));
        rows.push_back(divider());
    }
    // The conversation is tested before the problem, so a refresh that fails after a good load
    // leaves the messages on screen. The full-pane problem appears when there is nothing to show
    // instead.
    if (conversation) {
        rows.push_back(messageList(m, context, *this, writing));
        rows.push_back(divider());
        rows.push_back(ReplyBoxView{*this, writing, writing.get()});
    } else if (const auto& problem = m->problem()) {
        rows.push_back(problemDisplay(m, *problem));
    } else {
        rows.push_back(openingDisplay());
    }
    ui::Node pane = ui::VStack({.alignment = ui::HAlign::center, .spacing = 0}, std::move(rows));
    pane.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::bg))
        .task([m] { return app::keepingAlive(m, m->load(false)); });
    // The group gives the refreshing task a node of its own, apart from the pane that carries the
    // first load. Both tasks are handed the model along with their work.
    ui::Node fresh = ui::Group({std::move(pane)});
    fresh.task([m] { return app::keepingAlive(m, m->keepFresh()); });
    return fresh;
}

} // namespace tandro
