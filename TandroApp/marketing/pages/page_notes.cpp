/*
 * Draws the model's latest problem and success message as notes, and a star rating as a row of
 * symbols. `room` decides whether the notes are placed at all or only their space is asked for.
 */
#include "TandroApp/marketing/pages/page_notes.hpp"

#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"

#include <string>
#include <vector>

namespace tandro {

// Both notes can stand at once, the problem first; with neither, the group is empty.
ui::Node PageNotes::body(ui::Context&) const {
    std::vector<ui::Node> rows;
    if (const auto& problem = model->problem.get())
        rows.push_back(keyedNote(*problem));
    if (const auto& done = model->done.get()) {
        ui::Node mark = ui::SymbolImage(ui::sym::checkmark_circle_fill);
        ui::Node label = ui::HStack({.spacing = 6}, {std::move(mark), ui::Text(*done)});
        label.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::okText));
        rows.push_back(std::move(label));
    }
    return ui::Group(std::move(rows));
}

// With nothing to say, `loading` or `busy` is passed on in place of a note, so noteRoom knows one
// may be coming.
ui::Node PageNotes::room(const std::shared_ptr<MarketingPagesModel>& model) {
    if (!model->problem.get() && !model->done.get())
        return noteRoom(model->loading.get() || model->busy.get(), {}, NoteRoomHolds::note);
    return noteRoom(true, {PageNotes{model}}, NoteRoomHolds::note);
}

ui::Node Stars::body(ui::Context&) const {
    std::vector<ui::Node> stars;
    // A rating of 3 fills stars 1 to 3; 0 or less fills none.
    for (std::int64_t i = 1; i <= 5; ++i) {
        ui::Node star = ui::SymbolImage(i <= rating ? ui::sym::star_fill : ui::sym::star);
        star.font(ui::Font::of(ui::TextStyle::caption)).id(std::to_string(i));
        stars.push_back(std::move(star));
    }
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 1}, std::move(stars));
    // Assistive technology gets one sentence in place of five separate symbols.
    row.foreground(kit::color(Palette::attnText))
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(std::to_string(rating) + " out of 5 stars");
    return row;
}

} // namespace tandro
