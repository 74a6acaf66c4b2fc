#pragma once

#include "base/async/time.hpp"
#include "device/computer/computer_capture.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/computer/computer_session_types.hpp"
#include "platform/accessibility/accessible_desktop.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform::input {
class ProcessInput;
}

namespace tandro::device {

class AccessibilityHealthCheck;
class AXTreeSwitch;
class ComputerAX;
class ComputerConsent;
class ComputerStructured;
class RunningApps;

/// One numbered element of a background picture: its number and its rectangle in picture pixels.
struct BackgroundLabel {
    int n = 0;
    platform::ScreenRect rect;
    bool operator==(const BackgroundLabel&) const = default;
};

/// The one list line of a background read.
namespace BackgroundIndex {
std::string line(std::optional<int> n, int depth, const std::string& role,
                 const std::optional<std::string>& name, const std::optional<std::string>& value,
                 bool enabled, const platform::ScreenRect& rect);
}

/// The numbered marks drawn over a background picture.
namespace BackgroundMarks {
inline constexpr std::size_t maxMarks = 300;
/// sRGB (1, 0.18, 0.47): a strong pink.
inline constexpr platform::Drawing::Colour colour{1, 0.18, 0.47};
/// The tag of number `n`: 15 pixels high, 7 per digit + 10 wide, at the element's top-left corner pushed
/// inside the picture.
platform::ScreenRect tagRect(const platform::ScreenRect& rect, int n, platform::ScreenSize size);
/// The first 300 labels (those at least 4 × 4 pixels) as marks.
std::vector<platform::PictureMark> marks(const std::vector<BackgroundLabel>& labels,
                                         platform::ScreenSize size);
/// The picture with the marks; none when no drawing surface could be made.
std::optional<platform::DecodedImage> draw(const platform::ImageCodec& codec,
                                           const platform::DecodedImage& image,
                                           const std::vector<BackgroundLabel>& labels);
} // namespace BackgroundMarks

/// Work in one app's window while it stays behind the owner's: choose or launch the app, say why it is
/// refused, read its window into a numbered list with a marked picture, and act on the numbered elements
/// and the process alone. Blocking (reads and posts wait on the desktop); call it off the main queue.
class ComputerBackground {
public:
    using Element = std::shared_ptr<platform::AccessibleElement>;

    static constexpr int maxVisited = 4000;
    static constexpr int maxDepth = 18;
    static constexpr std::size_t maxChildren = 250;
    static constexpr double pictureQuality = 0.66;

    /// The roles that get a number (besides ComputerAX::buttonRoles()).
    static const std::vector<std::string>& markRoles();
    /// The accessibility actions the background tool accepts.
    static const std::vector<std::string>& actions();

    /// What one read left for one task.
    struct Index {
        std::map<int, Element> elements;
        platform::ScreenRect frame;
        platform::ScreenSize imageSize;
    };
    struct WindowRead {
        std::string text;
        std::optional<ComputerShot> shot;
    };

    struct Parts {
        std::shared_ptr<ComputerAX> ax;
        std::shared_ptr<RunningApps> apps;
        std::shared_ptr<platform::DesktopWindows> windows;
        std::shared_ptr<const platform::ImageCodec> codec;
        std::shared_ptr<ComputerStructured> structured;
        std::shared_ptr<ComputerConsent> consent;
        std::shared_ptr<AccessibilityHealthCheck> health;
        std::shared_ptr<AXTreeSwitch> treeSwitch;
        std::shared_ptr<platform::input::ProcessInput> poster;
        std::function<bool()> screenRecording = [] { return true; };
        std::int32_t ownPid = 0;
        /// Blocking pauses (the launch wait, the keys' pacing); the virtual clock's in tests.
        std::function<void(rt::Duration)> sleep;
    };
    explicit ComputerBackground(Parts parts);

    // Reading.
    std::optional<ComputerTargetApp> resolve(const std::string& name);
    /// Throws DeviceDataError for a blocked app or the owner's not-now; the launcher's errors pass through.
    std::optional<ComputerTargetApp> openBehind(const std::string& name,
                                                const std::vector<std::string>& offLimits);
    std::optional<std::string> refusal(const ComputerTargetApp& target,
                                       const std::vector<std::string>& offLimits);
    Element window(std::int32_t pid);
    std::optional<platform::ScreenRect> windowFrame(std::int32_t pid);
    /// Throws DeviceDataError when the app has no window to read.
    WindowRead read(const std::string& taskId, const ComputerTargetApp& target, int maxNodes, bool marks);
    /// Drops a task's numbers (the session's clean-up).
    void forget(const std::string& taskId);

    /// The walk of a read over any window: the list lines after the header, the numbered elements and
    /// their labels. `scale` turns window points into picture pixels.
    struct Walk {
        std::vector<std::string> lines;
        std::map<int, Element> elements;
        std::vector<BackgroundLabel> labels;
        int numbered = 0;
        int visited = 0;
        /// Children that could not be read ended the walk.
        bool unread = false;
    };
    static Walk walk(const Element& window, const platform::ScreenRect& frame, double scaleX, double scaleY,
                     int maxNodes);

    // The picture.
    /// Throws DeviceDataError when the window cannot be pictured (covered without a compositing manager).
    ComputerShot capture(const ComputerTargetApp& target, const platform::ScreenRect& frame,
                         std::pair<int, int> size, const std::vector<BackgroundLabel>& labels);

    // Acting.
    /// Throws DeviceDataError for an unknown number or an element that is gone.
    Element element(const std::string& taskId, int n);
    std::optional<ScreenPoint> point(const std::string& taskId, double x, double y);
    /// What holds the focus; throws DeviceDataError when the app does not answer.
    std::optional<ComputerTargetInfo> focus(const ComputerTargetApp& target);
    static std::vector<std::string> fieldNames(platform::AccessibleElement& element);
    static void perform(platform::AccessibleElement& element, const std::string& action);
    static void setValue(platform::AccessibleElement& element, const std::string& text);
    /// A key press and release to the process alone, 8 ms after each.
    void postKey(const ComputerKeys::Combo& combo, std::int32_t pid);
    /// A button pressed or released at a screen point, to the process alone.
    void postClick(std::int32_t pid, ScreenPoint at, bool right, bool down);
    /// In chunks of 16 UTF-16 units (17 when a pair would split), 25 ms apart; `shouldStop` before each.
    void postType(std::string_view text, std::int32_t pid, const std::function<bool()>& shouldStop);
    /// The chunks `postType` sends, as UTF-16 lengths.
    static std::vector<std::u16string> chunks(std::string_view text);

private:
    Parts parts_;
    std::mutex lock_;
    std::map<std::string, Index> indices_;
};

} // namespace tandro::device
