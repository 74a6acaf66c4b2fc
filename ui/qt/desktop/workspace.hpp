#pragma once

#include <string>

class QWindow;

namespace tandro::ui::qt {

// Where a window the person asks for shows: on the workspace they are looking at. With an EWMH window
// manager on X11 the window is moved there (_NET_WM_DESKTOP: asked of the window manager for a window it
// manages, set on one about to be mapped), as a window manager's own "bring it here" does; the person's
// workspace stays as it is. GNOME's window manager (GNOME Shell, mutter, metacity) keeps GNOME's way: a
// shown window stays on its workspace, and the window manager shows that workspace as the window asks for
// the keyboard. A window on every workspace, and other window systems, are left as they are.
void toCurrentWorkspace(QWindow& window);

// The launch token a later start came with (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11),
// handed over for the window that start brings forward: the desktop reads from it that the person asked.
void noteLaunchToken(std::string token);
// Before the program asks for the keyboard for `window` on the person's behalf: gives it the launch token
// handed over last, if any (once), and ends that launch's startup notification.
void useLaunchToken(QWindow& window);

} // namespace tandro::ui::qt
