#pragma once

#include <cstdint>
#include <functional>

class QObject;
class QWindow;

namespace tandro::ui::qt {

// Hands the keyboard to the window another program shows for `over` (the desktop's file chooser, drawn in
// the portal's process), as `over`'s own: a window manager that keeps a window mapped with no user time from
// taking the keyboard (GNOME's) would leave it on `over`, which the dialog blocks. The window is the one
// transient for `over` that joins the window manager's clients while `watch` lives (a bound of its own at
// most), asked for once it shows for the person's key or click that asked for the dialog (`personsTime`;
// stamped no earlier than the window came, and not at all without that time), and only while `over` is the
// active window: one that shows after the person went to another program's window waits until they are
// back. A window still shown as `watch` goes (what it was shown for ended another way: its program replaced
// or gone) is closed, as its close button does. `gone` runs as that window goes (the person has answered
// it), before the program may hear of the answer, told whether it had the keyboard as it went (not when
// another program's window is the active one) and which window it was. The window manager's active window
// and clients are the program's one view of them (`X11Desktop`). On X11; elsewhere nothing.
void handKeyboardToDialogOver(QWindow& over, std::uint32_t personsTime, QObject& watch,
                              std::function<void(bool hadKeyboard, std::uint32_t dialog)> gone);

} // namespace tandro::ui::qt
