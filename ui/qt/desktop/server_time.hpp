#pragma once

#include <cstdint>
#include <functional>

class QWindow;

namespace tandro::ui::qt {

// The X server's times, as Qt's X11 platform keeps them.

// Runs `then` in a turn of its own, the program's X connection having taken the X server's time now (Qt's
// round trip) as its own, so that what it asks of the window manager next is stamped as of now. A dialog the
// desktop shows for the program (the portal's file chooser) takes the person's keys on a connection of its
// own: a request stamped with the program's last key is older than the person's answer there, and a window
// manager that keeps windows from stealing the keyboard refuses it. Elsewhere than on X11 it only runs
// `then`; not at all should `window` go first.
void afterServerNow(QWindow& window, std::function<void()> then);

// The X server's time of the person's last key or button in the program's windows (XInput 2's buttons
// too); 0 before any, and elsewhere than on X11.
[[nodiscard]] std::uint32_t personsLastInputTime();

} // namespace tandro::ui::qt
