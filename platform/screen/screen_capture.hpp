#pragma once

#include "platform/image/image_codec.hpp"
#include "platform/screen/displays.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::platform::screen {

/// Pictures of what a monitor shows. Blocking (a round trip or two to the display server); callable from any
/// thread.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    /// Whether the screen can be read here (not on Wayland, not without a display).
    virtual bool available() = 0;
    /// The monitor's picture at its own pixel size, the pointer drawn in when `cursor`; none when it cannot
    /// be read.
    virtual std::optional<DecodedImage> capture(const Display& display, bool cursor) = 0;
};

/// The root window of `display` (empty: $DISPLAY) through MIT-SHM (a plain image request where shared
/// memory is refused), the pointer's picture through XFixes. Unavailable without an X display or on Wayland.
std::unique_ptr<ScreenCapture> makeX11ScreenCapture(std::string display = {});

} // namespace tandro::platform::screen
