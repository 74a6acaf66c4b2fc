/*
 * Builds the parts that let the assistant work on the desktop and wires them together.
 * linuxPlatform gathers the system backends into a Platform, and the constructor turns that into
 * settings, consent, capture, background work and a session that share the same objects. Small
 * helpers fill gaps, such as a missing accessibility backend or process id. The accessibility part
 * needs hooks from a session that is created later, so it reaches it through a slot filled at the
 * end of construction.
 */
#include "device/computer/computer_engine.hpp"

#include "base/async/clock.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/apps/app_identity.hpp"
#include "platform/input/desktop_presence.hpp"
#include "platform/input/own_events.hpp"
#include "platform/input/process_input.hpp"
#include "platform/process/command_runner.hpp"
#include "platform/screen/displays.hpp"
#include "platform/screen/screen_capture.hpp"

#include <unistd.h>

namespace tandro::device {

namespace {

// A pid of 0 means none was given, so the real one is used; another value replaces it.
std::int32_t ownPidOf(const ComputerEngine::Platform& p) {
    return p.ownPid ? p.ownPid : static_cast<std::int32_t>(::getpid());
}

std::shared_ptr<AXTreeSwitch> makeSwitch(const ComputerEngine::Platform& p) {
    if (p.accessibility) {
        return std::make_shared<AXTreeSwitch>(AXTreeSwitch::live(p.accessibility));
    }
    // Without an accessibility backend the switch runs on fixed answers and changes nothing, so
    // its users hold a usable object either way.
    AXTreeSwitch::IO none{[](std::int32_t, const std::string&) { return std::optional<bool>(true); },
                          [](std::int32_t, const std::string&, bool) {}, [](std::int32_t) { return false; }};
    return std::make_shared<AXTreeSwitch>(none);
}

std::shared_ptr<AccessibilityHealthCheck> makeHealth(const ComputerEngine::Platform& p) {
    if (p.accessibility) {
        return std::make_shared<AccessibilityHealthCheck>(AccessibilityHealthCheck::live(p.accessibility));
    }
    // Nothing to probe: the self-test finds no fault (whether the bus is there is the settings' question).
    AccessibilityHealthCheck::IO none{[] { return true; },
                                      [] { return std::vector<std::int32_t>{}; },
                                      [](std::int32_t) { return AXError::success; },
                                      {}};
    return std::make_shared<AccessibilityHealthCheck>(none);
}

// A window source set for the apps wins; otherwise they share the platform's. Only the copy is
// changed.
RunningApps::Parts appsParts(const ComputerEngine::Platform& p) {
    RunningApps::Parts parts = p.apps;
    if (!parts.windows) {
        parts.windows = p.windows;
    }
    return parts;
}

} // namespace

ComputerEngine::Platform ComputerEngine::linuxPlatform(std::shared_ptr<SettingsStore> defaults,
                                                       std::shared_ptr<platform::DesktopFacts> facts,
                                                       std::shared_ptr<const platform::ImageCodec> codec,
                                                       std::string display) {
    // The input poster and the raw input watch must get this same object: it is the only link here
    // between what the engine sends and what the watch sees.
    auto own = std::make_shared<platform::input::OwnEvents>();
    Platform p;
    p.defaults = std::move(defaults);
    p.facts = std::move(facts);
    p.displays = platform::screen::makeRandrDisplays(display);
    p.presence = platform::input::makeLinuxDesktopPresence(display);
    p.poster = platform::input::makeXTestInput(own, display);
    p.stopSwitch = platform::input::makeXiRawInputWatch(own, display);
    p.accessibility = platform::makeAtspiDesktop();
    p.windows = platform::makeDesktopWindows();
    p.screen = platform::screen::makeX11ScreenCapture(display);
    p.codec = std::move(codec);
    p.runner = platform::makeProcessRunner();
    p.launcher = platform::apps::makeGioAppLauncher();
    p.processInput = platform::input::makeXSendEventInput(display);
    return p;
}

// Reads settings, consent, health, treeSwitch and background, so those members must be initialised
// before the session is.
ComputerSession::Parts ComputerEngine::sessionParts(const Platform& p) {
    ComputerSession::Parts parts{settings, consent, p.stopSwitch, p.presence, p.displays};
    // Captures the engine itself, unlike the callbacks below that hold shared pointers, so this
    // one may run only while the engine exists.
    parts.forgetLines = [this] { lines.with([](TerminalLines& all) { all.reset(); }); };
    parts.accessibilityHealth = [h = health] { return h->advice(h->current(60)); };
    // The session's clean-up runs on the main queue: the trees go back off on the switch's own queue.
    parts.releaseTask = [t = treeSwitch, b = background](const std::string& taskId) {
        // This call takes no task id, so it isn't limited to the finished task, whereas forget
        // drops only that task's state.
        t->releaseAllLater();
        b->forget(taskId);
    };
    return parts;
}

// Members are initialised in the order the class declares them, not the order written here. Each
// one passed to another, such as apps to ax and ax to background, must be declared earlier, and
// sessionSlot_ must already hold its object when the ax callback copies it.
ComputerEngine::ComputerEngine(Platform p)
    : settings(std::make_shared<ComputerSettings>(p.defaults, p.facts)),
      consent(std::make_shared<ComputerConsent>(consentStorage(p.defaults))), displays(p.displays),
      treeSwitch(makeSwitch(p)), health(makeHealth(p)), apps(std::make_shared<RunningApps>(appsParts(p))),
      ax(std::make_shared<ComputerAX>(ComputerAX::Parts{p.accessibility, apps, treeSwitch, ownPidOf(p),
                                                        [slot = sessionSlot_] {
                                                            // The slot is locked at each call, so before the
                                                            // session is stored, or after it is gone, ax gets
                                                            // empty hooks instead of a dangling session.
                                                            auto s = slot->lock();
                                                            return s ? s->hooks() : ComputerSessionHooks{};
                                                        }})),
      capture(std::make_shared<ComputerCapture>(
          ComputerCapture::Parts{p.windows, apps, p.displays, p.screen, p.codec, ownPidOf(p)})),
      structured(std::make_shared<ComputerStructured>(
          ComputerStructured::Parts{p.runner, p.launcher, ax, apps, ownPidOf(p)})),
      background(std::make_shared<ComputerBackground>(ComputerBackground::Parts{
          ax, apps, p.windows, p.codec, structured, consent, health, treeSwitch, p.processInput,
          [s = settings] { return s->screenRecordingGranted(); }, ownPidOf(p), p.sleep})),
      session(ComputerSession::make(sessionParts(p))),
      input(p.poster, [](rt::Duration d) { rt::blockingSleep(d); }), presence(p.presence) {
    *sessionSlot_ = session;
}

// Needs a presence source in the Platform, since the pointer is used directly. make bounds the
// idle time to between 0 and one day.
OwnerPresence ComputerEngine::presenceNow() {
    return OwnerPresence::make(presence->secondsSinceInput(), presence->screenLocked());
}

} // namespace tandro::device
