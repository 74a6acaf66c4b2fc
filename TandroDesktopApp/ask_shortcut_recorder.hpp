#pragma once

#include "TandroDesktopApp/announcer.hpp"
#include "base/observe/observable.hpp"
#include "base/observe/prop.hpp"
#include "device/shortcuts/ask_shortcut_host.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/shortcut_recorder_machine.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class SettingsStore;

/// Records a new Ask hot key: drives the recorder machine for `summon` and carries out its effects
/// (storing, pausing and resuming the hot key, the status line, announcements). Main thread only.
class AskShortcutRecorder : public rt::Observable {
public:
    using SnapshotSource = std::function<device::ConflictSnapshot()>;

    /// `host` is not kept alive. `openKeyboardSettings` opens the desktop's keyboard settings. `askCommand`
    /// opens Ask in the running program, for a shortcut of the desktop's own where no key works over other
    /// apps.
    AskShortcutRecorder(std::optional<device::KeyChord> current, std::shared_ptr<SettingsStore> defaults,
                        std::weak_ptr<device::AskShortcutHost> host, SnapshotSource snapshot,
                        std::shared_ptr<Announcer> announcer, std::function<void()> openKeyboardSettings = {},
                        std::string askCommand = {});

    rt::Prop<device::ShortcutRecorderMachine> machine;
    rt::Prop<std::optional<device::KeyChord>> current;
    rt::Prop<std::optional<std::string>> line;

    bool isRecording() const { return machine().state.isCapturing(); }
    /// Whether a key can work over other apps here (not on Wayland, which offers no global key grab).
    [[nodiscard]] bool takesKeys() const;
    /// The command a desktop shortcut runs to open Ask ("tandro --ask"); empty when none is known.
    [[nodiscard]] const std::string& askCommand() const { return askCommand_; }
    std::optional<device::ShortcutClash> clash() const;

    void start();
    void cancel();
    void flags(device::ChordModifiers modifiers);
    void choose(device::ClashChoice choice);
    void confirmOff(bool yes);
    void key(std::int64_t keyCode, device::ChordModifiers modifiers);
    void reset(bool isDev);

    static std::string refusedLine(const device::KeyChord& chord, bool takesKeys = true);
    /// Why no key is offered where the desktop takes none over other apps.
    static constexpr const char* noGrabLine =
        "A key over any app works on X11 only. To open Ask tandro with a key here, add a shortcut in your "
        "desktop’s keyboard settings that runs this command:";

private:
    template <class F> void run(F operation);
    void apply(const device::ShortcutRecorderMachine::Effects& effects);
    void take(const device::KeyChord& chord);

    SnapshotSource snapshot_;
    std::shared_ptr<SettingsStore> defaults_;
    std::weak_ptr<device::AskShortcutHost> host_;
    std::shared_ptr<Announcer> announcer_;
    std::function<void()> openKeyboardSettings_;
    std::string askCommand_;
    rt::Prop<device::ConflictSnapshot> snap_;
};

} // namespace tandro
