#pragma once

#include "ui/core/binding.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// A capsule-shaped search field: a magnifying glass, the field, and while there is text a clear button that
/// empties it and submits.
struct SearchBox {
    std::string prompt{};
    ui::Binding<std::string> text{};
    std::function<void()> onSubmit{};
    /// Follows (and sets) whether the field has the keyboard, when given.
    std::optional<ui::Binding<bool>> focus{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
