#pragma once

#include "platform/workspace/workspace.hpp"

namespace tandro::platform {

/// Handlers from the desktop's database of applications (GIO); the plain opener is a command run with the
/// link as its one argument (xdg-open by default).
class LinuxWorkspace final : public Workspace {
public:
    explicit LinuxWorkspace(std::string ownDesktopId, std::string opener = "xdg-open");

    std::optional<std::string> applicationToOpen(std::string_view url) override;
    std::string ownApplication() const override;
    void open(std::string_view url, std::string_view application) override;
    bool open(std::string_view url) override;

private:
    std::string ownDesktopId_;
    std::string opener_;
};

} // namespace tandro::platform
