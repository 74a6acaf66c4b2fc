#pragma once

#include <string>
#include <vector>

namespace tandro::platform {

/// Where a started program's standard streams go: a descriptor of this program's for each, or -1 for this
/// program's own.
struct StandardStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

/// How the executable is found: as the path given, or by its name on PATH.
enum class ProgramLookup { exact, path };

/// Starts `executable` with `arguments` (after its own name) as a program started afresh expects, and as
/// every program this one starts is started: no shell sees the arguments; every signal at its default and
/// none blocked; no descriptor of this program's but the three standard ones. The C library's own two
/// signals (32 and 33) cannot be reset by a spawn: where this program has handlers for them (the C library
/// sets them), the child starts with them ignored. No copy of this program's memory is made, however large
/// it is. Its environment is this program's, or `environment` ("NAME=value" each) in its place when one is
/// given. Returns the child's id; the caller reaps it (or hands it to `reapWhenEnded`). Throws LaunchError.
int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 ProgramLookup lookup, const StandardStreams& streams = {},
                 const std::vector<std::string>* environment = nullptr);

/// Reaps the child whenever it ends, on a thread of its own, for a program nobody waits for.
void reapWhenEnded(int pid);

} // namespace tandro::platform
