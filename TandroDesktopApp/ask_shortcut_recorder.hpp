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
#include <vector>

namespace tandro {

class SettingsStore;

/// The desktop's own keyboard shortcuts settings, as the Ask key recorder offers them.
struct AskKeyboardSettings {
    /// Whether this desktop has them to open, as found so far; asked at every recording's start, and answers
    /// at once.
    std::function<bool()> available{};
    /// Opens them; returns at once.
    std::function<void()> open{};
};

/// Records a new Ask hot key: drives the recorder machine for `summon` and carries out its effects
/// (storing, pausing and resuming the hot key, the status line, announcements). Main thread only.
class AskShortcutRecorder : public rt::Observable {
public:
    using SnapshotSource = std::function<device::ConflictSnapshot()>;

    using KeyboardSettings = AskKeyboardSettings;

    /// `host` is not kept alive. `askCommand` opens Ask in the running program, for a shortcut of the
    /// desktop's own where no key works over other apps.
    AskShortcutRecorder(std::optional<device::KeyChord> current, std::shared_ptr<SettingsStore> defaults,
                        std::weak_ptr<device::AskShortcutHost> host, SnapshotSource snapshot,
                        std::shared_ptr<Announcer> announcer, KeyboardSettings keyboardSettings = {},
                        std::string askCommand = {});

    rt::Prop<device::ShortcutRecorderMachine> machine;
    rt::Prop<std::optional<std::string>> line;

    /// The Ask key in effect: the host's chord while there is a host, so that a key changed elsewhere (the
    /// first-run prompt) shows here too; the last one taken here once the host has gone. Observed.
    [[nodiscard]] std::optional<device::KeyChord> current() const;

    bool isRecording() const { return machine().state.isCapturing(); }
    /// Whether a key can work over other apps here (not on Wayland, which offers no global key grab).
    [[nodiscard]] bool takesKeys() const;
    /// The command a desktop shortcut runs to open Ask ("tandro --ask"); empty when none is known.
    [[nodiscard]] const std::string& askCommand() const { return askCommand_; }
    std::optional<device::ShortcutClash> clash() const;
    /// The answers offered to the clash: its choices, without opening the desktop's keyboard settings where
    /// this desktop has none.
    [[nodiscard]] std::vector<device::ClashChoice> choices() const;

    void start();
    void cancel();
    void flags(device::ChordModifiers modifiers);
    void choose(device::ClashChoice choice);
    void confirmOff(bool yes);
    void key(std::int64_t keyCode, device::ChordModifiers modifiers);
    /// The modifiers held went up unseen: another program holds the chord typed with them and took its key.
    /// The recording goes on; the status line says so.
    void takenElsewhere(device::ChordModifiers held);
    void reset(bool isDev);

    static std::string refusedLine(const device::KeyChord& chord, bool takesKeys = true);
    static std::string takenElsewhereLine(device::ChordModifiers held);
    /// The status line of a clash with the desktop's own shortcut where the desktop has no settings of its
    /// keys to open.
    static constexpr const char* noKeyboardSettingsLine =
        "The desktop wins when both want it, and this desktop has no keyboard shortcuts settings to open. "
        "Pick another key, or use this one anyway.";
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
    KeyboardSettings keyboardSettings_;
    std::string askCommand_;
    rt::Prop<device::ConflictSnapshot> snap_;
    // Follows every key taken here, for when the host has gone.
    rt::Prop<std::optional<device::KeyChord>> own_;
    // Whether the desktop's keyboard settings could be opened, as found at the last start().
    rt::Prop<bool> keyboardSettingsFound_{false};
};

} // namespace tandro
