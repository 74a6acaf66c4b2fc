/*
 * Builds the sheet for a new message around a shared `ComposeModel`, which holds all its state.
 * Until the model has `ways`, the sheet offers only the To field with the people found; once they
 * are there, the channel and message sections appear and the To field is locked. Typing restarts a
 * delayed search, while picking, sending and using the typed text run as tasks started on the
 * model. The sheet ends by calling `done`, from Cancel or after a send that left a thread.
 */
#include "TandroApp/inbox/new_message_sheet.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/sleep.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

using Channel = InboxStartBody::Channel;

/// Searches once the To field has rested 0.3 s; a newer text cancels the wait.
rt::Task<void> searchSoon(std::shared_ptr<ComposeModel> model) {
    // A cancelled sleep simply returns early, so cancellation has to be tested after it; without
    // the test each keystroke would start its own search.
    auto pause = rt::sleepFor(rt::secs(0.3));
    (void)co_await std::move(pause);
    if (rt::cancelled())
        co_return;
    auto searching = model->search();
    co_await std::move(searching);
}

// Takes the model and the callback by value, so the coroutine keeps both alive while the send is
// pending, even if the view that started it is gone.
rt::Task<void> sendAndEnd(std::shared_ptr<ComposeModel> model,
                          std::function<void(std::optional<std::string>)> done) {
    auto sending = model->send();
    co_await std::move(sending);
    // `done` is called only when the model holds a thread after sending. Otherwise the sheet is
    // not ended and the model's problem, if it has one, can be shown in it.
    if (const auto thread = model->sentThread.peek())
        done(thread);
}

ui::Node footnote(ui::Words text) {
    return kit::Text(text, {.style = ui::TextStyle::footnote, .color = Palette::muted});
}

ui::Node toSection(const std::shared_ptr<ComposeModel>& m) {
    // `ways` doubles as the sign that a recipient is settled. It disables the field, adds "Change"
    // and hides the people and the "Send to" row, so the recipient can't be edited under a message
    // being written.
    const bool chosen = m->ways().has_value();
    ui::Node field = ui::TextField("Name, email or number", ui::bind(m, &ComposeModel::to),
                                   ui::TextFieldOptions{.autocorrect = false});
    field.onSubmit([m] { app::start(m, m->useTyped()); }).disabled(chosen);
    std::vector<ui::Node> row{std::move(field)};
    if (chosen) {
        ui::Node change = ui::Button("Change", [m] { m->clear(); });
        change.buttonStyle(ui::ButtonStyle::borderless);
        row.push_back(std::move(change));
    }
    std::vector<ui::Node> rows{ui::HStack(std::move(row))};
    if (!chosen) {
        rows.push_back(ui::ForEach(
            m->people(), [](const ComposeModel::Person& p) { return p.id; },
            [m](const ComposeModel::Person& p) {
                ui::Node label =
                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                               {kit::Text(p.name, {.color = Palette::ink}),
                                kit::Text(NewMessageSheet::contactLine(p),
                                          {.style = ui::TextStyle::caption, .color = Palette::muted})});
                // The person is captured by value, because the button can be pressed long after
                // this list was built.
                return ui::Button(std::move(label), [m, p] { app::start(m, m->pick(p)); });
            }));
        // Text of only spaces and tabs offers no button. The trimmed text is just for the title;
        // `useTyped` takes no argument and works from the model, as it does on submit.
        if (const auto typed = text::trimSpacesAndTabs(m->to()); !typed.empty())
            rows.push_back(
                ui::Button("Send to \u201c" + typed + "\u201d", [m] { app::start(m, m->useTyped()); }));
    }
    return ui::Section(ui::Text("To"), std::move(rows));
}

