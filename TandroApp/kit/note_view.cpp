#include "TandroApp/kit/note_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <string_view>

namespace tandro {

namespace {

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

ui::Node roomForProblem() {
    ui::Node room = ui::Spacer();
    room.frame(ui::FrameSpec{.minHeight = 104}).accessibilityHidden();
    return room;
}

ui::Node problemOver(ui::Node page, const std::optional<Problem>& problem) {
    if (!problem)
        return page;
    return linesOver(std::move(page), {NoteView{*problem}});
}

ui::Node linesOver(ui::Node page, std::vector<ui::Node> lines) {
    if (lines.empty())
        return page;
    ui::Node foot = lines.size() == 1
                        ? std::move(lines.front())
                        : ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines));
    foot.background(kit::color(Palette::surface), ui::roundedRectangle(10))
        .padding(ui::EdgeInsets{0, 20, 16, 20})
        .frame(ui::FrameSpec{.maxWidth = 640})
        .testId("problem-note");
    page.overlay(std::move(foot), ui::Alignment::bottom());
    return page;
}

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
