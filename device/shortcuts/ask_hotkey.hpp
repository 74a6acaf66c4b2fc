#pragma once

#include "base/observe/prop.hpp"
#include "device/shortcuts/ask_shortcut_host.hpp"
#include "platform/hotkey/global_hotkey.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::device {

/// The Ask hot key's registration over the desktop's global hot key: the chord it is to hold, its label
/// while it is registered, and pausing while the recorder captures keys. Main thread only.
class AskHotkey final : public AskShortcutHost {
public:
    explicit AskHotkey(std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey);

    /// The registered chord's symbols; none while nothing is registered.
    const std::optional<std::string>& label() const { return label_; }
    /// The chord it is to hold, registered or not; observed.
    [[nodiscard]] const std::optional<KeyChord>& chord() const override { return chord_.get(); }
    bool paused() const { return paused_; }

    void pauseShortcut() override;
    bool resumeShortcut() override;
    bool useShortcut(std::optional<KeyChord> chord) override;
    [[nodiscard]] bool takesKeys() const override { return hotkey_->grabs(); }

private:
    bool registerChord();
    void unregister();

    std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey_;
    std::optional<std::string> label_;
    rt::Prop<std::optional<KeyChord>> chord_;
    bool registered_ = false;
    bool paused_ = false;
};

} // namespace tandro::device
