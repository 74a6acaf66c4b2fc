#pragma once

#include <chrono>
#include <string>

namespace tandro::platform {

/// Whether the session bus answers a client's first word within `limit`, asked before anything else of the
/// program connects to it: the toolkit's D-Bus connection waits for the bus's answer without a bound, so a
/// bus that takes the connection and never answers would hold the start for ever. Empty when it answers, or
/// when the environment names no bus of its own (nothing to wait on); else why not. Blocks for `limit` at
/// most.
std::string sessionBusSilence(std::chrono::milliseconds limit);

/// Tells every client of the process (the toolkit's, GDBus's, libdbus's) that there is no session bus, so
/// that each fails at once instead of waiting on one that does not answer. Before any thread that reads the
/// environment starts.
void forgetSessionBus();

} // namespace tandro::platform
