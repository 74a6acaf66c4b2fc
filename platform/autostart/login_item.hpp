#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandro::platform {

/// Whether the application opens when the user logs in. The calls touch the disk: run them off the main
/// thread.
class LoginItem {
public:
    enum class Status { enabled, notRegistered, requiresApproval, notFound };

    virtual ~LoginItem() = default;

    virtual Status status() = 0;
    /// Makes the application open at login; throws std::system_error when that cannot be written.
    virtual void register_() = 0;
    /// Stops it opening at login; throws std::system_error when that cannot be undone.
    virtual void unregister() = 0;
};

/// What the autostart entry says about the application.
struct AutostartEntry {
    /// The desktop id without ".desktop" ("app.tandro.desktop").
    std::string appId;
    std::string name;
    /// The program to start, an absolute path; quoted as the desktop-entry rules ask.
    std::filesystem::path program;
    /// Ids an earlier version wrote its entry under: such a file counts as this entry until registering
    /// replaces it, and unregistering removes it too, so the program never starts twice at login.
    std::vector<std::string> formerIds{};
    /// What the program is started with at login, after its path (how it tells such a start from a person's).
    std::vector<std::string> arguments{};
};

/// The XDG autostart entry `<configHome>/autostart/<appId>.desktop`: on while the file exists and its
/// `Hidden` key is not true. Registering writes the file whole (replacing a hidden one); unregistering
/// removes it. Without it, a former id's file stands for it.
std::unique_ptr<LoginItem> makeXdgAutostart(std::filesystem::path configHome, AutostartEntry entry);

/// The text of the autostart file for `entry` (for tests and for the backend).
std::string autostartFile(const AutostartEntry& entry);

} // namespace tandro::platform
