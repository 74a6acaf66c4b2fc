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
    // A demo state of the sign-in screen ("offline", "passkey-unknown", "code-expired", "too-many",
    // "apple-link-first", "hidden-email"); the root view honours it in development builds.
    std::optional<std::string> signIn;

    // The value after the first occurrence of each flag ("-TandroScreenshot", "-TandroAppearance",
    // "-TandroSignIn").
    static LaunchOptions parse(const std::vector<std::string>& arguments);
};

} // namespace tandro
