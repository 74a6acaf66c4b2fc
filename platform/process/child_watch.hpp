#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tandro::platform {

/// Children this program started, watched by one thread of the watch's however many there are: each is
/// reaped when it ends, however much later, and whoever handed it over is told once, on the watch's thread:
/// at its end, or at its mark while it still runs. Nothing else may wait on a watched child.
class ChildWatch {
public:
    using Clock = std::chrono::steady_clock;
    /// The child's status as waitpid gives it once it ended (-1: it was reaped elsewhere), or none while it
    /// still runs at its mark. A child still running at its mark is its own yet: a signal reaches it.
    using Told = std::function<void(std::optional<int> status)>;

    ChildWatch();
    /// Waits for none of the children: those it still watches are told none, as at their mark, and left to
    /// whoever waits for them after.
    ~ChildWatch();
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    /// Watches `pid` from now on; `told`, when given, is told within `mark`.
    void watch(pid_t pid, Clock::duration mark = {}, Told told = {});

    /// The program's own watch, for the children nobody else waits for; it lasts as long as the program.
    static ChildWatch& shared();

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace tandro::platform
