#pragma once

class QApplication;

namespace tandro::ui::qt {

// A compositing window manager on X11 that tells a window when the frame it drew is on the screen (mutter:
// `_NET_WM_FRAME_DRAWN` among its `_NET_SUPPORTED`) reads a window's picture only between its frames when the
// window marks them on the extended counter of the frame-sync protocol: odd while the window draws, the next
// even value once its drawing is sent to the X server. So each top-level window the window manager frames
// advertises a second, extended counter beside the basic one Qt's X11 platform keeps for resizes, marks each
// frame on it, takes the window manager's resize requests for it, and draws its next frame once the last
// one is drawn (or after a second without an answer), if it was sent while the window was mapped. A window
// put inside another of the program's draws in that one's frames. Elsewhere (another window manager,
// Wayland) it does nothing. Call once, right after the application object is made.
void speakFrameSync(QApplication& app);

} // namespace tandro::ui::qt
