/*
 * Builds the bottom part of `ConversationView`: the outcome of the last send, the reply field with
 * its button, and the choice of where the reply goes. `replyBox` puts the pieces together and
 * calls `noteLine` and `targetPicker` for theirs. State is read from the shared model, and the
 * controls write back to it or start a send on it. Only the focus of the field comes from outside,
 * through the `writing` binding.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/inbox/conversation_view.hpp"
#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

ui::Node footnote(ui::Words text, Palette::Named color) {
    return kit::Text(text, {.style = ui::TextStyle::footnote, .color = color});
}

// Without `bold` no weight is passed at all, which leaves the weight to the text style.
ui::Node labelled(ui::Words text, std::string_view symbol, Palette::Named color, bool bold = false) {
    ui::Node label = ui::Label(text, std::string(symbol));
    label
        .font(
            ui::Font::of(ui::TextStyle::footnote, bold ? std::optional(ui::Weight::semibold) : std::nullopt))
        .foreground(kit::color(color));
    return label;
}

} // namespace

// Sent and queued notes are a single line and return at once. A held note leaves the switch and
// gets a taller block, with the preview if there is one and a button to send regardless.
ui::Node ConversationView::noteLine(const SendNote& note) const {
    const auto m = model;
    switch (note.kind) {
    case SendNote::Kind::sent:
        return labelled(note.message, ui::sym::checkmark_circle, Palette::okText);
    case SendNote::Kind::queued:
        return labelled(note.message, ui::sym::clock, Palette::muted);
    case SendNote::Kind::held:
        break;
    }
    std::vector<ui::Node> rows{labelled(note.message, ui::sym::hand_raised, Palette::warnText, true)};
    if (note.preview) {
        ui::Node preview = footnote("\u201c" + *note.preview + "\u201d", Palette::muted);
        preview.lineLimit(2);
        rows.push_back(std::move(preview));
    }
    // Passes true where the arrow button passes false; that flag is the only difference between
    // the two sends. The model pointer is captured by value, so the button keeps the model alive.
    ui::Node anyway = ui::Button("Send anyway", [m] { app::start(m, m->send(true)); });
    anyway.buttonStyle(ui::ButtonStyle::plain)
        .font(ui::Font::of(ui::TextStyle::footnote, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText))
        .frame(ui::FrameSpec{.minHeight = 32});
    rows.push_back(std::move(anyway));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(rows));
}

ui::Node ConversationView::targetPicker() const {
    const auto m = model;
    const auto& conversation = m->conversation();
    const auto line = m->targetLine();
    // A menu needs at least two targets. With none or one, or before a conversation is there, the
    // target line is shown as plain text, or nothing when there is no line.
    if (!conversation || conversation->targets.size() <= 1) {
        if (!line)
            return ui::Empty();
        return kit::Text(*line, {.style = ui::TextStyle::caption, .color = Palette::muted});
    }
    ui::Node chevron = ui::SymbolImage(std::string(ui::sym::chevron_down));
    chevron.font(ui::Font::of(ui::TextStyle::caption2, ui::Weight::bold));
    ui::Node label = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 4},
        {kit::Text("Reply by " + line.value_or(""), {.style = ui::TextStyle::caption}), std::move(chevron)});
    label.foreground(kit::color(Palette::muted));
    ui::Node menu = ui::Menu(
        std::move(label),
        [m] {
            std::vector<ui::MenuItem> items;
            // Reads the conversation again when the items are asked for, not when the picker was
            // drawn. It may be gone by then, and an empty menu is returned.
            const auto& now = m->conversation.peek();
            if (!now)
                return items;
            for (const auto& target : now->targets) {
                std::string title = InboxWords::channel(target.channel.rawValue);
                if (target.to)
                    title += " \u00B7 " + *target.to;
                // The thread id is copied into the action, because a reference into `targets`
                // could dangle once the conversation is replaced. Choosing an item only records
                // the target; it sends nothing.
                items.push_back(ui::MenuItem::button(title, [m, id = target.threadId] {
                    m->targetThreadId = std::optional<std::string>(id);
                }));
            }
            return items;
        },
        ui::MenuOptions{false, {}});
    menu.buttonStyle(ui::ButtonStyle::plain).fixedSize().testId("reply-target");
    return menu;
}

// Stacks the note and the send problem above one of three endings. A blocked reason comes first
// and hides the editor even from someone who may reply; then the editor, for those who can reply;
// then the line about the role. The note and problem show in all three cases, so a held note keeps
// its "Send anyway" button there too.
ui::Node ConversationView::replyBox(ui::Binding<bool> writing) const {
    const auto m = model;
    std::vector<ui::Node> rows;
    if (const auto& note = m->note())
        rows.push_back(noteLine(*note));
    if (const auto& problem = m->sendProblem())
        rows.push_back(footnote(*problem, Palette::badText));
    if (const auto blocked = m->blocked()) {
        rows.push_back(footnote(*blocked, Palette::muted));
    } else if (m->canReply()) {
        // Typing writes straight into the model, so the draft text lives there and not in this
        // view, and `send` needs no text passed to it.
        ui::Binding<std::string> text{[m] { return m->text(); },
                                      [m](std::string value) { m->text = std::move(value); }};
        ui::Node editor = ui::TextField("Reply", text, ui::TextFieldOptions{.minLines = 1, .maxLines = 6});
        editor.textFieldStyle(ui::TextFieldStyle::plain)
            .focused(writing)
            .padding(ui::EdgeInsets{9, 12, 9, 12})
            .background(kit::color(Palette::surface), ui::roundedRectangle(18))
            .border(kit::color(Palette::line), 1, ui::roundedRectangle(18));
        // The hourglass follows `sending` alone, while `canSend` decides whether the button works.
        // The same `enabled` also gates the keyboard shortcut, so the key and the button agree.
        const bool sending = m->sending();
        const bool enabled = canSend(*m);
        ui::Node arrow = ui::SymbolImage(std::string(sending ? ui::sym::hourglass : ui::sym::arrow_up));
        arrow.font(ui::Font::of(ui::TextStyle::body, ui::Weight::bold))
            .foreground(kit::color(Palette::onAccent))
            .frame(36, 36)
            .background(kit::color(Palette::accentFill), ui::circle());
        ui::Node send = ui::Button(arrow, [m] { app::start(m, m->send(false)); });
        // Ctrl+Return is this button's while the reply is being written or no draft card is shown; the draft
        // card's otherwise.
        send.buttonStyle(ui::ButtonStyle::plain)
            .frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44})
            .disabled(!enabled)
            .keyboardShortcut(ui::Key::returnKey(), ui::KeyModifiers::command,
                              enabled && (writing.get() || !m->draft()))
            .accessibilityLabel("Send");
        rows.push_back(ui::HStack({.alignment = ui::VAlign::bottom, .spacing = 8},
                                  {std::move(editor), std::move(send)}));
        // The picker belongs to the editor branch, so no target is offered where no reply can be
        // written.
        rows.push_back(targetPicker());
    } else {
        rows.push_back(footnote("Your role can read this conversation but not reply.", Palette::muted));
    }
    // The frame takes the full width with its content leading, so the background spans the pane
    // even when the box holds one short line.
    ui::Node box = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows));
    box.padding(ui::EdgeInsets{10, 16, 10, 16})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(kit::color(Palette::bg))
        .testId("reply-box");
    return box;
}

} // namespace tandro
