#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace tandro::ui::qt {

// How every top-level window of the program is sized and placed on its screen (scene windows, sheets,
// questions, pickers, panels): it opens between its least and its ideal size, within the screen's free area
// with its frame, and is placed again from the frame the window manager really gives it once that is known.

// The free area of the screen a window is on (before it is shown, the one it opens on).
[[nodiscard]] QRect freeArea(const QWidget& w);
// What the window manager's frame takes around a window: as it is once the window manager has framed it,
// else the style's title bar.
[[nodiscard]] QMargins frameOf(const QWidget& w);
// The least width of a window whose title bar shows `title` whole: the title in a bold title-bar font, with
// room on the large side for the window manager's icon and buttons. The title bar is only as wide as the
// window, and a window manager cuts a longer title in its middle.
[[nodiscard]] int titleRoom(const QWidget& w, const QString& title);
// The largest a window can be on its screen, its frame included.
[[nodiscard]] QSize roomFor(const QWidget& w);
// Where a window of `size` whose frame takes `frame` opens in `area`: between `least` and `ideal` (the
// ideal is a wish, the least gives way to the area), centred on `over` (the middle of the window it belongs
// to) or on the area, and whole within the area, frame and all. The window's own rectangle, frame excluded.
[[nodiscard]] QRect placement(QSize least, QSize ideal, const QMargins& frame, const QRect& area,
                              std::optional<QPoint> over = std::nullopt);
// Opens a window by that rule: its least size is its minimum (as much of it as the screen has room for), it
// takes the size between, is placed centred over the window it belongs to (a sheet, a question) or on its
// screen, and is placed again, once, when the window manager has framed it. Where the display server places
// windows itself and does not say where (Wayland), only the size is the program's.
void openOnScreen(QWidget& w, QSize least, QSize ideal);
// Keeps a window, frame and all, inside its screen's free area. Windows are placed by their frame's corner,
// so that the window manager's own moves of them (a pager's, `wmctrl -e`) keep the frame whole too.
void keepOnScreen(QWidget& w);
// A window the program resizes keeps its top-left corner (as Qt does) where that keeps it on its screen, and
// is never larger than the screen's free area. Where the display server places windows and does not say
// where (Wayland), it grows in place: the compositor keeps a resized window where it is.
void resizeOnScreen(QWidget& w, QSize size);

// A Wayland compositor puts every window together with its alpha channel, and places top-level windows
// itself. On X11 a window's clear pixels show black where no compositing manager runs, so there a clear
// panel stays opaque, and the program places its windows.
[[nodiscard]] bool onWayland();

} // namespace tandro::ui::qt
