/*
 * Assembles the parts of computer use from a set of platform services and answers whether the
 * owner is present. Settings and consent are made first, because the session is built from them.
 */
#include "mac/computer/computer_engine.hpp"

#include "base/async/clock.hpp"
#include "platform/input/desktop_presence.hpp"
#include "platform/input/own_events.hpp"
#include "platform/screen/displays.hpp"

namespace tandro::mac {

ComputerEngine::Platform ComputerEngine::linuxPlatform(std::shared_ptr<SettingsStore> defaults,
                                                       std::shared_ptr<platform::DesktopFacts> facts,
                                                       std::string display) {
    auto own = std::make_shared<platform::input::OwnEvents>();
    // Positional initialisation: the order must follow the fields of Platform. Both input objects
    // receive the same `own`; separate instances would leave the watch without the poster's
    // record.
    return {std::move(defaults),
            std::move(facts),
            platform::screen::makeRandrDisplays(display),
            platform::input::makeLinuxDesktopPresence(display),
            platform::input::makeXTestInput(own, display),
            platform::input::makeXiRawInputWatch(own, display)};
}

// Reads the settings and consent members, so both must already be constructed. The callback
// captures a bare `this` and uses `lines`, which is declared after `session`; it may run only
// while the engine is fully alive.
ComputerSession::Parts ComputerEngine::sessionParts(const Platform& p) {
    ComputerSession::Parts parts{settings, consent, p.stopSwitch, p.presence, p.displays};
    parts.forgetLines = [this] { lines.with([](TerminalLines& all) { all.reset(); }); };
    return parts;
}

ComputerEngine::ComputerEngine(Platform p)
    : settings(std::make_shared<ComputerSettings>(p.defaults, p.facts)),
      consent(std::make_shared<ComputerConsent>(consentStorage(p.defaults))),
      session(ComputerSession::make(sessionParts(p))),
      input(p.poster, [](rt::Duration d) { rt::blockingSleep(d); }), presence(p.presence) {}

MacPresence ComputerEngine::presenceNow() {
    return MacPresence::make(presence->secondsSinceInput(), presence->screenLocked());
}

} // namespace tandro::mac
