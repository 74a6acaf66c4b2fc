#pragma once

#include "base/observe/prop.hpp"
#include "device/shortcuts/ask_hotkey.hpp"
#include "device/shortcuts/ask_shortcut_host.hpp"
#include "platform/hotkey/global_hotkey.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The one system-wide Ask hot key of the program: registers its chord with the desktop, hands each press
/// and release to the main queue (never inside the desktop's event dispatch), and can be paused, resumed
/// and given another chord. Main thread only; one per process.
class GlobalShortcut final : public device::AskShortcutHost {
public:
    using Action = std::function<void()>;

    /// Registers `chord` when there is one; whether it took shows in `label`.
    GlobalShortcut(
        std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey, std::optional<device::KeyChord> chord,
        Action pressed, Action released = [] {});
    ~GlobalShortcut() override;
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;

    /// The registered chord's symbols ("⌥Space"); none while nothing is registered (kept during a pause).
    /// Read live: a view or tray that reads it follows each change.
    const std::optional<std::string>& label() const { return label_.get(); }
    /// The chord in force or wanted; kept after a refused registration and during a pause.
    [[nodiscard]] const std::optional<device::KeyChord>& chord() const override { return key_.chord(); }
    bool paused() const { return key_.paused(); }

    void pauseShortcut() override;
    bool resumeShortcut() override;
    bool useShortcut(std::optional<device::KeyChord> chord) override;
    [[nodiscard]] bool takesKeys() const override { return key_.takesKeys(); }

private:
    struct Actions {
        Action pressed, released;
    };

    std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey_;
    device::AskHotkey key_;
    // Held weakly by the queued events, so an event after the hot key has gone is dropped.
    std::shared_ptr<Actions> actions_;
    // Follows the registration, except that a pause keeps the label of the chord it suspended.
    rt::Prop<std::optional<std::string>> label_;
};

} // namespace tandro
