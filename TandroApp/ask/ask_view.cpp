/*
 * Draws the Ask panel from a shared AskModel. body stacks the header, a divider and whatever
 * content picks for the model's gate, and hangs the start, stop and change handlers on that stack.
 * Once no gate case or voice screen claims the space, ready puts the transcript over the composer
 * and takes drops and pastes. Callbacks hold the shared model rather than the view, and act by
 * calling it. An optional speaker, made in body, reads finished replies aloud; it and the optional
 * voice are stopped when the panel disappears.
 */
#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/app/keep_alive.hpp"

#include "TandroApp/ask/answer_speaker.hpp"
#include "TandroApp/ask/consent_view.hpp"
#include "TandroApp/ask/turn_view.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

namespace {

// Takes the pointer by value so that the coroutine's own copy keeps the model alive across the
// co_await. Any gate but checking ends it at once, so running the task again neither prepares a
// ready model twice nor retries a failed one by itself.
rt::Task<void> prepareIfChecking(std::shared_ptr<AskModel> model) {
    if (model->gate.peek().is<AskModel::Gate::checking>())
        co_await model->prepare();
}

// Both pointers are copies for the same reason as above. A null voice, or a gate that is not ready
// yet, makes this a no-op; body passes the gate's value along with the task, so that reaching
// ready matters to it.
rt::Task<void> checkVoice(std::shared_ptr<AskModel> model, std::shared_ptr<AskVoice> voice) {
    if (voice && model->gate.peek().is<AskModel::Gate::ready>())
        co_await voice->refresh();
}

// Behind the "Try again" buttons. It does not look at the gate, since those buttons show when the
// gate is unavailable or failed, where prepareIfChecking would do nothing.
void prepareLater(const std::shared_ptr<AskModel>& model) {
    app::start(model, model->prepare());
}

ui::FrameSpec fill() {
    return {.maxWidth = ui::infinity, .maxHeight = ui::infinity};
}

ui::Node iconButton(const char* symbol, std::string label, std::function<void()> action) {
    ui::Node button = ui::Button(ui::SymbolImage(symbol), std::move(action));
    button.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel(std::move(label));
    return button;
}

ui::Node rowButton(std::string title, const char* symbol, std::function<void()> action) {
    ui::Node label = ui::Label(std::move(title), symbol);
    ui::FrameSpec f{.maxWidth = ui::infinity, .minHeight = 32, .alignment = ui::Alignment::leading()};
    // The label is stretched over the row's width, and the rectangle makes the blank part beside
    // the words count as the button too.
    label.frame(f).contentShape(ui::rectangle());
    ui::Node button = ui::Button(label, std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain).foreground(kit::color(Palette::ink));
    return button;
}

ui::Node sectionTitle(ui::Words title) {
    ui::Node t = ui::Text(std::move(title));
    t.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    return t;
}

std::string chatTitle(const AskModel::Recent& r) {
    return r.title.value_or("Untitled chat");
}

// One drop or paste is one offer: when it names files, a picture beside them is the same thing again.
void intake(const std::shared_ptr<AskModel>& model, const std::vector<ui::DropItem>& items) {
    // One pass over the whole offer comes first, because an image may stand before the file it
    // belongs to. An offer of [image, file] loads just the file, while [image, image] has no file
    // and loads both.
    const bool files = std::any_of(items.begin(), items.end(),
                                   [](const ui::DropItem& i) { return i.kind == ui::DropItem::Kind::file; });
    for (const auto& item : items)
        if (!files || item.kind != ui::DropItem::Kind::image)
            AskView::load(model, item);
}

} // namespace

// Searches backwards, through the turns and through each turn's cards, so the id returned is that
// of the latest pending proposal, not the earliest. With p1 pending in the first turn and cards p2
// (pending), p3 (pending), p4 (not pending) in the last, it gives p3.
std::optional<std::string> AskView::firstWaitingCard(const AskTurns& turns) {
    // Read in place: a transcript holds many proposals, and this runs at every streamed piece.
    const auto held = [](const AskCard& card) -> const Proposal* {
        // The pointer aims into the card itself, so it holds only while the list does; the id is
        // copied out on return.
        if (const auto* c = std::get_if<AskCard::proposal>(&card.value))
            return &c->value;
        if (const auto* c = std::get_if<AskCard::result>(&card.value))
            return &c->value;
        if (const auto* c = std::get_if<AskCard::plan>(&card.value))
            return &c->value;
        // Other kinds of card hold no proposal, and the loop passes over them.
        return nullptr;
    };
    for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn)
        for (auto card = turn->cards.rbegin(); card != turn->cards.rend(); ++card)
            if (const Proposal* p = held(*card); p && p->status == "pending")
                return p->id;
    return std::nullopt;
}

