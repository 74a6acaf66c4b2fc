#pragma once

#include "TandroApp/ask/approvals_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace tandro {

/// The "Needs your OK" screen over one approvals queue. It holds no state of its own.
struct ApprovalsView {
    std::shared_ptr<ApprovalsModel> model;
    /// When present, the header has a close button (Escape).
    std::optional<std::function<void()>> close;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
