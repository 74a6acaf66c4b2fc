#pragma once

#include "platform/hotkey/global_hotkey.hpp"

#include <xcb/xcb.h>

#include <memory>

namespace tandro::platform::hotkey {

/// The global hot key on X11: a passive grab on the root window for each lock combination (none, Caps
/// Lock, Num Lock, both), so the key fires whatever lock is on. A grab another client holds (BadAccess) is
/// refused. XKB's detectable auto-repeat makes one press one `pressed`.
class XcbGlobalHotkey : public GlobalHotkey {
public:
    /// Grabs on `connection`, which the caller owns and keeps open; its events must reach `handle`.
    static std::unique_ptr<XcbGlobalHotkey> make(xcb_connection_t* connection);

    /// Looks at one event of the connection; true when it was the hot key's.
    virtual bool handle(const xcb_generic_event_t* event) = 0;
};

} // namespace tandro::platform::hotkey