ui::Node AskView::header(ui::Context& context, const std::shared_ptr<AnswerSpeaker>& speaker) const {
    auto model = this->model;
    const auto& turns = model->turns.get();
    // The empty test has to come first, as back() needs a turn. Through this const reference the
    // reading back() is chosen, not the writing one that may copy a shared turn.
    const bool glowing = !turns.empty() && turns.back().isActive();
    std::vector<ui::Node> items;
    items.push_back(Orb{24, glowing});
    ui::Node title = ui::Text("Ask tandro");
    title.font(ui::Font::of(ui::TextStyle::headline)).foreground(kit::color(Palette::ink));
    items.push_back(title);
    items.push_back(ui::Spacer());
    if (!model->recent.get().empty()) {
        ui::Node menu = ui::Menu(
            ui::SymbolImage(ui::sym::clock),
            [model] {
                std::vector<ui::MenuItem> entries;
                // The entries are built when the menu asks for them, from the chats known then.
                // Each one captures its chat by value, because its action runs after this loop is
                // over.
                for (const auto& r : model->recent.peek())
                    entries.push_back(ui::MenuItem::button(
                        chatTitle(r), [model, r] { app::start(model, model->open(r)); }));
                return entries;
            },
            ui::MenuOptions{false, {}});
        menu.fixedSize().buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Past chats");
        items.push_back(menu);
    }
    const bool speaking = model->speakAnswers.get();
    items.push_back(iconButton(speaking ? ui::sym::speaker_wave_2_fill : ui::sym::speaker_slash,
                               speaking ? "Speak answers: on" : "Speak answers: off", [model, speaker] {
                                   // Flips the setting as it stands at the click, not the value
                                   // this header was drawn with. Turning it off also cuts short
                                   // the answer being read; turning it on starts nothing, since
                                   // speech begins in body when a turn becomes done.
                                   const bool on = !model->speakAnswers.peek();
                                   model->setSpeakAnswers(on);
                                   if (!on && speaker)
                                       speaker->stop();
                               }));
    // The same "composer" key is used in ready and body, so setting it here moves the focus to the
    // composer of the emptied chat.
    auto focused = context.focus("composer");
    ui::Node newChat = iconButton(ui::sym::square_and_pencil, "New chat", [model, focused] {
        model->newChat();
        focused.set(true);
    });
    newChat.keyboardShortcut(ui::Key("n"), ui::KeyModifiers::command | ui::KeyModifiers::shift)
        .disabled(turns.empty());
    items.push_back(newChat);
    if (close)
        items.push_back(iconButton(ui::sym::xmark, "Close", *close));
    ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, std::move(items));
    ui::FrameSpec high{.minHeight = 48};
    row.padding(ui::Edge::horizontal, 16)
        .frame(high)
        .font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .testId("ask-header");
    return row;
}

ui::Node AskView::message(const std::string& text, bool retry) const {
    auto model = this->model;
    ui::Node words = ui::Text(text);
    ui::FrameSpec limit{.maxWidth = 420};
    words.multilineAlignment(ui::HAlign::center).foreground(kit::color(Palette::ink)).frame(limit);
    std::vector<ui::Node> items{ui::Spacer(), Orb{40, false}, words};
    if (retry)
        items.push_back(QuietLink{"Try again", std::nullopt, false, false, [model] { prepareLater(model); }});
    items.push_back(ui::Spacer());
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::center, 12}, std::move(items));
    stack.padding().frame({.maxWidth = ui::infinity}).testId("ask-message");
    return stack;
}

ui::Node AskView::content(ui::Context& context) const {
    auto model = this->model;
    // A copy, so the consent, text and problem read from it below stay valid while the nodes are
    // built.
    const AskModel::Gate gate = model->gate.get();
    if (gate.is<AskModel::Gate::checking>()) {
        ui::FrameSpec wide{.maxWidth = ui::infinity};
        ui::Node spinner = ui::VStack({ui::Spacer(), ui::Spinner(), ui::Spacer()});
        spinner.frame(wide).testId("ask-checking");
        return spinner;
    }
    // Closing is offered on this screen as well as in the header; agreeing runs as a task on the
    // model.
    if (gate.is<AskModel::Gate::needsConsent>())
        return ConsentView{gate.as<AskModel::Gate::needsConsent>().consent,
                           [model] { app::start(model, model->agree()); }, close};
    if (gate.is<AskModel::Gate::unavailable>())
        return message(gate.as<AskModel::Gate::unavailable>().text, true);
    if (gate.is<AskModel::Gate::failed>()) {
        ui::Node note = NoteView{gate.as<AskModel::Gate::failed>().problem};
        ui::FrameSpec noteWidth{.maxWidth = 420};
        note.frame(noteWidth);
        ui::Node retry = SecondaryButton{"Try again", std::string(ui::sym::arrow_clockwise), false, false,
                                         [model] { prepareLater(model); }};
        ui::FrameSpec buttonWidth{.maxWidth = 200};
        retry.frame(buttonWidth);
        ui::Node stack =
            ui::VStack(ui::VStackOptions{ui::HAlign::center, 12}, {ui::Spacer(), note, retry, ui::Spacer()});
        stack.padding().testId("ask-failed");
        return stack;
    }
    // Asked only once the gate cases above are past. A screen from the voice takes the place of
    // both transcript and composer; without one, the chat shows.
    if (voice)
        if (auto screen = voice->screen(model))
            return std::move(*screen);
    return ready(context);
}

