/*
 * Draws problems as tinted notes and keeps room for notes that may still come. `NoteView::body`
 * takes its colours and its symbol from the tone. `noteRoom` and `outcomeRoom` lay the real lines
 * over an unseen sample note, so the space is held before there is anything to say. The overloads
 * taking an optional problem turn it into lines and pass on to the ones that build the room.
 */
#include "TandroApp/kit/note_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <string_view>

namespace tandro {

namespace {

// The bad tone leaves the switch for the final return, which also covers a value outside the
// enumerators.
kit::Tint colors(Problem::Tone tone) {
    switch (tone) {
    case Problem::Tone::info:
        return {Palette::accentText, Palette::accentSoft};
    case Problem::Tone::attention:
        return {Palette::attnText, Palette::attnSoft};
    case Problem::Tone::bad:
        break;
    }
    return {Palette::badText, Palette::badSoft};
}

} // namespace

ui::Node keyedNote(Problem problem, std::string id) {
    ui::Node note = NoteView{std::move(problem)};
    note.id(std::move(id));
    return note;
}

namespace {

// The longest a note of a failed call says, drawn unseen for the room it takes.
ui::Node unseenNote() {
    // The headline has the typographic apostrophe that `symbol` looks for, so the sample is
    // measured with the offline symbol.
    return NoteView{Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                            Problem::Tone::attention}};
}

} // namespace

ui::Node noteRoom(bool pending, std::vector<ui::Node> lines, NoteRoomHolds holds) {
    if (!pending && lines.empty())
        return ui::Empty();
    // Read before `lines` is moved from, as it is needed again below.
    const bool any = !lines.empty();
    std::vector<ui::Node> layers;
    // A note with no retry to come under it says all it has: it takes its own room and no more.
    if (!any || holds == NoteRoomHolds::noteAndRetry) {
        // With nothing to show yet, a sample note holds the room; for `noteAndRetry` the sample
        // stays under the shown lines too. A `note` room that has its note skips this layer.
        std::vector<ui::Node> unseen{unseenNote()};
        // With a line of its retry button's height under it (a blank text, for nothing unseen may offer a
        // press or be found).
        if (holds == NoteRoomHolds::noteAndRetry) {
            // A no-break space stands in for the button's label, and the padding adds the space
            // around it.
            ui::Node again = ui::Text("\u00A0");
            again.padding(ui::EdgeInsets{8, 12, 8, 12});
            unseen.push_back(std::move(again));
        }
        ui::Node measure = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(unseen));
        // Both layers have ids because this one can go away: `shown` then moves from second layer
        // to first and keeps its identity.
        measure.hidden().accessibilityHidden().id("measure");
        layers.push_back(std::move(measure));
    }
    ui::Node shown = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines));
    shown.id("shown");
    // Set only when there are lines, so a test does not find a note in a room that is merely kept.
    if (any)
        shown.testId("problem-note");
    layers.push_back(std::move(shown));
    ui::Node room = ui::ZStack({.alignment = ui::Alignment::topLeading()}, std::move(layers));
    room.frame(ui::FrameSpec{.maxWidth = 640, .alignment = ui::Alignment::topLeading()});
    return room;
}

ui::Node noteRoom(bool pending, const std::optional<Problem>& problem) {
    // Without a problem the room still depends on `pending`: a sample note's space while it is
    // true, nothing when it is false.
    if (!problem)
        return noteRoom(pending, {}, NoteRoomHolds::note);
    return noteRoom(pending, {NoteView{*problem}}, NoteRoomHolds::note);
}

ui::Node outcomeRoom(bool waiting, const std::optional<Problem>& outcome) {
    std::vector<ui::Node> lines;
    if (outcome)
        lines.push_back(keyedNote(*outcome, "outcome"));
    return outcomeRoom(waiting, std::move(lines));
}

ui::Node outcomeRoom(bool waiting, std::vector<ui::Node> lines) {
    if (!waiting && lines.empty())
        return ui::Empty();
    // Unlike in `noteRoom`, the sample is measured here even when lines are shown, so the room
    // does not shrink to a shorter outcome.
    ui::Node measure = unseenNote();
    measure.hidden().accessibilityHidden();
    std::vector<ui::Node> layers{std::move(measure)};
    // A single line becomes a layer itself, without a stack around it; several are stacked 8
    // apart.
    if (lines.size() == 1)
        layers.push_back(std::move(lines.front()));
    else if (!lines.empty())
        layers.push_back(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines)));
    ui::Node room = ui::ZStack({.alignment = ui::Alignment::topLeading()}, std::move(layers));
    room.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .id("outcome-room")
        .testId("outcome-room");
    return room;
}

// The offline notice is known by the start of its headline, so rewording that headline changes its
// symbol to the triangle. The check applies to the attention tone alone.
std::string NoteView::symbol(const Problem& problem) {
    switch (problem.tone) {
    case Problem::Tone::info:
        return ui::sym::info_circle_fill;
    case Problem::Tone::attention:
        // Only the typographic apostrophe marks the offline notice.
        return std::string_view(problem.headline).starts_with("You\u2019re offline")
                   ? ui::sym::wifi_slash
                   : ui::sym::exclamationmark_triangle_fill;
    case Problem::Tone::bad:
        break;
    }
    return ui::sym::xmark_octagon_fill;
}

ui::Node NoteView::body(ui::Context&) const {
    const kit::Tint tone = colors(problem.tone);

    // Headline and detail are runs of one text, so they flow on as one paragraph. The joining
    // space is added only with a detail, which leaves none trailing after a lone headline.
    std::vector<ui::TextRun> runs{ui::Strong(problem.headline)};
    if (!problem.detail.empty())
        runs.push_back(ui::Plain(" " + problem.detail));
    ui::Node text = ui::Text(std::move(runs));
    text.fixedSize(false, true);

    ui::Node image = ui::SymbolImage(symbol(problem));
    image.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));

    ui::FrameSpec full{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};
    ui::Node note = ui::HStack({.alignment = ui::VAlign::firstTextBaseline, .spacing = 10}, {image, text});
    note.font(ui::Font::of(ui::TextStyle::callout))
        .foreground(kit::color(tone.text))
        .frame(full)
        .padding(ui::EdgeInsets{12, 14, 12, 14})
        .background(kit::color(tone.background), ui::roundedRectangle(10))
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityTraits(ui::AccessibilityTrait::staticText);
    return note;
}

} // namespace tandro
