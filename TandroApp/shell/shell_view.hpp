#pragma once

#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class SessionModel;

/// The signed-in window: the shell, refreshed once when it shows and again whenever the window becomes
/// active (the application comes back to the front).
struct ShellView {
    std::shared_ptr<SessionModel> session;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
