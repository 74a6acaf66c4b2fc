#pragma once

#include "base/async/serial_queue.hpp"
#include "mac/computer/computer_consent.hpp"
#include "mac/computer/computer_input.hpp"
#include "mac/computer/computer_session.hpp"
#include "mac/computer/computer_settings.hpp"
#include "mac/computer/terminal_lines.hpp"

#include <memory>
#include <string>

namespace tandro {
class SettingsStore;
}
namespace tandro::platform {
class DesktopFacts;
}

namespace tandro::mac {

/// What computer use keeps process-wide, made once by the composition root: the settings, the per-app
/// consent, the one session, the terminal lines every task shares, and the synthetic input with its queue.
class ComputerEngine {
public:
    struct Platform {
        std::shared_ptr<SettingsStore> defaults;
        std::shared_ptr<platform::DesktopFacts> facts;
        std::shared_ptr<platform::screen::Displays> displays;
        std::shared_ptr<platform::input::DesktopPresence> presence;
        std::shared_ptr<platform::input::SyntheticInput> poster;
        std::shared_ptr<platform::input::RawInputWatch> stopSwitch;
    };

    /// The X11 set on `display` (empty: $DISPLAY): the poster and the stop switch share what was posted.
    static Platform linuxPlatform(std::shared_ptr<SettingsStore> defaults,
                                  std::shared_ptr<platform::DesktopFacts> facts, std::string display = {});

    explicit ComputerEngine(Platform platform);

    const std::shared_ptr<ComputerSettings> settings;
    const std::shared_ptr<ComputerConsent> consent;
    const std::shared_ptr<ComputerSession> session;
    SharedTerminalLines lines;
    /// Blocks for its pauses: call it on `inputQueue`.
    ComputerInput input;
    rt::SerialQueue inputQueue{"hands.input"};
    const std::shared_ptr<platform::input::DesktopPresence> presence;

    /// Whether the owner is at the desktop now.
    MacPresence presenceNow();

private:
    ComputerSession::Parts sessionParts(const Platform& p);
};

} // namespace tandro::mac
