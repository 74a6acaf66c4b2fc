#pragma once

#include "device/shortcuts/key_chord.hpp"

#include <optional>

namespace tandro::device {

/// The owner of the global Ask hot key, as the Ask key recorder reaches it.
class AskShortcutHost {
public:
    virtual ~AskShortcutHost() = default;
    /// The hot key stops firing; the chord is kept.
    virtual void pauseShortcut() = 0;
    /// The chord, if any, fires again. False when a chord taken while paused was refused now, so that the
    /// recorder can say so rather than show a key that does nothing.
    virtual bool resumeShortcut() = 0;
    /// The chord becomes the hot key (none turns it off); false when another program holds it. While paused
    /// it only records the chord and answers true.
    virtual bool useShortcut(std::optional<KeyChord> chord) = 0;
    /// The chord it is to hold, registered or not; none while turned off. The one Ask key: read live (a
    /// view that reads it follows each change), whoever changed it.
    [[nodiscard]] virtual const std::optional<KeyChord>& chord() const = 0;
    /// False where the desktop takes no key over other programs (Wayland): every chord is refused there.
    [[nodiscard]] virtual bool takesKeys() const { return true; }
};

} // namespace tandro::device
