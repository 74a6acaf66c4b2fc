#pragma once

#include "TandroDesktopApp/ask_shortcut_recorder.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/key_chord.hpp"
#include "device/shortcuts/shortcut_clash.hpp"
#include "platform/hotkey/key_capture.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The Keyboard pane: the Ask key row, the program's fixed keys, and what the Ask key was checked against
/// (read afresh each time the pane is shown).
struct KeyboardPane {
    /// None until the application holds the Ask hot key; the pane then shows no Ask key row.
    std::shared_ptr<AskShortcutRecorder> recorder;
    bool isDev = false;
    /// The keys in use on this desktop, as the recorder reads them.
    std::function<device::ConflictSnapshot()> snapshot;
    std::shared_ptr<platform::hotkey::KeyCapture> capture;

    ui::Node body(ui::Context& context) const;

    struct FixedKey {
        const char* label;
        const char* keys;
    };
    static const std::array<FixedKey, 5>& fixedKeys();
    /// What the Ask key was checked against: the desktop's own keys where some were read, else (a desktop
    /// whose keys are not read, as KDE's) the program's own only.
    static std::string checkedLine(const device::ConflictSnapshot& snapshot);
};

/// The sheet that says the Ask key clashes with a key in use, offering to keep it or take a free one.
struct ShortcutConflictPrompt {
    device::ShortcutClash clash;
    std::optional<device::KeyChord> suggestion;
    std::function<void()> keep;
    std::function<void(device::KeyChord)> use;

    ui::Node body(ui::Context& context) const;
    static std::string message(const std::optional<device::KeyChord>& suggestion);
};

} // namespace tandro
