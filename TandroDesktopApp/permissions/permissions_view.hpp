#pragma once

#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>

namespace tandro {

/// The list of permission rows: the now group, a caption, the later group. Used by the permissions window
/// (`inSettings` false) and the settings window's Permissions pane (true). A row that would send to the
/// system's settings shows no button where this desktop has no page for the permission. In settings the rows
/// show once the statuses are first read.
struct PermissionRows {
    std::shared_ptr<PermissionsModel> model;
    bool inSettings = false;

    ui::Node body(ui::Context& context) const;
    bool operator==(const PermissionRows&) const = default;

    /// The tile colour of a permission.
    static ui::Color tint(DesktopPermission permission);
};

/// The content of the window "permissions": what the buttons do, the rows in checklist mode and "Done".
/// Refreshes when shown and whenever the application becomes active.
struct PermissionsWindow {
    std::shared_ptr<PermissionsModel> model;
    std::function<void()> done;

    static constexpr const char* windowId = "permissions";
    static constexpr const char* title = "Let tandro work on this Mac";
    static constexpr double width = 640;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
