#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tandro::platform::hotkey {

/// Takes every key of the application while a shortcut is recorded, so that none reaches a window or a
/// menu. Keys arrive as stored key codes and modifier bits (see key_mapping.hpp). Main thread only.
class KeyCapture {
public:
    struct Handlers {
        std::function<void(std::int64_t keyCode, std::int64_t modifiers)> key;
        std::function<void(std::int64_t modifiers)> flags;
        /// The modifiers held went up where the capture did not see them: the key typed with them went to
        /// another program, which holds that chord.
        std::function<void(std::int64_t modifiers)> lost{};
    };
    virtual ~KeyCapture() = default;
    /// Replaces any capture running.
    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;
};

/// The stored key code at an X key code's place (the evdev code plus 8) on a US keyboard.
std::optional<std::int64_t> keyCodeForScanCode(std::uint32_t xKeyCode);

} // namespace tandro::platform::hotkey
