#pragma once

class QDialog;
class QWindow;

namespace tandro::ui::qt {

// The keyboard around a dialog the desktop draws in its own process for `over` (the portal's file chooser),
// `dialog` being Qt's stand-in for it: a window of the program's never on the screen, there to block `over`
// until the answer comes. One hold for each such dialog, living as long as it does (see the README).
//
// - Its window (transient for `over`) is handed the keyboard once it shows, as `over`'s own, for the
//   person's last key or click, only while `over` is still the active window: one the person went to
//   meanwhile (another program's, another of the program's) keeps the keyboard.
// - From the moment it has gone from the screen (elsewhere than on X11, from another window of the program's
//   taking the keyboard) until the answer comes, what the person types is theirs for `over`: the keys
//   the window system gives `over` (which Qt would drop while `dialog` blocks it) and those given to
//   another window of the program, until a press of theirs there, wait however late the answer comes.
// - As `dialog` ends, they reach `over` in the order typed, before anything typed after them.
void holdKeysForDesktopDialog(QDialog& dialog, QWindow& over);

} // namespace tandro::ui::qt
