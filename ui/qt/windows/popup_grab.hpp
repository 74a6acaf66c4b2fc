#pragma once

#include <QWidget>

namespace tandro::ui::qt {

// On Wayland a pop-up takes the keyboard by a grab, asked with the serial of the press that opened it, and
// the compositor may refuse it: weston grants one only with its newest input's serial, which a key's release
// is once it has come with the press (Qt asks with the press's). Refused, the compositor ends the pop-up
// before it ever shows. Such a pop-up shows again as a pop-up of its window without a grab: it has the keys
// all the same, as the keyboard stays with its window and Qt hands an open pop-up the keys its windows get,
// and a press in the program's windows outside it ends it as before; with no grab to end it at a press in
// another program, the program going to the background ends it.

// Whether `popup` ending now is the compositor's refusal of its grab: on Wayland, before it ever showed.
[[nodiscard]] bool grabRefused(const QWidget& popup);

// Shows `popup` again at once as a pop-up without a grab, until it next hides.
void showWithoutGrab(QWidget& popup);

// While it hides only to show again so.
[[nodiscard]] bool reshowingWithoutGrab(const QWidget& popup);

// Every pop-up of the program whose grab the compositor refuses (a popover, Qt's menus and lists of choices)
// shows again without one.
void reopenRefusedPopups();

} // namespace tandro::ui::qt
