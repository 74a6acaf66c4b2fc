#pragma once

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>

// Small pieces shared by the settings form and its pages.
namespace tandro::settings_parts {

/// Starts a model's operation from a control: on the main queue, not tied to the view, holding the model.
/// A secondary line: caption font, muted.
inline ui::Node caption(ui::Words text) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
    return node;
}

/// A row's second line: callout font, muted.
inline ui::Node mutedLine(ui::Words text) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::muted));
    return node;
}

/// The room a form keeps past its last row for a problem laid over its foot (`problemOver`), so that no
/// row is out of reach under it: a footer of the form's last section.
inline ui::Node roomForProblem() {
    ui::Node room = ui::Spacer();
    room.frame(ui::FrameSpec{.minHeight = 104}).accessibilityHidden();
    return room;
}

/// A form with `problem` laid over the foot of what shows of it. A problem comes as a read fails, after the
/// rows are drawn: over the page it moves none of them from under the pointer, whenever it comes or goes.
inline ui::Node problemOver(ui::Node form, const std::optional<Problem>& problem) {
    if (!problem)
        return form;
    ui::Node note = NoteView{*problem};
    note.background(kit::color(Palette::surface), ui::roundedRectangle(10))
        .padding(ui::EdgeInsets{0, 20, 16, 20})
        .frame(ui::FrameSpec{.maxWidth = 640})
        .testId("problem-note");
    form.overlay(std::move(note), ui::Alignment::bottom());
    return form;
}

} // namespace tandro::settings_parts
