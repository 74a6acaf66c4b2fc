#pragma once

#include <functional>

class QApplication;
class QWindow;

namespace tandro::ui::qt {

// A compositing window manager on X11 that tells a window when the frame it drew is on the screen (mutter:
// `_NET_WM_FRAME_DRAWN` among its `_NET_SUPPORTED`) reads a window's picture only between its frames when the
// window marks them on the extended counter of the frame-sync protocol: odd while the window draws, the next
// even value once its drawing is sent to the X server. So each top-level window the window manager frames
// advertises a second, extended counter beside the basic one Qt's X11 platform keeps for resizes, marks each
// frame on it, tightly around the sending of its picture, takes the window manager's resize requests for it,
// and draws its next frame a frame's time after the last one is drawn (or after a second without an
// answer), if it was sent while the window was mapped; a title or focus change, which the window manager
// draws around the window, holds a frame open a little while. A window put inside another of the program's
// draws in that one's frames. Elsewhere (another window manager, Wayland) it does nothing. Call once, right
// after the application object is made.
void speakFrameSync(QApplication& app);

// Whether a window's next frame waits for the window manager to draw its last one: a picture drawn into its
// backing store outside Qt's paint is drawn later then.
bool frameWaits(QWindow& window);

// Sends (`send`: the backing store's flush) what was drawn into a window's backing store outside Qt's paint
// as a frame of its own, or within the frame being drawn.
void sendFrame(QWindow& window, const std::function<void()>& send);

} // namespace tandro::ui::qt
