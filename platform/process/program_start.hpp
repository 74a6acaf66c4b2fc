#pragma once

#include <optional>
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

/// Where the started program stands among this program's processes.
enum class ProgramGroup {
    /// In this program's process group and session: a helper of this program's own.
    ours,
    /// In a process group of its own, so that a signal to the group reaches whatever it starts in turn.
    own,
    /// In a session of its own: a program of the person's (a browser, the settings) that this program only
    /// opens, which a Ctrl+C or a hang-up in the terminal that started this program does not end.
    ownSession,
};

/// How a program is started beyond its executable and arguments.
struct ProgramOptions {
    ProgramLookup lookup = ProgramLookup::exact;
    StandardStreams streams = {};
    ProgramGroup group = ProgramGroup::ours;
    /// Its whole environment ("NAME=value" each); none: this program's.
    std::optional<std::vector<std::string>> environment = std::nullopt;
};

/// Starts `executable` with `arguments` (after its own name) as a program started afresh expects, and as
/// every program this one starts is started: no shell sees the arguments; every signal at its default and
/// none blocked; no descriptor of this program's but the three standard ones. The C library's own two
/// signals (32 and 33) cannot be reset by a spawn: where this program has handlers for them (the C library
/// sets them), the child starts with them ignored. No copy of this program's memory is made, however large
/// it is. Every child of this program is started here. Returns the child's id; the caller reaps it (or hands
/// it to `reapWhenEnded`, or to a ChildWatch). Throws LaunchError.
int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 const ProgramOptions& options);
int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 ProgramLookup lookup, const StandardStreams& streams = {});

/// What `startProgram` gives a child before its program runs (its place by `group`, every signal at its
/// default and none blocked), for a library's own spawn that takes a step in the child between its fork and
/// its exec (GIO's launch of a desktop entry); only async-signal-safe calls, so that step may make it.
void setUpChild(ProgramGroup group) noexcept;

/// Reaps the child whenever it ends, for a program nobody waits for: on the program's one watch of its
/// children (ChildWatch::shared), never a thread per child.
void reapWhenEnded(int pid);

} // namespace tandro::platform
