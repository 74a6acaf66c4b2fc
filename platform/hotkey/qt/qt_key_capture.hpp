#pragma once

#include "platform/hotkey/key_capture.hpp"

#include <memory>

namespace tandro::platform::hotkey {

/// An application-wide Qt event filter that swallows every key press and modifier change while it runs.
/// Create it after the application object, on the main thread.
std::unique_ptr<KeyCapture> makeQtKeyCapture();

} // namespace tandro::platform::hotkey
