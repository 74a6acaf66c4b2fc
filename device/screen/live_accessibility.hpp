#pragma once

#include "device/screen/browser_page.hpp"
#include "device/screen/screen_point.hpp"
#include "device/screen/window_snapshotter.hpp"
#include "platform/accessibility/accessible_desktop.hpp"

#include <memory>
#include <optional>
#include <string>

// The screen readers' views of another program's accessibility tree on this desktop.
namespace tandro::device {

/// A browser window's element as the page reader walks it. Its six basic attributes are read once; the
/// value, focus and address anew at each access; a password field's value never.
class LiveBrowserNode final : public BrowserAXNode {
public:
    explicit LiveBrowserNode(std::shared_ptr<platform::AccessibleElement> element);

    std::optional<std::string> role() override;
    std::optional<std::string> subrole() override;
    std::optional<std::string> identifier() override;
    std::optional<std::string> desc() override;
    std::optional<std::string> placeholder() override;
    std::optional<std::string> title() override;
    std::optional<std::string> value() override;
    bool focused() override;
    std::optional<std::string> urlString() override;
    std::vector<std::shared_ptr<BrowserAXNode>> childNodes() override;

private:
    struct Basics {
        std::optional<std::string> role, identifier, desc, placeholder, title;
    };
    const Basics& basics();

    std::shared_ptr<platform::AccessibleElement> el_;
    std::optional<Basics> basics_{};
};

/// An element as the pointing walk reads it.
class LivePointNode final : public PointAXNode {
public:
    explicit LivePointNode(std::shared_ptr<platform::AccessibleElement> element);

    std::string role() override;
    std::optional<std::string> subrole() override;
    std::vector<std::string> names() override;
    std::optional<std::string> value() override;
    std::optional<bool> enabled() override;
    std::optional<ScreenRect> frame() override;
    std::vector<std::shared_ptr<PointAXNode>> children(std::size_t limit) override;

private:
    std::shared_ptr<platform::AccessibleElement> el_;
};

/// The windows of a process as the accessibility bus gives them.
class DesktopScreenAccessibility final : public ScreenAccessibility {
public:
    explicit DesktopScreenAccessibility(std::shared_ptr<platform::AccessibleDesktop> desktop);
    bool trusted() override;
    std::vector<Window> windows(std::int32_t pid, std::size_t limit) override;
    /// The process's active window, else its first; none when it has no window on the bus.
    std::shared_ptr<platform::AccessibleElement> focusedWindow(std::int32_t pid);

private:
    std::shared_ptr<platform::AccessibleDesktop> desktop_;
};

} // namespace tandro::device
