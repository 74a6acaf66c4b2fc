#pragma once

#include "platform/hotkey/global_hotkey.hpp"

#include <memory>

namespace tandro::platform::hotkey {

/// The global hot key of the running Qt application: on X11 the xcb grab on Qt's own connection, fed by a
/// native event filter; on any other platform (Wayland has no global grab) every grab is refused. Create it
/// after the application object, on the main thread.
std::unique_ptr<GlobalHotkey> makeQtGlobalHotkey();

} // namespace tandro::platform::hotkey
