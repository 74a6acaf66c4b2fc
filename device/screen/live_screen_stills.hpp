#pragma once

#include "base/async/serial_queue.hpp"
#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"
#include "base/error.hpp"
#include "device/screen/screen_geometry.hpp"
#include "device/screen/still_frames.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One still of what the person looks at, for the live assistant: the front window, the window under a
// point, or a region of the screen, as JPEG with a tiny grey thumbnail. Windows of blocked apps are never
// pictured. Every still records its geometry in the shared `StillFrames`.
namespace tandro::device {

class LiveScreenStills {
public:
    static constexpr std::int64_t lookMaxPixels = 1150000;
    static constexpr int longEdge = 1456;

    struct Still {
        Bytes jpeg{};
        std::vector<std::uint8_t> thumb{};
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::optional<std::string> app{};
        std::optional<std::string> title{};
        ScreenRect frame{};
        bool operator==(const Still&) const = default;
    };

    /// Why no still was made.
    class Skip : public Error {
    public:
        enum class Kind { blocked, failed, noPermission, noWindow };
        Skip(Kind kind, std::string text = {});
        Kind kind;
        /// The blocked app's name, or the failure's message.
        std::string text{};
        bool operator==(const Skip& other) const { return kind == other.kind && text == other.text; }
    };

    struct WindowRef {
        std::uint32_t id = 0;
        std::int32_t pid = 0;
        ScreenRect frame{};
        std::optional<std::string> app{};
        bool operator==(const WindowRef&) const = default;
    };

    /// `displays` lists the screens in global points, the main one first.
    LiveScreenStills(std::shared_ptr<platform::DesktopWindows> desktop, std::shared_ptr<StillFrames> frames,
                     std::shared_ptr<rt::SerialQueue> queue,
                     std::function<std::vector<ScreenRect>()> displays, std::int32_t ownPid);

    rt::Task<Still> capture(std::vector<std::string> offLimits) const;
    rt::Task<Still> capture(ScreenPoint windowAt, std::vector<std::string> offLimits) const;
    rt::Task<Still> capture(ScreenRect region, std::vector<std::string> offLimits) const;

    /// Blocking: the ordinary windows of other programs larger than 80 × 60, front to back.
    std::vector<WindowRef> normalWindows() const;
    std::optional<WindowRef> windowUnder(ScreenPoint point) const;
    /// The first ordinary window; throws Skip (blocked) when its app is blocked.
    std::optional<WindowRef> frontWindow(const std::vector<std::string>& offLimits) const;
    /// The application id of a process with a window on screen.
    std::optional<std::string> appIdOf(std::int32_t pid) const;

    /// The pixel size asked for a rectangle of w × h points, as if each point were two pixels.
    static std::pair<int, int> pixelSize(double width, double height, std::optional<std::int64_t> maxPixels);

private:
    Still still(const WindowRef& window, std::optional<std::int64_t> maxPixels, double quality) const;
    Still region(ScreenRect region, const std::vector<std::string>& offLimits) const;
    Still encode(const platform::DecodedImage& image, std::pair<int, int> size, double quality) const;

    std::shared_ptr<platform::DesktopWindows> desktop_;
    std::shared_ptr<StillFrames> frames_;
    std::shared_ptr<rt::SerialQueue> queue_;
    std::function<std::vector<ScreenRect>()> displays_;
    std::int32_t ownPid_;
};

} // namespace tandro::device
