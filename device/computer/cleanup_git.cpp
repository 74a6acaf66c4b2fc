/*
 * Runs git as a child process in its own process group and returns its exit code with its standard
 * output as valid UTF-8. `run` puts fixed options before the caller's arguments and hands over to
 * `runWith`, which starts the child, waits for its exit and then for the end of its output. A
 * detached thread drains the pipe meanwhile. The only state the two threads share is a `Reading`,
 * owned jointly so that the reader may outlive a call that has given up.
 */
#include "device/computer/cleanup_git.hpp"

#include "base/error.hpp"
#include "platform/process/program_start.hpp"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tandro::device::CleanupGit {

namespace {

using Clock = std::chrono::steady_clock;
// Used twice after a timeout: between SIGTERM and SIGKILL, and again for the reader to finish. A
// run that ignores SIGTERM can therefore return about 4 s past its limit.
constexpr auto kGrace = std::chrono::seconds(2);

/// What the reader collects; handed to the caller only once `done`.
struct Reading {
    // Guards `bytes` and `done`.
    std::mutex lock;
    std::condition_variable changed;
    std::string bytes;
    bool done = false;
};

/// UTF-8 with every invalid sequence as U+FFFD.
std::string repaired(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the sequence length, and 0 marks a byte that cannot start one. For
        // C3 A9, n is 2, cp starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = n > 0 && i + n <= in.size();
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        if (ok && ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) ||
                   cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok) {
            out.append(in, i, n);
            i += n;
        } else {
            // Only one byte is skipped, so that a valid character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Polls every 5 ms and reaps the child once it has exited. The check comes before the deadline
// test, so even a zero limit looks once. A waitpid error other than EINTR also ends the wait.
bool exitedWithin(pid_t pid, Clock::duration limit, int& status) {
    const auto until = Clock::now() + limit;
    while (true) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            return true;
        }
        if (Clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The predicate is tested under the lock before waiting, so a reader that finished earlier is not
// missed.
bool readerDone(Reading& reading, Clock::duration limit) {
    std::unique_lock hold(reading.lock);
    return reading.changed.wait_for(hold, limit, [&] { return reading.done; });
}

std::vector<std::string> environmentList() {
    std::vector<std::string> out;
    for (const auto& [key, value] : environment()) {
        out.push_back(key + "=" + value);
    }
    return out;
}

} // namespace

std::optional<std::string> path() {
    static constexpr const char* git = "/usr/bin/git";
    struct stat info {};
    if (::stat(git, &info) != 0 || !S_ISREG(info.st_mode) || ::access(git, X_OK) != 0) {
        return std::nullopt;
    }
    return std::string(git);
}

// Of the caller's own environment only HOME is passed on, and it is left out when unset.
std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> out{
        {"PATH", "/usr/bin:/bin"}, {"GIT_TERMINAL_PROMPT", "0"}, {"GIT_CONFIG_NOSYSTEM", "1"}, {"LANG", "C"}};
    if (const char* home = std::getenv("HOME")) {
        out["HOME"] = home;
    }
    return out;
}

std::optional<Result> runWith(const std::string& executable, const std::vector<std::string>& arguments,
                              double limit, double readerWait) {
    int fds[2];
    // Close-on-exec keeps both ends out of other programs this process starts; a stray copy of the
    // write end would hold back the end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    // A group of its own, so that the end of a run reaches whatever git started.
    const int nothingIn = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int nothingOut = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = -1;
    if (nothingIn >= 0 && nothingOut >= 0) {
        try {
            pid = platform::startProgram(
                executable, arguments,
                {.streams = {.input = nothingIn, .output = fds[1], .error = nothingOut},
                 .group = platform::ProgramGroup::own,
                 .environment = environmentList()});
        } catch (const Error&) {
            pid = -1;
        }
    }
    // The parent's copy of the write end must go, or the reader would never see end of file.
    for (const int fd : {nothingIn, nothingOut, fds[1]})
        if (fd >= 0)
            ::close(fd);
    if (pid < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }

    auto reading = std::make_shared<Reading>();
    // Reads while the child runs, because a pipe holds a limited amount and a child blocked on a
    // full one would never exit. The thread owns the read end.
    std::thread([reading, fd = fds[0]] {
        std::string bytes;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        std::lock_guard hold(reading->lock);
        reading->bytes = std::move(bytes);
        reading->done = true;
        reading->changed.notify_all();
    }).detach();

    int status = 0;
    const auto toDuration = [](double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    // The child leads its own group, so its pid negated addresses the whole group.
    if (!exitedWithin(pid, toDuration(limit), status)) {
        ::kill(-pid, SIGTERM);
        if (!exitedWithin(pid, kGrace, status)) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        // If the pipe is still open now, another process holds its write end; the group is killed
        // so that the reader can end.
        if (!readerDone(*reading, kGrace)) {
            ::kill(-pid, SIGKILL);
        }
        return std::nullopt;
    }
    if (!readerDone(*reading, toDuration(readerWait))) {
        // Something git left behind still holds its output; an unfinished read is no answer.
        ::kill(-pid, SIGKILL);
        return std::nullopt;
    }
    std::string bytes;
    {
        std::lock_guard hold(reading->lock);
        bytes = std::move(reading->bytes);
    }
    // A signal death is reported the way shells do: SIGKILL (9) gives 137.
    const std::int32_t code = WIFEXITED(status)     ? WEXITSTATUS(status)
                              : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                    : -1;
    return Result{code, repaired(bytes)};
}

std::optional<Result> run(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
    const auto git = path();
    if (!git) {
        return std::nullopt;
    }
    // Options for git itself must stand before the subcommand, so the caller's arguments are
    // appended after them.
    std::vector<std::string> args{"-C", directory.string(),    "-c", "core.hooksPath=/dev/null",
                                  "-c", "core.fsmonitor=false"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return runWith(*git, args, timeout, 5);
}

} // namespace tandro::device::CleanupGit
