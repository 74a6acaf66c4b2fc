#pragma once

#include "base/async/task.hpp"
#include "core/problem.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// What a list shows instead of, or above, its rows: the problem with a retry button when there is one
/// (whatever `loading` says), else a loading line while loading, else the empty-list text.
struct ListState {
    bool loading = false;
    std::optional<Problem> problem{};
    std::string empty{};
    /// Started as a new task on the main queue at each press of "Try again"; its outcome is not looked at.
    std::function<rt::Task<void>()> retry{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
