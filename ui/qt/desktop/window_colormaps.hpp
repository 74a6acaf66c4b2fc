#pragma once

class QGuiApplication;

namespace tandro::ui::qt {

// Qt's X11 platform gives every window a colormap of its making, one per visual, shared by all the
// application's windows of that visual, the screen's own visual included. A client that reads the screen as
// X defines it, window by window through each window's colormap (xwd, and screen grabs made the same way),
// reads all the windows sharing a visual and colormap from the lowest of them: every window of the
// application over another then reads black (X gives nothing for a covered part) or, under a compositing
// manager, as the window beneath. So each native window of the application, as Qt makes it, draws with the
// screen's default colormap when it has the screen's visual, and with a colormap of its own otherwise (a
// translucent popover, an OpenGL window), never with one it shares. Call once, right after the application
// object is made; does nothing off X.
void useScreenColormaps(QGuiApplication& app);

} // namespace tandro::ui::qt
