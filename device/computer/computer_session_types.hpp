#pragma once

#include "core/json_value.hpp"
#include "device/computer/computer_geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform::screen {
class Displays;
}

namespace tandro::device {

/// Drive: the real pointer and keyboard in the front app. Background: one app's window behind the others.
enum class ComputerMode { drive, background };
std::string_view rawValue(ComputerMode mode);
std::optional<ComputerMode> computerModeFrom(std::string_view raw);

/// The app a background session works in.
struct ComputerTargetApp {
    std::int32_t pid = 0;
    std::optional<std::string> bundleId;
    std::string name;
    bool operator==(const ComputerTargetApp&) const = default;
};

/// What the host is told when a session starts.
struct ComputerSessionStart {
    std::string taskId;
    std::string goal;
    ComputerMode mode = ComputerMode::drive;
    std::optional<ComputerTargetApp> target;
    bool operator==(const ComputerSessionStart&) const = default;
};

/// How far the assistant's plan has come.
struct ComputerProgress {
    std::int64_t step = 1;
    std::optional<std::int64_t> of;
    std::optional<std::string> label;
    bool operator==(const ComputerProgress&) const = default;

    /// None unless an object with a whole "step" of 1 or more; a number outside 64 bits is malformed.
    static std::optional<ComputerProgress> from(const std::optional<JSONValue>& value);
    /// "step 2 of 5".
    std::string words() const;
};

/// The host's callbacks. Every one but `setOverlayHidden` is called on the main queue. The defaults do
/// nothing, and `stopKey` answers false, so a background session cannot start before the host gives one.
struct ComputerSessionHooks {
    std::function<void(const ComputerSessionStart&)> onBegin = [](const ComputerSessionStart&) {};
    std::function<void(const std::string&)> onEnd = [](const std::string&) {};
    std::function<void(const std::string&, const std::string&)> onKill = [](const std::string&,
                                                                            const std::string&) {};
    std::function<void(const std::string&, const ComputerProgress&)> onProgress =
        [](const std::string&, const ComputerProgress&) {};
    /// true: register the host's stop key and answer whether it is; false: remove it (answer ignored).
    std::function<bool(bool)> stopKey = [](bool) { return false; };
    std::function<void(const std::string&, const std::optional<std::string>&)> onPaused =
        [](const std::string&, const std::optional<std::string>&) {};
    /// Any thread; absent by default.
    std::function<void(bool)> setOverlayHidden;
};

/// The main display's geometry; none when no display can be read.
namespace ComputerDisplay {
std::optional<ComputerGeometry> geometry(platform::screen::Displays& displays);
}

} // namespace tandro::device
