#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// A text-like action in accent-coloured text, or in muted regular text when `muted`; a disabled link is
/// drawn in the muted colour.
struct QuietLink {
    ui::Words title{};
    std::optional<std::string> icon{}; // a symbol name
    bool muted = false;
    bool disabled = false;
    std::function<void()> action{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