// Shown in the transcript while the chat has no turns. Each section appears with its title only
// when it has rows, so with no suggestions and no recent chats the stack is empty.
ui::Node AskView::emptyState() const {
    auto model = this->model;
    std::vector<ui::Node> items;
    const auto& suggestions = model->suggestions.get();
    if (!suggestions.empty()) {
        items.push_back(sectionTitle("Try asking"));
        items.push_back(ui::ForEach(
            suggestions, [](const std::string& s) { return s; },
            [model](const std::string& s) {
                // The text is captured by value, since the reference is only good while the row is
                // built.
                return rowButton(s, ui::sym::sparkles, [model, s] { model->ask(s); });
            }));
    }
    const auto& recent = model->recent.get();
    if (!recent.empty()) {
        ui::Node title = sectionTitle("Recent");
        title.padding(ui::Edge::top, 8);
        items.push_back(title);
        items.push_back(ui::ForEach(
            recent, [](const AskModel::Recent& r) { return r.id; },
            [model](const AskModel::Recent& r) {
                return rowButton(chatTitle(r), ui::sym::clock,
                                 [model, r] { app::start(model, model->open(r)); });
            }));
    }
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(items));
    stack.testId("ask-empty");
    return stack;
}

ui::Node AskView::transcript(ui::Context& context) const {
    auto model = this->model;
    const auto& turns = model->turns.get();
    const auto proxy = context.scrollProxy("transcript");
    // Worked out once for the whole list and handed to the rows, so that they agree on which card
    // is waiting.
    const auto waiting = firstWaitingCard(turns);
    std::vector<ui::Node> rows;
    rows.push_back(ui::when(turns.empty(), [&] { return emptyState(); }));
    // Rows are built from the shared handles, whose comparison tries the pointer first: with 50
    // turns and one streaming, 49 compare equal without their text being read. The key is the
    // turn's id, which scrollToLast also uses to name its target. TurnRow is given the last turn's
    // id too, or nothing when the list is empty.
    rows.push_back(ui::ForEach(
        turns.shared(), [](const AskTurns::Shared& t) { return t->id; },
        TurnRow{model, waiting, webPage, turns.empty() ? std::nullopt : std::optional(turns.back().id)}));
    ui::Node stack = ui::LazyVStack(ui::VStackOptions{ui::HAlign::leading, 18}, std::move(rows));
    stack.padding(16);
    ui::Node scroll = ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, proxy}, stack);
    // Stays unset for an empty chat, which keeps that apart from a turn whose reply is still
    // empty.
    std::optional<std::string> lastReply;
    if (!turns.empty())
        lastReply = turns.back().reply;
    // What comes after an answer has ended, and a note, come where they stand (under the last row, or taking
    // the room from below) without moving what the person reads.
    const bool settled = !turns.empty() && !turns.back().isActive();
    const bool noted = model->note.get().has_value();
    // The growing answer stays in view; a new turn scrolls to it. A chat reopened shows from its top, but one
    // shown with a question just sent (from the palette, before the panel was up) follows that question.
    auto scrollToLast = [model, proxy] {
        const auto& now = model->turns.peek();
        // Starting a new chat changes the watched reply and size as well, so the list can be empty
        // by the time this runs.
        if (!now.empty())
            proxy->scrollTo(now.back().id, ui::UnitPoint::bottom());
    };
    // Each streamed piece changes lastReply and each new turn changes the size, and either one
    // scrolls to the end. On appearing, only a last turn still sending or streaming does so.
    scroll
        .onAppear([model, scrollToLast] {
            const auto& now = model->turns.peek();
            if (!now.empty() && (now.back().state.is<AskTurn::State::sending>() ||
                                 now.back().state.is<AskTurn::State::streaming>()))
                scrollToLast();
        })
        .onChange(lastReply, [scrollToLast](const std::optional<std::string>&) { scrollToLast(); })
        .onChange(turns.size(), [scrollToLast](const std::size_t&) { scrollToLast(); })
        .onChange(settled,
                  [proxy](const bool& now) {
                      // Only the step to settled keeps the place. A new question takes it back to
                      // false, and the scrolling above must be free to follow that.
                      if (now)
                          proxy->keepPlace();
                  })
        .onChange(noted,
                  [proxy](const bool& now) {
                      if (now)
                          proxy->keepPlace();
                  })
        .testId("transcript");
    return scroll;
}

