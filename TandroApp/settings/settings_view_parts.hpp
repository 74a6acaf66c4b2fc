#pragma once

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/ui.hpp"

#include <memory>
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

// A problem is said past a form's last row, in room the form keeps for it.

} // namespace tandro::settings_parts
