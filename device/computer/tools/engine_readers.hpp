/*
 * Adapts the computer engine to the reader interface the tools are written against, so that they
 * depend on ComputerReaders and not on the engine's parts. Calls are passed to the matching engine
 * part, and accessibility elements travel as opaque references that are wrapped on the way out and
 * unwrapped on the way back in. The adapter keeps no state of its own beyond two shared pointers.
 * Several lookups separate "nothing there", returned as an empty value, from "the app did not
 * answer", thrown as DeviceDataError, and callers rely on that difference.
 */
#pragma once

#include "device/computer/tools/tool_readers.hpp"

#include <memory>

namespace tandro::platform {
// A forward declaration is enough, because the class holds only a shared_ptr to it; the source
// file includes the full definition.
class DesktopWindows;
}

namespace tandro::device {

class ComputerEngine;

/// The tools' readers over the engine's own: the accessibility reader, the capture, the structured
/// operations, the background layer and the health check, with the window list for the pointer. Blocking,
/// as they are.
class EngineReaders final : public ComputerReaders {
public:
    EngineReaders(std::shared_ptr<ComputerEngine> engine, std::shared_ptr<platform::DesktopWindows> windows);

    ComputerShot capture(const ComputerGeometry& geometry, const std::vector<std::string>& offLimits,
                         std::optional<ScreenRect> region, std::optional<std::pair<int, int>> size) override;
    std::optional<RunningApp> frontApp() override;
    std::optional<std::string> runningName(const std::string& bundleId) override;
    std::optional<ScreenPoint> pointer() override;
    // Throws when the front app does not answer; empty means there is no front app or no focus in
    // it.
    std::optional<ComputerTargetInfo> focused() override;
    std::optional<ComputerTargetInfo> targetAt(ScreenPoint point) override;
    std::optional<RunningApp> windowOwnerAt(ScreenPoint point) override;
    std::string tree(int maxNodes, const ComputerGeometry& geometry,
                     const std::vector<std::string>& offLimits) override;
    // A null reference means the app answered and has no such control.
    ReaderElementRef find(const std::string& name, const std::optional<std::string>& role) override;
    ComputerTargetInfo info(const ReaderElementRef& element) override;
    std::optional<ScreenRect> frame(const ReaderElementRef& element) override;
    std::string frontWindow(const std::vector<std::string>& offLimits) override;
    std::optional<AppBundle> appURL(const std::string& name) override;
    void openApp(const AppBundle& app, bool activate) override;
    std::string runScript(const std::string& script, bool javascript) override;
    std::string runShortcut(const std::string& name, const std::optional<std::string>& input) override;
    std::optional<ComputerTargetApp> openBehind(const std::string& name,
                                                const std::vector<std::string>& offLimits) override;
    std::optional<std::string> refusal(const ComputerTargetApp& app,
                                       const std::vector<std::string>& offLimits) override;
    bool running(std::int32_t pid) override;
    std::optional<std::string> excluded(std::int32_t pid, const std::optional<std::string>& app) override;
    WindowRead read(const std::string& taskId, const ComputerTargetApp& target, int maxNodes,
                    bool marks) override;
    // The number refers to the task's window read; one too large for an int is turned into one
    // that matches nothing.
    ReaderElementRef element(const std::string& taskId, std::int64_t index) override;
    std::optional<ScreenPoint> point(const std::string& taskId, double x, double y) override;
    ReaderElementRef elementAt(std::int32_t pid, ScreenPoint point) override;
    std::optional<ComputerTargetInfo> focus(const ComputerTargetApp& target) override;
    std::vector<std::string> fieldNames(const ReaderElementRef& element) override;
    // False means the press was refused or the element is missing, so other means may be tried. An
    // exception means no answer came, and the press may have happened.
    bool press(const ReaderElementRef& element, const std::string& action) override;
    void setValue(const ReaderElementRef& element, const std::string& text) override;
    void postKey(const ComputerKeys::Combo& combo, std::int32_t pid) override;
    void postType(const std::string& text, std::int32_t pid,
                  const std::function<bool()>& shouldStop) override;
    // The click count is ignored here.
    void postClick(std::int32_t pid, ScreenPoint at, bool right, int clickState, bool down) override;

private:
    // Shared ownership keeps the engine alive for as long as the tools hold their readers.
    std::shared_ptr<ComputerEngine> engine_;
    std::shared_ptr<platform::DesktopWindows> windows_;
};

} // namespace tandro::device
