#pragma once

#include "TandroApp/app/app_section.hpp"
#include "ui/ui.hpp"

#include <cstdint>

#include <memory>
#include <string>

namespace tandro {

class SessionModel;

/// The main window while signed in: a sidebar with the space switcher, the sections and the account menu,
/// and the selected section under its title with the Ask button; the approvals queue as a sheet.
struct DesktopShell {
    std::shared_ptr<SessionModel> session;

    ui::Node body(ui::Context& context) const;

    /// The switcher's second line: "Only you see this" in Me, else "Business · " and the role's name.
    static std::string spaceSubtitle(const SessionModel& session);
    /// The count on a section's row: the inbox's conversations waiting for a reply, 0 for the others.
    static std::int64_t badge(SessionModel& session, AppSection section);
};

} // namespace tandro