ui::Node AskView::ready(ui::Context& context) const {
    auto model = this->model;
    const auto focused = context.focus("composer");
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::center, 0},
                                {transcript(context), AskComposer{model, voice, focused, focused.get()}});
    // One list for both ways in, so a drop and a paste accept the same things.
    const std::vector<std::string> kinds{"file", "image"};
    stack
        .onDrop(kinds,
                [model](std::vector<ui::DropItem> items) {
                    intake(model, items);
                    // Reports the drop as taken whenever it held something, even if intake left an
                    // image out.
                    return !items.empty();
                })
        .onPaste(kinds, [model](std::vector<ui::DropItem> items) { intake(model, items); });
    return stack;
}

ui::Node AskView::body(ui::Context& context) const {
    auto model = this->model;
    const auto speaker =
        context
            .stateFrom<std::shared_ptr<AnswerSpeaker>>(
                "speaker",
                [&]() -> std::shared_ptr<AnswerSpeaker> {
                    // The speaker stays null when there is no speech factory or when the factory
                    // returns nothing, so each use of it is behind a null test.
                    if (!speech)
                        return nullptr;
                    auto synth = speech();
                    return synth ? std::make_shared<AnswerSpeaker>(synth, context.env().locale) : nullptr;
                })
            .get();
    auto focused = context.focus("composer");
    const auto voice = this->voice;

    ui::Node divider = ui::Divider();
    divider.foreground(kit::color(Palette::line));
    ui::Node frame = ui::VStack(ui::VStackOptions{ui::HAlign::center, 0},
                                {header(context, speaker), divider, content(context)});
    frame.frame(fill()).background(kit::color(Palette::bg));

    const auto& turns = model->turns.get();
    // Unset for an empty chat. Two states are equal when they are the same alternative with the
    // same failure text, so reply pieces arriving during streaming do not count as a change.
    std::optional<AskTurn::State> lastState;
    if (!turns.empty())
        lastState = turns.back().state;
    // Has three values: unset without a voice, otherwise whether it is live. The handler below
    // therefore tests both that it is set and that it is true.
    std::optional<bool> live;
    if (voice)
        live = voice->live();

    frame.task([model] { return prepareIfChecking(model); })
        .task(model->gate.get(), [model, voice] { return checkVoice(model, voice); })
        .onAppear([focused] { focused.set(true); })
        .onDisappear([model, speaker, voice] {
            // Listening, reading aloud and the voice are each stopped here, since the model and
            // the voice are shared and can outlive the panel.
            model->stopListening(false);
            if (speaker)
                speaker->stop();
            if (voice)
                voice->end();
        })
        .onChange(context.env().scenePhase,
                  [model, voice](const ui::ScenePhase& phase) {
                      // Other phases change nothing, so merely losing the foreground focus does
                      // not end a conversation. Going to the background ends the voice and the
                      // listening but leaves the speaker alone.
                      if (phase != ui::ScenePhase::background)
                          return;
                      if (voice)
                          voice->end();
                      model->stopListening(false);
                  })
        .onChange(live,
                  [speaker](const std::optional<bool>& now) {
                      // The voice going live silences the answer being read, so that the two do
                      // not talk over each other.
                      if (now && *now && speaker)
                          speaker->stop();
                  })
        .onChange(lastState, [model, speaker](const std::optional<AskTurn::State>& now) {
            // A turn going from sending to streaming to done comes here at each step, and only the
            // last gets past this test; a failed or stopped turn is not read. The setting is read
            // now, so switching it during the answer still counts.
            if (!now || !now->is<AskTurn::State::done>() || !speaker || !model->speakAnswers.peek())
                return;
            // The reply is taken from the model at this point, not captured when the view was
            // drawn, so the text spoken is the one the finished turn holds.
            const auto& all = model->turns.peek();
            if (!all.empty())
                speaker->speak(all.back().reply);
        });
    frame.testId("ask");
    return frame;
}

} // namespace tandro
