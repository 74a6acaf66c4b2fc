#pragma once

#include "base/error.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro::platform {

/// How one run of a child process ended.
struct CommandOutcome {
    enum class Ending { exited, timedOut };
    Ending ending = Ending::exited;
    /// The exit status; for a child ended by a signal, the signal's number.
    int status = 0;
    std::string out;
    std::string err;
    bool operator==(const CommandOutcome&) const = default;

    static CommandOutcome exited(int status, std::string out = {}, std::string err = {}) {
        return {Ending::exited, status, std::move(out), std::move(err)};
    }
    static CommandOutcome timedOut() { return {Ending::timedOut, 0, {}, {}}; }
};

/// The child could not be started (no such file, not executable...).
class LaunchError : public Error {
public:
    LaunchError(const std::string& executable, int errorNumber);
    int errorNumber;
};

/// Runs an executable with arguments as a child process: no shell and no PATH search, standard input the
/// null device, both output pipes drained while it runs so a full pipe never blocks it, and a time limit
/// for the whole run on a monotonic clock. Blocking; safe from any number of threads at once.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    /// Throws LaunchError when the child cannot be started. When the limit passes first the child is asked
    /// to end (SIGTERM), killed 2 s later if it is still there, and reaped; the call returns at once.
    virtual CommandOutcome run(const std::string& executable, const std::vector<std::string>& arguments,
                               double timeoutSeconds) = 0;
};

/// The desktop's runner, on posix_spawn.
std::shared_ptr<CommandRunner> makeProcessRunner();

} // namespace tandro::platform
