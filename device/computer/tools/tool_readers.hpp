#pragma once

// What the tools need of the engine's readers: one port, which the engine's readers serve (EngineReaders)
// and tests fake.

#include "device/computer/computer_capture.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/computer_geometry.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/computer/computer_session_types.hpp"
#include "device/computer/running_apps.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::device {

/// An installed application.
struct AppBundle {
    std::string path;
    std::optional<std::string> bundleId;
    std::string name;
};

/// One element of another program's tree, as the readers hand it out.
class ReaderElement {
public:
    virtual ~ReaderElement() = default;
};
using ReaderElementRef = std::shared_ptr<ReaderElement>;

struct WindowRead {
    std::string text;
    std::optional<ComputerShot> shot;
};

/// Every call may block: the tools call it on their queue.
class ComputerReaders {
public:
    virtual ~ComputerReaders() = default;

    // Capture: throws DeviceDataError.
    virtual ComputerShot capture(const ComputerGeometry& geometry, const std::vector<std::string>& offLimits,
                                 std::optional<ScreenRect> region,
                                 std::optional<std::pair<int, int>> size) = 0;

    // The front app and the accessibility reader.
    virtual std::optional<RunningApp> frontApp() = 0;
    virtual std::optional<std::string> runningName(const std::string& bundleId) = 0;
    virtual std::optional<ScreenPoint> pointer() = 0;
    /// What holds the focus in the front app; throws DeviceDataError when the app does not answer.
    virtual std::optional<ComputerTargetInfo> focused() = 0;
    virtual std::optional<ComputerTargetInfo> targetAt(ScreenPoint point) = 0;
    virtual std::optional<RunningApp> windowOwnerAt(ScreenPoint point) = 0;
    virtual std::string tree(int maxNodes, const ComputerGeometry& geometry,
                             const std::vector<std::string>& offLimits) = 0;
    /// Throws DeviceDataError when the front app does not answer.
    virtual ReaderElementRef find(const std::string& name, const std::optional<std::string>& role) = 0;
    virtual ComputerTargetInfo info(const ReaderElementRef& element) = 0;
    virtual std::optional<ScreenRect> frame(const ReaderElementRef& element) = 0;

    // Structured operations.
    virtual std::string frontWindow(const std::vector<std::string>& offLimits) = 0;
    virtual std::optional<AppBundle> appURL(const std::string& name) = 0;
    virtual void openApp(const AppBundle& app, bool activate) = 0;
    virtual std::string runScript(const std::string& script, bool javascript) = 0;
    virtual std::string runShortcut(const std::string& name, const std::optional<std::string>& input) = 0;

    // Background windows.
    virtual std::optional<ComputerTargetApp> openBehind(const std::string& name,
                                                        const std::vector<std::string>& offLimits) = 0;
    virtual std::optional<std::string> refusal(const ComputerTargetApp& app,
                                               const std::vector<std::string>& offLimits) = 0;
    virtual bool running(std::int32_t pid) = 0;
    virtual std::optional<std::string> excluded(std::int32_t pid, const std::optional<std::string>& app) = 0;
    virtual WindowRead read(const std::string& taskId, const ComputerTargetApp& target, int maxNodes,
                            bool marks) = 0;
    virtual ReaderElementRef element(const std::string& taskId, std::int64_t index) = 0;
    virtual std::optional<ScreenPoint> point(const std::string& taskId, double x, double y) = 0;
    /// These two throw DeviceDataError when the app does not answer.
    virtual ReaderElementRef elementAt(std::int32_t pid, ScreenPoint point) = 0;
    virtual std::optional<ComputerTargetInfo> focus(const ComputerTargetApp& target) = 0;
    virtual std::vector<std::string> fieldNames(const ReaderElementRef& element) = 0;
    /// The accessibility action; false when the element refuses it. Throws DeviceDataError when its app does
    /// not answer.
    virtual bool press(const ReaderElementRef& element, const std::string& action) = 0;
    virtual void setValue(const ReaderElementRef& element, const std::string& text) = 0;
    virtual void postKey(const ComputerKeys::Combo& combo, std::int32_t pid) = 0;
    virtual void postType(const std::string& text, std::int32_t pid,
                          const std::function<bool()>& shouldStop) = 0;
    virtual void postClick(std::int32_t pid, ScreenPoint at, bool right, int clickState, bool down) = 0;
};

} // namespace tandro::device
