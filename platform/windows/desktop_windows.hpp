#pragma once

#include "platform/geometry/screen_geometry.hpp"
#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// One top-level window the desktop shows.
struct DesktopWindow {
    std::uint32_t id = 0;
    std::int32_t pid = 0;
    ScreenRect frame;
    /// 0 for ordinary application windows; docks, panels, desktops and other kinds sit above 0.
    std::int64_t layer = 0;
    /// The program's name as its window class gives it ("Firefox-esr").
    std::optional<std::string> owner;
    /// The application id as platform/apps names it (Flatpak id, desktop-file id, else executable name).
    std::optional<std::string> appId;
    std::optional<std::string> title;
    bool operator==(const DesktopWindow&) const = default;
};

/// The desktop's window list, pointer and screen pictures. Blocking (each call is one or a few round trips
/// to the display server); callers run it off the main thread.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    /// Whether pictures of other programs' windows can be taken here (not on Wayland).
    virtual bool canCapture() = 0;
    /// The mapped, not minimised top-level windows, front to back.
    virtual std::vector<DesktopWindow> windows() = 0;
    /// The process of the active window.
    virtual std::optional<std::int32_t> activePid() = 0;
    /// Where the pointer is.
    virtual std::optional<std::pair<double, double>> pointer() = 0;
    /// One window's picture: its own contents under a compositing manager, else its area of the screen.
    virtual std::optional<DecodedImage> captureWindow(std::uint32_t id) = 0;
    /// An area of the screen.
    virtual std::optional<DecodedImage> captureArea(const ScreenRect& area) = 0;
    /// Whether a compositing manager runs, so that a covered window's own picture can be read.
    virtual bool compositing() { return false; }
};

/// On X11 through xcb with the window manager's EWMH hints and Composite; a list that is always empty and
/// captures nothing when there is no X display (a Wayland session, a headless run).
std::unique_ptr<DesktopWindows> makeDesktopWindows();

} // namespace tandro::platform
