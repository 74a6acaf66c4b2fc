#pragma once

#include "TandroApp/kit/palette.hpp"
#include "ui/core/font.hpp"
#include "ui/core/node.hpp"
#include "ui/core/words.hpp"

#include <optional>
#include <string>

namespace tandro::kit {

/// How a text is set: its style and weight and its palette colour. What is left out keeps the view layer's
/// default (a weight without a style sets the body style).
struct TextLook {
    std::optional<ui::TextStyle> style{};
    std::optional<ui::Weight> weight{};
    std::optional<Palette::Named> color{};
};

/// A text as the app's views write one:
///
///     kit::Text("Later", {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color =
///     Palette::muted})
ui::Node Text(ui::Words text, TextLook look = {});

} // namespace tandro::kit
