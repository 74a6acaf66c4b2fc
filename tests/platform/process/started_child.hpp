#pragma once

// How a program this one started was started, as the child report found itself: the test first gives this
// program what a child must not inherit (a blocked signal, an ignored one, a descriptor left open).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tandro::platform::test {

/// While it lives, the calling thread blocks SIGUSR1, this program ignores SIGUSR2 and holds a descriptor
/// that is not closed on exec.
class Inheritable {
public:
    Inheritable() {
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &usr1, &mask_);
        ignored_ = ::signal(SIGUSR2, SIG_IGN);
        fd_ = ::open("/dev/null", O_RDONLY);
    }
    ~Inheritable() {
        ::close(fd_);
        ::signal(SIGUSR2, ignored_);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    Inheritable(const Inheritable&) = delete;
    Inheritable& operator=(const Inheritable&) = delete;
    int fd() const { return fd_; }

private:
    sigset_t mask_{};
    sighandler_t ignored_ = SIG_DFL;
    int fd_ = -1;
};

/// The child report under a name of its own in `dir` (a link to it), so that its report is its own.
inline std::filesystem::path childReport(const std::filesystem::path& dir, const std::string& name) {
    const auto path = dir / name;
    std::filesystem::create_symlink(TANDRO_CHILD_REPORT, path);
    return path;
}

/// What the child started as `program` reported, once it has (within ten seconds); empty if it never did.
inline std::string reportOf(const std::filesystem::path& program) {
    const auto report = std::filesystem::path(program.string() + ".report");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The report of a child started afresh: no signal blocked; none ignored but the C library's own two (32
/// and 33), which a spawn cannot reset; only the standard descriptors.
inline bool startedAfresh(const std::string& report) {
    return report == "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\nfds: 0 1 2\n" ||
           report == "SigBlk:\t0000000000000000\nSigIgn:\t0000000180000000\nfds: 0 1 2\n";
}

} // namespace tandro::platform::test
