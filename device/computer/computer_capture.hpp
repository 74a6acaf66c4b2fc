#pragma once

#include "core/json_value.hpp"
#include "device/computer/computer_geometry.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform::screen {
class Displays;
class ScreenCapture;
} // namespace tandro::platform::screen

namespace tandro::device {

class RunningApps;

/// A picture the assistant looks at: JPEG bytes in standard Base64 (no line breaks) and the delivered size.
struct ComputerShot {
    std::string data;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const ComputerShot&) const = default;

    /// {"data", "width", "height"}.
    JSONValue toJSON() const;
};

/// The screenshots of the main display. The program's own windows, the hard-blocked apps and the off-limits
/// apps are painted out wherever they show (where no window of another app covers them); the pointer is
/// drawn in. Blocking; call it off the main queue.
class ComputerCapture {
public:
    static constexpr double quality = 0.62;
    /// What an app left out of the picture is painted with.
    static constexpr std::uint8_t paintGrey = 38;

    struct Parts {
        std::shared_ptr<platform::DesktopWindows> windows;
        std::shared_ptr<RunningApps> apps;
        std::shared_ptr<platform::screen::Displays> displays;
        std::shared_ptr<platform::screen::ScreenCapture> screen;
        std::shared_ptr<const platform::ImageCodec> codec;
        std::int32_t ownPid = 0;
    };
    explicit ComputerCapture(Parts parts);

    /// `region` is in the main display's own coordinates; `size` defaults to the geometry's pixel size.
    /// Throws DeviceDataError with the texts a person reads.
    ComputerShot capture(const ComputerGeometry& geometry, const std::vector<std::string>& offLimits,
                         const std::optional<ScreenRect>& region = std::nullopt,
                         const std::optional<std::pair<int, int>>& size = std::nullopt);

    /// The frame as JPEG at its own size; none when encoding fails.
    static std::optional<std::vector<std::uint8_t>> jpeg(const platform::ImageCodec& codec,
                                                         const platform::DecodedImage& image, double quality);

    /// The parts of the excluded windows that show: each excluded window less the windows of other apps
    /// above it. `windows` runs front to back; only ordinary (layer 0) windows are looked at.
    static std::vector<platform::ScreenRect>
    hiddenAreas(const std::vector<platform::DesktopWindow>& windows,
                const std::function<bool(const platform::DesktopWindow&)>& excluded);
    /// Fills the areas (global coordinates) of a frame whose top-left corner is at `origin`.
    static void paintOut(platform::DecodedImage& frame, platform::ScreenPoint origin,
                         const std::vector<platform::ScreenRect>& areas);
    /// A rectangle less another, as up to four rectangles.
    static std::vector<platform::ScreenRect> subtract(const platform::ScreenRect& from,
                                                      const platform::ScreenRect& cut);

private:
    Parts parts_;
};

} // namespace tandro::device
