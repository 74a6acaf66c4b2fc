#pragma once

#include <string>
#include <vector>

// Small rules of the assistant's desktop shell: what a click on the running app's launcher icon does, and the
// wording for the overlays kept out of screen captures.
namespace tandro::device {

namespace DockReopen {
struct Window {
    enum class Role { main, settings, files, voice, other };
    Role role = Role::other;
    bool open = false;
    bool miniaturized = false;
    bool onActiveSpace = true;

    bool shown() const { return open && !miniaturized && onActiveSpace; }
    bool operator==(const Window&) const = default;
};
enum class Action { showMain, activate };
/// Bring the main window forward when it is hidden away or nothing of ours is on screen; else activate.
Action action(const std::vector<Window>& windows);
} // namespace DockReopen

namespace CapturePrivacy {
inline constexpr const char* promise = "kept out of screenshots, and out of screen shares that honour it";
/// The settings line about the overlays, naming the assistant.
const std::string& settingDetail();
bool fades(bool alwaysPrivate, bool hideSetting);
} // namespace CapturePrivacy

} // namespace tandro::device
