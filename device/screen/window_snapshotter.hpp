#pragma once

#include "device/screen/browser_page.hpp"
#include "device/screen/live_screen_stills.hpp"
#include "device/screen/window_snapshot.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records which windows are on screen now, with their apps, accessibility titles and, for browser windows,
// the page open in them.
namespace tandro::device {

/// The accessibility side of the screen readers: whether this program may read other programs' trees, and
/// an app's top-level windows as accessibility sees them.
class ScreenAccessibility {
public:
    struct Window {
        ScreenRect frame{};
        std::optional<std::string> title{};
        /// The window as the page reader walks it.
        std::function<std::shared_ptr<BrowserAXNode>()> node;
    };
    virtual ~ScreenAccessibility() = default;
    /// The desktop's accessibility bus answers.
    virtual bool trusted() = 0;
    /// Blocking: the first `limit` top-level windows of the process that have a frame.
    virtual std::vector<Window> windows(std::int32_t pid, std::size_t limit) = 0;
};

class WindowSnapshotter {
public:
    static constexpr std::size_t maxWindows = 12;
    static constexpr std::size_t maxAppWindows = 20;
    static constexpr std::size_t maxPages = 6;
    static constexpr double pageSeconds = 0.4;

    WindowSnapshotter(std::shared_ptr<platform::DesktopWindows> desktop,
                      std::shared_ptr<LiveScreenStills> stills,
                      std::shared_ptr<ScreenAccessibility> accessibility);

    /// Blocking: the windows on screen now. Never fails; what cannot be read is left out.
    WindowSnapshot take(const std::vector<std::string>& offLimits, bool late) const;

private:
    std::shared_ptr<platform::DesktopWindows> desktop_;
    std::shared_ptr<LiveScreenStills> stills_;
    std::shared_ptr<ScreenAccessibility> accessibility_;
};

} // namespace tandro::device