ui::Node channelSection(const std::shared_ptr<ComposeModel>& m, const InboxComposeResponse& ways) {
    // Only the channels open to this recipient are offered, so the picker may hold a single
    // choice.
    std::vector<ui::PickerChoice<Channel>> choices;
    if (m->canEmail())
        choices.push_back({Channel(Channel::email), "Email"});
    if (m->canText())
        choices.push_back({Channel(Channel::text), "Text"});
    std::vector<ui::Node> rows{ui::Picker("By", ui::bind(m, &ComposeModel::channel), std::move(choices),
                                          ui::PickerStyle::segmented)};
    if (const auto address = m->address())
        rows.push_back(footnote("To " + *address));
    if (!m->canText() && ways.noText)
        rows.push_back(footnote(ways.noText->message));
    // A sender is chosen for e-mail alone, and only from two or more; with one there is nothing to
    // pick. Paused senders stay in the list, marked as such.
    if (m->channel() == Channel::email && ways.from.size() >= 2) {
        std::vector<ui::PickerChoice<std::string>> senders;
        for (const auto& f : ways.from)
            senders.push_back({f.id, f.address + (f.paused ? " (paused)" : "")});
        // Written out by hand because the model's sender is optional while the picker works on
        // plain strings.
        ui::Binding<std::string> from{
            [m] { return m->fromId().value_or(""); },
            [m](std::string id) { m->fromId = std::optional<std::string>(std::move(id)); }};
        rows.push_back(ui::Picker("From", from, std::move(senders)));
    }
    return ui::Section(std::move(rows));
}

ui::Node messageSection(const std::shared_ptr<ComposeModel>& m) {
    std::vector<ui::Node> rows;
    if (m->channel() == Channel::email)
        rows.push_back(ui::TextField("Subject", ui::bind(m, &ComposeModel::subject),
                                     ui::TextFieldOptions{.title = "Subject"}));
    rows.push_back(ui::TextField("Message", ui::bind(m, &ComposeModel::body),
                                 ui::TextFieldOptions{.title = "Message", .minLines = 5, .maxLines = 16}));
    return ui::Section(std::move(rows));
}

} // namespace

std::string NewMessageSheet::contactLine(const ComposeModel::Person& person) {
    std::string line;
    // Walks pointers to the two optionals, so neither is copied: the first dereference reaches the
    // optional, the second its text. The separator is added only when the line already has
    // something, so a person with just a phone gets the phone alone.
    for (const auto* part : {&person.email, &person.phone})
        if (*part)
            line += (line.empty() ? "" : " \u00B7 ") + **part;
    return line;
}

ui::Node NewMessageSheet::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> sections{toSection(m)};
    // The later sections need the ways to draw themselves, so they wait for them.
    if (const auto& ways = m->ways()) {
        sections.push_back(channelSection(m, *ways));
        sections.push_back(messageSection(m));
    }
    if (const auto& problem = m->problem())
        sections.push_back(ui::Section({NoteView{*problem}}));
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // The callback is copied into the lambda, since the button can outlive this view value.
    ui::Node cancel = ui::Button("Cancel", [done = done] { done(std::nullopt); });
    cancel.cancelAction();
    ui::Node send = ui::Button(m->sending() ? "Sending\u2026" : "Send",
                               [m, done = done] { app::start(m, sendAndEnd(m, done)); });
    send.keyboardShortcut(ui::Key::returnKey(), ui::KeyModifiers::command).disabled(!m->ready());
    // The task is keyed on the To text: a change to it ends the running `searchSoon` and starts
    // another, which is what makes the delay restart.
    form.navigationTitle("New message")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(send)}})
        .task(m->to(), [m] { return searchSoon(m); });
    ui::Node stack = ui::NavigationStack(std::move(form));
    stack.frame(ui::FrameSpec{.minWidth = 520, .minHeight = 480});
    return stack;
}

// The button shows only a symbol, so its accessibility label supplies the words. The minimum frame
// makes the target 44 by 44, larger than the pencil itself.
ui::Node NewMessageSheet::opener(std::function<void()> open) {
    ui::Node pencil = ui::SymbolImage(std::string(ui::sym::square_and_pencil));
    pencil.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
    ui::Node compose = ui::Button(pencil, std::move(open));
    compose.buttonStyle(ui::ButtonStyle::borderless)
        .frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44})
        .keyboardShortcut(ui::Key("n"))
        .accessibilityLabel("New message");
    return compose;
}

} // namespace tandro
