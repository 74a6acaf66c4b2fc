#pragma once

#include "TandroMacApp/announcer.hpp"
#include "base/observe/observable.hpp"
#include "base/observe/prop.hpp"
#include "mac/shortcuts/ask_shortcut_host.hpp"
#include "mac/shortcuts/conflict_snapshot.hpp"
#include "mac/shortcuts/shortcut_recorder_machine.hpp"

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
    using SnapshotSource = std::function<mac::ConflictSnapshot()>;

    /// `host` is not kept alive. `openKeyboardSettings` opens the desktop's keyboard settings.
    AskShortcutRecorder(std::optional<mac::KeyChord> current, std::shared_ptr<SettingsStore> defaults,
                        std::weak_ptr<mac::AskShortcutHost> host, SnapshotSource snapshot,
                        std::shared_ptr<Announcer> announcer,
                        std::function<void()> openKeyboardSettings = {});

    rt::Prop<mac::ShortcutRecorderMachine> machine;
    rt::Prop<std::optional<mac::KeyChord>> current;
    rt::Prop<std::optional<std::string>> line;

    bool isRecording() const { return machine().state.isCapturing(); }
    std::optional<mac::ShortcutClash> clash() const;

    void start();
    void cancel();
    void flags(mac::ChordModifiers modifiers);
    void choose(mac::ClashChoice choice);
    void confirmOff(bool yes);
    void key(std::int64_t keyCode, mac::ChordModifiers modifiers);
    void reset(bool isDev);

    static std::string refusedLine(const mac::KeyChord& chord);

private:
    template <class F> void run(F operation);
    void apply(const mac::ShortcutRecorderMachine::Effects& effects);
    void take(const mac::KeyChord& chord);

    SnapshotSource snapshot_;
    std::shared_ptr<SettingsStore> defaults_;
    std::weak_ptr<mac::AskShortcutHost> host_;
    std::shared_ptr<Announcer> announcer_;
    std::function<void()> openKeyboardSettings_;
    rt::Prop<mac::ConflictSnapshot> snap_;
};

} // namespace tandro
