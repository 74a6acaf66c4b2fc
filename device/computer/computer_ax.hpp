#pragma once

#include "device/computer/computer_gate.hpp"
#include "device/computer/computer_geometry.hpp"
#include "device/computer/computer_session_types.hpp"
#include "device/computer/running_apps.hpp"
#include "platform/accessibility/accessible_desktop.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

class AXTreeSwitch;

/// The engine's reader of other programs' interfaces over the accessibility bus: what lies under a point,
/// the front window as indented text, a named control of the front app, and the small attribute readers the
/// other readers build on. What cannot be read is absent, except where a reader says otherwise: those that
/// decide by what they find answer none when a program did not answer in time, which is not "nothing there".
/// Blocking; call it off the main queue.
class ComputerAX {
public:
    using Element = std::shared_ptr<platform::AccessibleElement>;

    struct Parts {
        std::shared_ptr<platform::AccessibleDesktop> desktop;
        std::shared_ptr<RunningApps> apps;
        std::shared_ptr<AXTreeSwitch> treeSwitch;
        std::int32_t ownPid = 0;
        /// The session's hooks, for hiding the engine's overlay (none: nothing to hide).
        std::function<ComputerSessionHooks()> hooks = [] { return ComputerSessionHooks{}; };
    };
    explicit ComputerAX(Parts parts);

    /// "AXButton", "AXMenuItem", "AXMenuBarItem", "AXMenuButton", "AXLink", "AXPopUpButton", "AXCheckBox",
    /// "AXRadioButton", "AXDisclosureTriangle", "AXToolbarButton".
    static const std::vector<std::string>& buttonRoles();
    static const std::vector<std::string>& chromium();

    /// An attribute by the readers' name ("AXRole", "AXSubrole", "AXTitle", "AXDescription", "AXHelp",
    /// "AXValue", "AXPlaceholderValue", "AXIdentifier", "AXDOMIdentifier", "AXDocument", "AXSelectedText");
    /// an empty text is absent.
    static std::optional<std::string> string(platform::AccessibleElement& element,
                                             std::string_view attribute);
    static std::vector<Element> children(platform::AccessibleElement& element, std::size_t limit = 100000);
    static std::optional<platform::ScreenRect> frame(platform::AccessibleElement& element);

    /// The process's window to read: the active one, else its first; null when it has none or its windows
    /// could not be read.
    Element focusedWindow(std::int32_t pid);
    /// As `focusedWindow`, but none when the windows could not be read (null: it has none).
    std::optional<Element> readFocusedWindow(std::int32_t pid);
    /// The process's windows; none when they could not be read.
    std::optional<std::vector<Element>> windows(std::int32_t pid);
    /// The element of the process that holds the keyboard focus: null when none does, none when the process
    /// could not be read.
    std::optional<Element> focusedElement(std::int32_t pid);
    /// What to tell of a program on the accessibility bus that did not answer in time.
    static std::string unanswered(const std::string& app);
    /// As `unanswered`, by the process's name.
    std::string unanswered(std::int32_t pid) const;
    /// The application whose ordinary window covers the point (the engine's own panels above layer 0 are
    /// passed over).
    std::optional<RunningApp> windowOwner(ScreenPoint point);
    ComputerTargetInfo info(platform::AccessibleElement& element);
    static std::string dialogText(platform::AccessibleElement& element);
    /// The application's record alone when no element lies there or it could not be read (then marked
    /// `unanswered`).
    std::optional<ComputerTargetInfo> target(ScreenPoint point);
    /// Throws DeviceDataError when nothing can be read there (no front app, this program, a blocked app, an
    /// app that does not answer).
    std::string tree(int maxNodes, const ComputerGeometry& geometry,
                     const std::vector<std::string>& offLimits);
    /// A named control of the front application: null when there is none, none when the application could
    /// not be read.
    std::optional<Element> find(const std::string& name, const std::optional<std::string>& role);

    /// The walks themselves, over any tree. The tree's text ends by telling that `app` did not answer when
    /// a read of it found no answer.
    static std::string treeText(const std::string& header, platform::AccessibleElement& window, int maxNodes,
                                const ComputerGeometry& geometry, const std::string& app = "The app");
    static Element findIn(const std::vector<Element>& roots, const std::string& name,
                          const std::optional<std::string>& role);

    const Parts& parts() const { return parts_; }

private:
    /// Null when nothing of a window lies there, none when it could not be read.
    std::optional<Element> elementAt(ScreenPoint point);
    ComputerTargetInfo named(ComputerTargetInfo facts, ScreenPoint point);
    Parts parts_;
};

} // namespace tandro::device
