/*
 * Runs a program to its end or to a time limit and collects what it writes to its output and
 * error. One deadline, fixed before the start, covers both the reading of the two pipes and the
 * wait for the child after them. Running out of time, or a failing poll, hands the still unreaped
 * child to the shared ChildWatch, and the text read so far is dropped.
 */
#include "platform/process/command_runner.hpp"

#include "platform/process/child_watch.hpp"
#include "platform/process/program_start.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace tandro::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kKillAfter = std::chrono::seconds(2);

// An exit with code 3 gives 3; an end by SIGKILL gives the bare signal number, 9.
int statusOf(int wait) {
    if (WIFEXITED(wait))
        return WEXITSTATUS(wait);
    if (WIFSIGNALED(wait))
        return WTERMSIG(wait);
    return wait;
}

/// Gives the child two seconds to end after SIGTERM, then SIGKILL; either way the program's watch of its
/// children reaps it, off the caller's thread, so a time-out never leaves a zombie nor waits.
void endAndReap(pid_t pid) {
    ::kill(pid, SIGTERM);
    ChildWatch::shared().watch(pid, kKillAfter, [pid](std::optional<int> status) {
        // Still running, and still unreaped: the id is the child's yet.
        if (!status)
            ::kill(pid, SIGKILL);
    });
}

// Owns one descriptor, -1 meaning none: after an early close() the destructor does nothing, and a
// throw in run() leaks no pipe end.
struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

class ProcessRunner final : public CommandRunner {
public:
    CommandOutcome run(const std::string& executable, const std::vector<std::string>& arguments,
                       double timeoutSeconds) override {
        // A limit of zero or less makes the deadline now: the program is still started, then timed
        // out at the loop's first check.
        const auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
        std::array<Fd, 2> out, err;
        {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0)
                throw LaunchError(executable, errno);
            out[0].fd = fds[0];
            out[1].fd = fds[1];
            if (::pipe2(fds, O_CLOEXEC) != 0)
                throw LaunchError(executable, errno);
            err[0].fd = fds[0];
            err[1].fd = fds[1];
        }
        Fd nothing;
        nothing.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing.fd < 0)
            throw LaunchError(executable, errno);
        const pid_t pid = startProgram(executable, arguments, ProgramLookup::exact,
                                       {.input = nothing.fd, .output = out[1].fd, .error = err[1].fd});
        nothing.close();
        // While this process holds a write end, read() never reports the end of that pipe, so both
        // go before the loop.
        out[1].close();
        err[1].close();

        CommandOutcome outcome;
        // Both pipes are watched at once, since a child blocked on a full error pipe would never
        // finish its output.
        std::array<pollfd, 2> polled{pollfd{out[0].fd, POLLIN, 0}, pollfd{err[0].fd, POLLIN, 0}};
        std::array<std::string*, 2> into{&outcome.out, &outcome.err};
        std::array<char, 65536> buffer;
        int open = 2;
        while (open > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return timedOut(pid);
            // The added millisecond makes up for the rounding down, so poll doesn't wake just
            // short of the deadline. A limit of 90 s waits 60,000 ms at most, then comes round
            // again.
            const int ready = ::poll(polled.data(), polled.size(),
                                     static_cast<int>(std::min<long long>(left.count() + 1, 60'000)));
            if (ready < 0 && errno != EINTR)
                return timedOut(pid);
            for (std::size_t i = 0; i < polled.size(); ++i) {
                if (polled[i].fd < 0 || polled[i].revents == 0)
                    continue;
                const ssize_t n = ::read(polled[i].fd, buffer.data(), buffer.size());
                if (n > 0) {
                    into[i]->append(buffer.data(), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    // poll skips a negative descriptor; the pipe itself stays open until `out` or
                    // `err` is destroyed.
                    polled[i].fd = -1;
                    --open;
                }
            }
        }
        // Both pipes are closed; the child may still linger, but not past the limit.
        for (;;) {
            int wait = 0;
            const pid_t done = ::waitpid(pid, &wait, WNOHANG);
            if (done == pid) {
                outcome.status = statusOf(wait);
                return outcome;
            }
            // With no child left to wait for, the output is still returned, its status never set
            // here.
            if (done < 0 && errno != EINTR)
                return outcome;
            if (Clock::now() >= deadline)
                return timedOut(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    static CommandOutcome timedOut(pid_t pid) {
        endAndReap(pid);
        return CommandOutcome::timedOut();
    }
};

} // namespace

LaunchError::LaunchError(const std::string& executable, int errorNumber)
    : Error("couldn't start " + executable + ": " + std::strerror(errorNumber)), errorNumber(errorNumber) {}

std::shared_ptr<CommandRunner> makeProcessRunner() {
    return std::make_shared<ProcessRunner>();
}

} // namespace tandro::platform
