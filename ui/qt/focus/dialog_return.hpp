#pragma once

class QDialog;
class QWidget;

namespace tandro::ui::qt {

// The keyboard's return after a dialog, the program's own or one the desktop draws for it: one rule,
// which every dialog the program opens goes through.
//
// When `dialog`, presented from `anchor`, ends, the keyboard is back on the control it came from: the one
// the person pressed last in the anchor's window (a click gives a button no keyboard), else the one that had
// it there, where that is in the anchor; else the anchor's first control for typing (the chat's composer
// after its file dialog), else the anchor or its first control. Its mark shows.
void returnKeyboardOnEnd(QDialog& dialog, QWidget& anchor);

// After `dialog` was asked to show: where it shows no window of the program's own (the desktop's dialog, as
// the portal's file chooser), the program never sees it take the keyboard nor close. Its window is handed
// the keyboard as the window of `over`'s own, with the time of the person's ask; the person answers it
// there, and as it ends the keyboard goes back to the window of `over` at once (to the control
// `returnKeyboardOnEnd` names), what they type meanwhile in a window the window manager fell back to going
// there too.
void followDesktopDialog(QDialog& dialog, QWidget& over);

} // namespace tandro::ui::qt
