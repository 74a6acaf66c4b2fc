#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tandro::platform {

/// What this desktop offers that a permission stands for. Every call blocks on the desktop's services and
/// turns each failure into false.
class DesktopFacts {
public:
    virtual ~DesktopFacts() = default;
    /// Some program owns the name on the session bus now.
    virtual bool busNameOwned(const std::string& name) = 0;
    /// The name is owned, or the session bus can start a program for it.
    virtual bool busNameReachable(const std::string& name) = 0;
    /// The sound server offers a source that is not the monitor of an output.
    virtual bool soundSource() = 0;
    /// The file can be opened for reading.
    virtual bool readable(const std::filesystem::path& file) = 0;
    /// The accessibility (AT-SPI) bus runs and answers, as it is: its launcher tells its status and the bus's
    /// address, without being started by the question, and the bus at that address answers, all within a
    /// bound.
    virtual bool accessibilityBus() = 0;
    /// The session runs on X11 (not Wayland), where any client may read the screen.
    virtual bool x11Session() = 0;
};

/// The session bus (or the bus at `sessionBusAddress`) through GIO, each question waiting 1.5 s at most, the
/// sound server through libpulse (two seconds at most), the environment's XDG_SESSION_TYPE, WAYLAND_DISPLAY
/// and DISPLAY.
std::unique_ptr<DesktopFacts>
makeLinuxDesktopFacts(std::optional<std::string> sessionBusAddress = std::nullopt);

} // namespace tandro::platform
