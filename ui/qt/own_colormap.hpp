#pragma once

class QWidget;

namespace tandro::ui::qt {

// Gives a top-level window an X colormap of its own, for as long as it lives (its native window made anew
// gets a new one). Screen grabbers that read the screen window by window (xwd) take the windows sharing a
// colormap together and read them from the lowest, whose covered part reads black; Qt gives every window
// of a visual the same colormap, so without this a window over another of the program grabs black. Does
// nothing off X.
void giveOwnColormap(QWidget& window);

} // namespace tandro::ui::qt
