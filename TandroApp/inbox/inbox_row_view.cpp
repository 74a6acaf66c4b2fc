/*
 * Draws one inbox row as an avatar beside a stack of text lines, and words the same row as a
 * single sentence for screen readers. The body builds its lines from the top down, leaves out the
 * subject and the pills that don't apply, and then labels the whole row with that sentence. Both
 * take the time from the same call with the same arguments, so what is read out matches what is
 * seen.
 */
#include "TandroApp/inbox/inbox_row_view.hpp"

#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"

namespace tandro {

namespace {

// Counts a draft only when its author is tandro; any other draft gets neither the pill nor the
// spoken words. The presence test comes first because a row may have no draft to look into.
bool draftReady(const InboxListResponse::Item& row) {
    return row.draft && row.draft->by == InboxListResponse::Item::Draft::By::tandro;
}

} // namespace

std::string InboxRowView::spoken() const {
    std::string sentence = row.unread ? "Unread. " : "";
    sentence += row.name + ", " + InboxWords::when(row.lastAt, now, zone, locale) + ". ";
    if (row.subject)
        sentence += *row.subject + ". ";
    sentence += row.preview;
    if (draftReady(row))
        sentence += ". Draft ready";
    return sentence;
}

ui::Node InboxRowView::body(ui::Context&) const {
    // The dot stands 2 points up and left of the avatar's corner, inside the avatar's own view (a view draws
    // nothing past its edges), read or not, so that a row read keeps its place.
    constexpr double dotOut = 2;
    ui::Node avatar = Avatar{row.name, 40};
    avatar.padding(ui::EdgeInsets{dotOut, dotOut, 0, 0});
    if (row.unread) {
        ui::Node dot = ui::ColorFill(ui::Color::clear());
        dot.frame(10, 10)
            .background(kit::color(Palette::accent), ui::circle())
            .accessibilityHidden()
            .testId("unread-dot");
        avatar.overlay(std::move(dot), ui::Alignment::topLeading());
    }
    ui::Node name = kit::Text(row.name, {.style = ui::TextStyle::body,
                                         .weight = row.unread ? ui::Weight::bold : ui::Weight::semibold,
                                         .color = Palette::ink});
    name.lineLimit(1);
    std::vector<ui::Node> lines{
        ui::HStack({.alignment = ui::VAlign::firstTextBaseline},
                   {std::move(name), ui::Spacer(6),
                    kit::Text(InboxWords::when(row.lastAt, now, zone, locale),
                              {.style = ui::TextStyle::caption, .color = Palette::muted})})};
    // An empty subject draws no line, so the preview then stands right under the name.
    if (row.subject && !row.subject->empty()) {
        ui::Node subject = kit::Text(
            *row.subject,
            {.style = ui::TextStyle::subheadline, .weight = ui::Weight::semibold, .color = Palette::ink});
        subject.lineLimit(1);
        lines.push_back(std::move(subject));
    }
    ui::Node preview = kit::Text(row.preview, {.style = ui::TextStyle::subheadline, .color = Palette::muted});
    preview.lineLimit(2);
    lines.push_back(std::move(preview));

    std::vector<ui::Node> tags{kit::Text(InboxWords::channel(row.channel.rawValue),
                                         {.style = ui::TextStyle::caption, .color = Palette::muted})};
    if (draftReady(row))
        tags.push_back(Pill{"Draft ready", Pill::Tone::blue});
    if (row.status == inbox::Status::waiting)
        tags.push_back(Pill{"Waiting", Pill::Tone::neutral});
    if (row.isPublic)
        tags.push_back(Pill{"Public", Pill::Tone::warn});
    if (row.assignedToMe)
        tags.push_back(Pill{"Mine", Pill::Tone::neutral});
    if (row.order)
        tags.push_back(Pill{"#" + row.order->number, Pill::Tone::neutral});
    ui::Node pills = ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(tags));
    pills.padding(ui::Edge::top, 2);
    lines.push_back(std::move(pills));

    ui::Node words = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(lines));
    words.padding(ui::Edge::top, dotOut);
    // The avatar's inset is taken back here and in the padding below: the words start at 2 + 40 +
    // 10 = 52 points, the same as 40 + 12 with no inset, and the top comes to 4 + 2 = 6.
    ui::Node stack = ui::HStack({.alignment = ui::VAlign::top, .spacing = 12 - dotOut},
                                {std::move(avatar), std::move(words)});
    // The rectangle makes the gaps between the texts part of the row for clicks. The row is one
    // element to a screen reader, and the dot can stay hidden there because the sentence itself
    // opens with "Unread."
    stack.padding(ui::EdgeInsets{6 - dotOut, 0, 6, 6})
        .contentShape(ui::rectangle())
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(spoken());
    return stack;
}

} // namespace tandro
