#pragma once

#include "platform/hotkey/key_mapping.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace tandro::platform::hotkey {

/// One system-wide key chord. Main thread only.
class GlobalHotkey {
public:
    /// Called on the main thread with the key event's X time (0 when there is none), to activate a window
    /// with. One press is one `pressed`, however long the key is held.
    using Handler = std::function<void(std::uint32_t time)>;

    virtual ~GlobalHotkey() = default;

    /// Grabs the key, releasing any key held before. False when it is refused: another program holds it,
    /// the key has no place on this keyboard, or this desktop has no global grab.
    virtual bool grab(StoredKey key) = 0;
    /// Releases the key held, if any.
    virtual void release() = 0;
    /// False where this desktop has no global grab at all, so every key is refused whichever it is.
    [[nodiscard]] virtual bool grabs() const { return true; }

    void setHandlers(Handler pressed, Handler released) {
        pressed_ = std::move(pressed);
        released_ = std::move(released);
    }

protected:
    void firePressed(std::uint32_t time) {
        if (pressed_)
            pressed_(time);
    }
    void fireReleased(std::uint32_t time) {
        if (released_)
            released_(time);
    }

private:
    Handler pressed_, released_;
};

/// For desktops without a global grab (Wayland): every grab is refused.
std::unique_ptr<GlobalHotkey> makeUnavailableGlobalHotkey();

} // namespace tandro::platform::hotkey
