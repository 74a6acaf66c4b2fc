#pragma once

class QWidget;

namespace tandro::ui::qt {

// A window the program brings up for the person: once it is on the screen, the window manager is asked for
// it again, stamped as of the X server's time now, unless it has had the keyboard since it was shown, while
// the program still has the keyboard (not in a panel floating over every window) and no later window was
// brought up. A window manager that keeps a window
// mapping late from taking the keyboard from the one that has it (mutter) would otherwise leave it behind the
// window it came over.
void comeInFront(QWidget& window);

} // namespace tandro::ui::qt
