#pragma once

#include <string_view>

namespace tandro::rt {

/// Marks a call that may block (a D-Bus round trip, a sound-server connect, a file write). Called on the main
/// queue it stops the program with a message naming `what`, in builds with thread checks (every build but
/// Release); elsewhere, and in Release builds, it does nothing. Backends call it first thing, so that a
/// blocking call that slipped onto the main queue shows in the tests rather than as a frozen window.
void assertBlockingAllowed(std::string_view what);

/// Whether this build stops at a blocking call on the main queue.
bool checksBlockingCalls();

} // namespace tandro::rt
