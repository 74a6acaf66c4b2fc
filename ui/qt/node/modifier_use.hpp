#pragma once

#include <cstdint>

#include "ui/core/modifiers.hpp"

namespace tandro::ui::qt {

// Where the renderer honours a modifier.
enum class ModifierUse : std::uint8_t {
    // The node's own widget (`NodeView`): layout steps, effects, handlers, accessibility. A node with one
    // gets a widget even when its kind draws nothing.
    widget,
    // Its kind's content or its container reads it from the node (a text's tracking, a picker's tags, a
    // stack's z order, a window's or sheet's title).
    content,
    // The runtime folds it into the environment the contents read (fonts, colours, styles, disabled).
    environment,
    // The runtime acts on it (appear and change actions, tasks, presentations, pushed pages).
    tree,
};

// One answer per alternative of `Modifier`, with no catch-all: a new modifier does not compile until the
// renderer says where it is honoured.
[[nodiscard]] ModifierUse useOf(const Modifier& m);

} // namespace tandro::ui::qt
