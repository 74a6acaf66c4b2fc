#pragma once

#include <cstdint>
#include <functional>

class QWindow;

namespace tandro::ui::qt {

// Runs `then` once the program's X connection has caught up with the X server's time now, so that what it
// asks of the window manager next is stamped as of now. A dialog the desktop shows for the program (the
// portal's file chooser) takes the person's keys on a connection of its own: a request stamped with the
// program's last key is older than the person's answer there, and a window manager that keeps windows from
// stealing the keyboard refuses it. Elsewhere than on X11 `then` runs at once; with no answer within a
// second, then.
void afterServerNow(QWindow& window, std::function<void()> then);

// The X server's time of the person's last key or button in the program's windows, as the window system
// gave it (a screen reader's bridge may hold the program's keys and give them again without it), followed
// from the first call of `followInputTime`; 0 before any, and elsewhere than on X11.
void followInputTime();
[[nodiscard]] std::uint32_t lastInputTime();

} // namespace tandro::ui::qt
