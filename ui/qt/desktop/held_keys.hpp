#pragma once

class QWindow;

namespace tandro::ui::qt {

// The keys the window system gives `window` from now on, held for `ms` at most: while a modal window of the
// program blocks it, Qt drops what it is given, and a desktop's dialog that has just gone may still block it
// until the program hears of its end. Then (or at `giveHeldKeys`) they reach it again, in the order typed,
// as the window system's own. On X11; elsewhere nothing is held.
void holdKeysOf(QWindow& window, int ms);
void giveHeldKeys(QWindow& window);

} // namespace tandro::ui::qt
