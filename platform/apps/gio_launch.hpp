#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace tandro::platform::apps {

/// Launches a desktop application (with `uris`, none for none) as this program starts every program of the
/// person's: by GIO's own spawn of its desktop entry, which reads the entry's command, given the one
/// starter's step in the child (a session of its own, every signal at its default and none blocked) and
/// GIO's closing of every descriptor but the standard three; GIO reaps it. An application GIO starts over
/// D-Bus is started by the bus, not by this program. An application GIO knows other than by a desktop entry
/// is not launched: false, with an error.
bool launchInOwnSession(GAppInfo* app, GList* uris, GAppLaunchContext* context, GError** error);

} // namespace tandro::platform::apps
