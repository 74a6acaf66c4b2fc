#pragma once

class QApplication;

namespace tandro::ui::qt {

// A compositing manager on X11 that copies a window's picture out of the X server (GNOME's, mutter, when it
// draws without a graphics card: no texture bound to the window's pixmap) reads the picture on one connection
// and clears the window's damage on another a few milliseconds later. What the window draws between the two,
// inside the damage it had already reported, is never reported again: the screen keeps the picture before it
// (a page half drawn, or the last one) until that part is drawn once more. A section that changes in two
// paints a few milliseconds apart, the second over the first, falls in that gap. So under a compositing
// manager each painted part of a window is sent to the X server once more, a while after its paint, when the
// gap it could have fallen in has closed: the copy the compositor takes then has the picture the window
// holds. Nothing is painted again where the window draws with its own backing store; a window that puts
// OpenGL content together (a web view) repaints those parts instead. Call once, right after the application
// object is made; does nothing off X.
void repeatPaintsForCompositor(QApplication& app);

} // namespace tandro::ui::qt
