/*
 * Builds the placeholder of a list as one left-aligned column. `body` picks the content from
 * `problem`, then `loading`, then `empty`, and all three share the same full-width frame and
 * padding at its end.
 */
#include "TandroApp/kit/list_state.hpp"

#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/owning_task.hpp"
#include "base/async/spawn.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node ListState::body(ui::Context&) const {
    std::vector<ui::Node> content;
    if (problem) {
        content.push_back(keyedNote(*problem));
        // The press handler holds its own copy of `retry`, so it does not refer back to this
        // object. Without a `retry` the button still shows and a press does nothing.
        ui::Node again = ui::Button("Try again", [retry = retry] {
            if (retry)
                rt::spawn(rt::mainQueue(), rt::taskOwning(retry));
        });
        again.buttonStyle(ui::ButtonStyle::bordered);
        content.push_back(std::move(again));
    } else if (loading) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        ui::Node text = ui::Text("Loading\u2026");
        text.foreground(kit::color(Palette::muted));
        ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {spinner, text});
        // Makes the spinner and its text one element for accessibility.
        line.accessibilityElement(ui::AccessibilityChildren::combine);
        content.push_back(std::move(line));
    } else {
        ui::Node text = ui::Text(empty);
        text.foreground(kit::color(Palette::muted));
        content.push_back(std::move(text));
    }

    ui::FrameSpec full{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};
    ui::Node state = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(content));
    state.frame(full).padding(16);
    return state;
}

} // namespace tandro
