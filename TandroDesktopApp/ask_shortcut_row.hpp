#pragma once

#include "TandroDesktopApp/ask_shortcut_recorder.hpp"
#include "platform/hotkey/key_capture.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

/// The Keyboard pane's row of the Ask hot key: the key as a keycap, Change…/Cancel, the turn-off question,
/// the status line, the clash choices and the way back to the build's default chord.
struct AskShortcutRow {
    std::shared_ptr<AskShortcutRecorder> recorder;
    bool isDev = false;
    /// Takes the application's keys while recording; none in a host that feeds the recorder itself.
    std::shared_ptr<platform::hotkey::KeyCapture> capture;

    ui::Node body(ui::Context& c) const;
    bool operator==(const AskShortcutRow&) const = default;

    /// The keycap's text for the recorder's state.
    static std::string keycapText(const AskShortcutRecorder& recorder);
};

} // namespace tandro
