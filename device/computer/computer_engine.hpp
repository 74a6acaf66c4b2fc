#pragma once

#include "base/async/serial_queue.hpp"
#include "device/computer/accessibility_health.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_background.hpp"
#include "device/computer/computer_capture.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_input.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/computer_structured.hpp"
#include "device/computer/running_apps.hpp"
#include "device/computer/terminal_lines.hpp"

#include <memory>
#include <string>

namespace tandro {
class SettingsStore;
}
namespace tandro::platform {
class DesktopFacts;
class AccessibleDesktop;
class CommandRunner;
} // namespace tandro::platform
namespace tandro::platform::screen {
class ScreenCapture;
}
namespace tandro::platform::input {
class ProcessInput;
}
namespace tandro::platform::apps {
class AppLauncher;
}

namespace tandro::device {

/// What computer use keeps process-wide, made once by the composition root: the settings, the per-app
/// consent, the one session, the terminal lines every task shares, the synthetic input with its queue, and
/// the readers (accessibility, screenshots, background windows, structured operations) with the tree switch
/// and the health check. The readers block: call them off the main queue.
class ComputerEngine {
public:
    struct Platform {
        std::shared_ptr<SettingsStore> defaults;
        std::shared_ptr<platform::DesktopFacts> facts;
        std::shared_ptr<platform::screen::Displays> displays;
        std::shared_ptr<platform::input::DesktopPresence> presence;
        std::shared_ptr<platform::input::SyntheticInput> poster;
        std::shared_ptr<platform::input::RawInputWatch> stopSwitch;
        std::shared_ptr<platform::AccessibleDesktop> accessibility{};
        std::shared_ptr<platform::DesktopWindows> windows{};
        std::shared_ptr<platform::screen::ScreenCapture> screen{};
        std::shared_ptr<const platform::ImageCodec> codec{};
        std::shared_ptr<platform::CommandRunner> runner{};
        std::shared_ptr<platform::apps::AppLauncher> launcher{};
        std::shared_ptr<platform::input::ProcessInput> processInput{};
        /// This program's process; 0: the calling one's.
        std::int32_t ownPid = 0;
        /// The apps' ids and installed names (platform/apps by default).
        RunningApps::Parts apps{};
        /// Blocking pauses of the background layer (rt::blockingSleep by default).
        std::function<void(rt::Duration)> sleep{};
    };

    /// The X11 set on `display` (empty: $DISPLAY): the poster and the stop switch share what was posted.
    /// `codec` draws and writes the pictures (the Qt codec in the program).
    static Platform linuxPlatform(std::shared_ptr<SettingsStore> defaults,
                                  std::shared_ptr<platform::DesktopFacts> facts,
                                  std::shared_ptr<const platform::ImageCodec> codec,
                                  std::string display = {});

    explicit ComputerEngine(Platform platform);

private:
    // Where the readers find the session, which is made after them.
    std::shared_ptr<std::weak_ptr<ComputerSession>> sessionSlot_ =
        std::make_shared<std::weak_ptr<ComputerSession>>();

public:
    const std::shared_ptr<ComputerSettings> settings;
    const std::shared_ptr<ComputerConsent> consent;
    const std::shared_ptr<platform::screen::Displays> displays;
    const std::shared_ptr<AXTreeSwitch> treeSwitch;
    const std::shared_ptr<AccessibilityHealthCheck> health;
    const std::shared_ptr<RunningApps> apps;
    const std::shared_ptr<ComputerAX> ax;
    const std::shared_ptr<ComputerCapture> capture;
    const std::shared_ptr<ComputerStructured> structured;
    const std::shared_ptr<ComputerBackground> background;
    const std::shared_ptr<ComputerSession> session;
    SharedTerminalLines lines;
    /// Blocks for its pauses: call it on `inputQueue`.
    ComputerInput input;
    rt::SerialQueue inputQueue{"hands.input"};
    const std::shared_ptr<platform::input::DesktopPresence> presence;

    /// Whether the owner is at the desktop now.
    OwnerPresence presenceNow();

private:
    ComputerSession::Parts sessionParts(const Platform& p);
};

} // namespace tandro::device
