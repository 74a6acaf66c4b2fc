#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform::screen {

/// One monitor of the desktop, in the root window's coordinates. X11 points are pixels: the scale is 1.
struct Display {
    std::string name; ///< the output's name ("DP-1"); empty when the server names none
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool primary = false;
    double scale = 1.0;

    bool operator==(const Display&) const = default;
};

/// The desktop's monitors.
class Displays {
public:
    virtual ~Displays() = default;
    /// The active monitors in the server's order; empty when the display cannot be reached.
    virtual std::vector<Display> all() = 0;

    /// The main display: the primary monitor, else the first one; none when there is no monitor.
    std::optional<Display> main();
};

/// The monitors as RandR reports them on `display` (empty: $DISPLAY); a server without RandR 1.5 reports
/// its root window as the one primary monitor. Thread-safe: one connection, opened again after it fails.
std::unique_ptr<Displays> makeRandrDisplays(std::string display = {});

} // namespace tandro::platform::screen
