#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tandro {

/// Watches a start until its first window has painted: past its bound it says so, with the step of the start
/// it is at and what the main thread waits in (its system call and the files it waits on), and says again
/// when the window comes at last. The hang watch starts only once the program runs its event loop; this one
/// covers what comes before, from a thread of its own, and so never waits on the main thread.
class StartWatch {
public:
    /// A start shows its first window within this on a loaded machine.
    static constexpr std::chrono::milliseconds bound{10'000};

    /// Made on the main thread, which it describes. `say` gets each line, on the watch's thread.
    explicit StartWatch(std::function<void(const std::string&)> say, std::chrono::milliseconds limit = bound);
    ~StartWatch();
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;

    /// The step of the start the program is at from now on (a literal: it is kept, not copied).
    void step(const char* name) { step_.store(name); }
    /// The first window has painted: the watch ends (saying so when it had said the start waits).
    void shown();

    /// What the thread `tid` of this process waits in now, from /proc: the system call (with the files a
    /// poll, read or connect waits on) or, for one that runs, "runs".
    static std::string waitingIn(pid_t tid);

private:
    void watch(std::chrono::milliseconds limit);

    std::function<void(const std::string&)> say_;
    const pid_t mainThread_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::atomic<const char*> step_{"starting"};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool shown_ = false;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace tandro
