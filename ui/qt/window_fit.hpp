#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace tandro::ui::qt {

// How a top-level window of the program is sized and placed on its screen: between its least and its ideal
// size, within the screen's free area with its frame.

// The free area of the screen a window is on (before it is shown, the one it opens on).
[[nodiscard]] QRect freeArea(const QWidget& w);
// What the window manager's frame takes around a window: as it is once the window has been shown, else the
// style's title bar.
[[nodiscard]] QMargins frameOf(const QWidget& w);
// The largest a window can be on its screen, its frame included.
[[nodiscard]] QSize roomFor(const QWidget& w);
// Keeps a window, frame and all, inside its screen's free area.
void keepOnScreen(QWidget& w);
// A window opens in the middle of its screen's free area, and never larger than that area.
void centre(QWidget& w, QSize size);
// A window the program resizes keeps its top-left corner (as Qt does) where that keeps it on its screen, and
// is never larger than the screen's free area. Where the display server places windows and does not say
// where (Wayland), a shown window that grows is placed by it again, whole on its screen.
void resizeOnScreen(QWidget& w, QSize size);
// Once the window shows with the window manager's frame around it, the frame as it is (not as it was
// guessed) fits the screen's free area, with the window's minimum. Each showing, once.
void fitOnScreen(QWidget& window);

// A Wayland compositor puts every window together with its alpha channel, and places top-level windows
// itself. On X11 a window's clear pixels show black where no compositing manager runs, so there a clear
// panel stays opaque, and the program places its windows.
[[nodiscard]] bool onWayland();

} // namespace tandro::ui::qt
