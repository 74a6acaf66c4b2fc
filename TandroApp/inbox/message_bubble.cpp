/*
 * Draws one message in one of two shapes, both carrying the small print that `meta` composes.
 * Events and notes become a card with a symbol from `icon` and return early. Everything else
 * becomes a bubble with optional stars, subject and attachments, pushed to one side by its
 * direction. A failed message also changes the colour of the small print and may add its error
 * below.
 */
#include "TandroApp/inbox/message_bubble.hpp"

#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/time/iso8601.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

using Message = inbox::Message;

// True for `out` alone, so an event or a note gets no author in its small print.
bool mine(const Message& m) {
    return m.direction == Message::Direction::out;
}

} // namespace

std::string MessageBubble::meta() const {
    std::string line = InboxWords::channel(message.channel.rawValue);
    if (mine(message)) {
        // The later tests override this default: `byTandro` wins even when an author is named, and
        // "You" stays when there is no name to show.
        std::string author = "You";
        if (message.byTandro)
            author = "tandro";
        else if (message.author && message.author->name)
            author = *message.author->name;
        line += " \u00B7 " + author;
    }
    // A planned sending time takes the place of the message's own time whatever the status; only
    // the word "sends" depends on the message being queued.
    const std::string& stamp = message.sendAfter ? *message.sendAfter : message.at;
    const auto at = iso8601::parse(stamp);
    const std::string time = at ? TodayWords::shortTime(*at, zone, locale) : std::string();
    line += " \u00B7 " + (message.status == Message::Status::queued ? "sends " + time : time);
    if (message.status == Message::Status::failed)
        line += " \u00B7 didn\u2019t send";
    return line;
}

std::string MessageBubble::icon() const {
    // The kind is tested before the direction, so a note about a call shows the phone and not the
    // note symbol.
    if (message.kind == Message::Kind::call)
        return std::string(ui::sym::phone);
    if (message.kind == Message::Kind::voicemail)
        return std::string(ui::sym::recordingtape);
    if (message.kind == Message::Kind::missedCall)
        return std::string(ui::sym::phone_down);
    if (message.direction == Message::Direction::note)
        return std::string(ui::sym::note_text);
    return std::string(ui::sym::info_circle);
}

ui::Node MessageBubble::body(ui::Context&) const {
    const std::string line = meta();
    const bool failed = message.status == Message::Status::failed;
    // Nothing below this branch applies to cards: a rating, subject, attachment or error on an
    // event or note is not drawn.
    if (message.direction == Message::Direction::event || message.direction == Message::Direction::note) {
        ui::Node symbol = ui::SymbolImage(icon());
        symbol.font(ui::Font::of(ui::TextStyle::footnote)).foreground(kit::color(Palette::muted));
        ui::Node text = kit::Text(message.body, {.style = ui::TextStyle::footnote, .color = Palette::ink});
        text.lineLimit(std::nullopt);
        ui::Node words = ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 2},
            {std::move(text), kit::Text(line, {.style = ui::TextStyle::caption2, .color = Palette::muted})});
        ui::Node card =
            ui::HStack({.alignment = ui::VAlign::top, .spacing = 8}, {std::move(symbol), std::move(words)});
        card.padding(10)
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .background(kit::color(Palette::fill3), ui::roundedRectangle(12))
            .accessibilityElement(ui::AccessibilityChildren::combine);
        return card;
    }

    const bool out = mine(message);
    std::vector<ui::Node> inside;
    if (message.rating) {
        // Clamped while still signed, because a negative rating cast to an unsigned size would
        // become a huge count. A rating of 7 gives 5 stars; -1 gives 0, and then no star row is
        // added.
        const auto stars = static_cast<std::size_t>(std::clamp<std::int64_t>(*message.rating, 0, 5));
        std::string text;
        for (std::size_t i = 0; i < stars; ++i)
            text += "\u2605";
        if (stars > 0)
            inside.push_back(kit::Text(text, {.color = Palette::warnText}));
    }
    if (message.subject && !message.subject->empty())
        inside.push_back(kit::Text(*message.subject,
                                   {.style = ui::TextStyle::subheadline, .weight = ui::Weight::semibold}));
    ui::Node text = ui::Text(message.body);
    text.lineLimit(std::nullopt).textSelection();
    inside.push_back(std::move(text));
    for (const auto& attachment : message.attachments) {
        ui::Node label = ui::Label(attachment.name, std::string(ui::sym::paperclip));
        label.font(ui::Font::of(ui::TextStyle::caption)).id(attachment.name);
        inside.push_back(std::move(label));
    }
    ui::Node bubble = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(inside));
    // Both sides get a border of the same width; the outgoing one is drawn with opacity 0, so only
    // the incoming bubble shows an outline.
    bubble.foreground(kit::color(Palette::ink))
        .padding(ui::EdgeInsets{8, 12, 8, 12})
        .background(kit::color(out ? Palette::accentSoft : Palette::surface), ui::roundedRectangle(16))
        .border(out ? kit::color(Palette::accentSoft, 0) : kit::color(Palette::line), 1,
                ui::roundedRectangle(16));

    std::vector<ui::Node> column{std::move(bubble),
                                 kit::Text(line, {.style = ui::TextStyle::caption2,
                                                  .color = failed ? Palette::badText : Palette::muted})};
    // The error text needs both the failed status and an error; an error on a message in another
    // status stays hidden.
    if (failed && message.error)
        column.push_back(
            kit::Text(*message.error, {.style = ui::TextStyle::caption2, .color = Palette::badText}));
    ui::Node stack = ui::VStack({.alignment = out ? ui::HAlign::trailing : ui::HAlign::leading, .spacing = 3},
                                std::move(column));
    // The spacer goes before an outgoing bubble and after an incoming one, which keeps a gap of 48
    // on the far side.
    std::vector<ui::Node> row;
    if (out)
        row.push_back(ui::Spacer(48));
    row.push_back(std::move(stack));
    if (!out)
        row.push_back(ui::Spacer(48));
    ui::Node line_ = ui::HStack({.alignment = ui::VAlign::center}, std::move(row));
    // The children are hidden from assistive technology, so this label has to carry the side, the
    // body and the small print itself. Anything added to the bubble that should be read aloud must
    // be added here too.
    line_.accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(std::string(out ? "Sent" : "From them") + ": " + message.body + ". " + line);
    return line_;
}

} // namespace tandro
