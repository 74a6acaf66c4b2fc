// The desktop's shortcut accelerators as GSettings holds them ("<Super>space"), which any program of the
// session can write. A key read from one has a keysym and only the modifiers named, and the trip to a stored
// chord and back is stable.
#include "fuzz/support/target.hpp"
#include "platform/hotkey/key_mapping.hpp"

using namespace tandro;
using namespace tandro::platform::hotkey;

TANDRO_FUZZ_TARGET(desktop_accelerators) {
    const auto key = parseAccelerator(input);
    if (!key)
        return;
    constexpr std::uint16_t known =
        XMask::shift | XMask::lock | XMask::control | XMask::mod1 | XMask::mod2 | XMask::mod4;
    fuzz::require(key->keysym != 0, "an accelerator names a key");
    fuzz::require((key->modifiers & ~known) == 0, "only known modifiers");
    if (const auto stored = fromX(*key)) {
        if (const auto back = toX(*stored))
            fuzz::require(fromX(*back) == stored, "a stored chord maps back to itself");
    }
}
