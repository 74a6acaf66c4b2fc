#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro {

// What the launch arguments ask of the desktop program itself.
struct LaunchOptions {
    // Write a picture of the main window here once it shows, then quit (for machines without a display).
    std::optional<std::string> screenshot;
    // "light" or "dark" forces the appearance; anything else follows the desktop.
    std::optional<std::string> appearance;
    // "-TandroHangAlert <name>": this process only shows the restart offer of a stuck instance.
    std::optional<std::string> hangAlert;
    // "-TandroRelaunchAfter <pid>": a restart; wait for that process to end first.
    std::optional<int> relaunchAfter;

    // The value after the first occurrence of each flag ("-TandroScreenshot", "-TandroAppearance", ...).
    static LaunchOptions parse(const std::vector<std::string>& arguments);
};

} // namespace tandro
