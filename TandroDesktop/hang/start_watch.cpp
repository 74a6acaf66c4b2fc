/*
 * Reports, from a second thread, a start that shows no window within its limit. The constructor
 * notes the calling thread's id and launches watch(), which sleeps on changed_ until shown() or
 * the destructor sets a flag under mutex_. If the limit passes first, say_ gets a line with the
 * elapsed time, the current step and what waitingIn() reads about the main thread from /proc.
 * step() only stores an atomic pointer, so marking a step takes no lock.
 */
#include "TandroDesktop/hang/start_watch.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tandro {

namespace {

std::string readLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // A file that can't be read leaves the line empty; waitingIn() then answers "unknown" or
    // leaves out the kernel's function.
    std::getline(in, line);
    return line;
}

// What the descriptor is: a file's path, "socket:[inode]", "pipe:[inode]".
std::string fileOf(long fd) {
    std::array<char, 256> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink() writes no terminating zero, so the text is cut by the returned length. When it
    // fails, the bare number is the answer.
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return std::to_string(fd) + (n > 0 ? " " + std::string(target.data(), static_cast<size_t>(n)) : "");
}

// The names of the calls a start may wait in, and whether their first argument is a descriptor.
struct Call {
    long number;
    const char* name;
    bool onDescriptor;
};
constexpr Call calls[] = {
    {SYS_read, "read", true},
    {SYS_recvfrom, "recvfrom", true},
    {SYS_recvmsg, "recvmsg", true},
    {SYS_connect, "connect", true},
    {SYS_flock, "flock", true},
    {SYS_fcntl, "fcntl", true},
    {SYS_write, "write", true},
    {SYS_sendmsg, "sendmsg", true},
    {SYS_futex, "futex", false},
    {SYS_wait4, "wait4", false},
    {SYS_nanosleep, "nanosleep", false},
    {SYS_clock_nanosleep, "clock_nanosleep", false},
    {SYS_select, "select", false},
    {SYS_pselect6, "pselect6", false},
    {SYS_epoll_wait, "epoll_wait", true},
    {SYS_epoll_pwait, "epoll_pwait", true},
};

} // namespace

std::string StartWatch::waitingIn(pid_t tid) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::istringstream syscall(readLine(task + "/syscall"));
    std::string first;
    syscall >> first;
    if (first.empty())
        return "unknown";
    if (first == "running")
        return "runs";
    long number = 0;
    try {
        number = std::stol(first);
    } catch (const std::exception&) {
        return first;
    }
    std::vector<unsigned long> args;
    std::string word;
    // After a call's six arguments the line goes on with the stack and instruction pointers, so
    // reading stops at six. Base 16 accepts the 0x prefix.
    while (args.size() < 6 && syscall >> word)
        args.push_back(std::stoul(word, nullptr, 16));
    const std::string kernel = readLine(task + "/wchan");
    const std::string where = kernel.empty() || kernel == "0" ? "" : " in the kernel's " + kernel;
    if (number < 0)
        return "no system call (it runs or is stopped)";
    if ((number == SYS_poll || number == SYS_ppoll) && args.size() >= 2) {
        // The descriptors it polls, read from its own memory (a bad address reads nothing).
        const std::size_t count = std::min<unsigned long>(args[1], 16);
        std::vector<pollfd> fds(count);
        const iovec local{fds.data(), count * sizeof(pollfd)};
        const iovec remote{reinterpret_cast<void*>(args[0]), count * sizeof(pollfd)};
        const ssize_t read = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        std::string out = number == SYS_poll ? "poll" : "ppoll";
        out += where + " on";
        // Three descriptors take 24 bytes at 8 each; a shorter copy or -1 names none of them, as
        // the rest of the buffer would be zeros.
        if (read != static_cast<ssize_t>(count * sizeof(pollfd)))
            return out + " descriptors it could not read";
        for (const pollfd& p : fds)
            out += " [" + fileOf(p.fd) + "]";
        return out;
    }
    // A read from a pipe on descriptor 5 comes out as "read in the kernel's pipe_read on [5
    // pipe:[1234]]"; a futex gives only its name and place, as its first argument is an address.
    for (const Call& call : calls)
        if (call.number == number)
            return std::string(call.name) + where +
                   (call.onDescriptor && !args.empty() ? " on [" + fileOf(static_cast<long>(args[0])) + "]"
                                                       : "");
    return "system call " + std::to_string(number) + where;
}

StartWatch::StartWatch(std::function<void(const std::string&)> say, std::chrono::milliseconds limit)
    : say_(std::move(say)), mainThread_(static_cast<pid_t>(::syscall(SYS_gettid))) {
    try {
        // Started in the body, once the members that watch() uses are initialised.
        thread_ = std::thread([this, limit] { watch(limit); });
    } catch (const std::system_error&) {
        // No thread: the start goes on unwatched.
    }
}

StartWatch::~StartWatch() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    // The thread uses this object's members, so it must end first; a line still being said is
    // waited for.
    if (thread_.joinable())
        thread_.join();
}

void StartWatch::shown() {
    {
        const std::lock_guard lock(mutex_);
        shown_ = true;
    }
    changed_.notify_all();
}

void StartWatch::watch(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const auto over = [this] { return shown_ || ending_; };
    // Counted from started_, so a slow start of this thread doesn't lengthen the limit. The result
    // is false only when the time ran out with neither flag set.
    if (changed_.wait_until(lock, started_ + limit, over))
        return;
    const auto seconds = [this] {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.1f",
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
        return std::string(text.data());
    };
    // Said with the lock let go: the main thread that shows its window meanwhile never waits on the log.
    const auto tell = [&](const std::string& line) {
        lock.unlock();
        say_(line);
        // A flag set while the line was being said is not missed: the next wait tests both before
        // it sleeps.
        lock.lock();
    };
    // With a limit of 10 s the first line comes at about 10 s and the repeats about every 10 s
    // after it. The next time moves on by the limit, so the time spent saying a line doesn't add
    // up.
    tell("The start has shown no window after " + seconds() + " s: it is at " + step_.load() +
         ", its main thread waiting in " + waitingIn(mainThread_));
    // Once more for each bound that passes, and when the window comes at last.
    for (auto next = std::chrono::steady_clock::now() + limit; !changed_.wait_until(lock, next, over);
         next += limit)
        tell("The start still shows no window after " + seconds() + " s: it is at " + step_.load() +
             ", its main thread waiting in " + waitingIn(mainThread_));
    // Reached only after at least one line was said; a watch that ends without a window adds
    // nothing.
    if (shown_)
        tell("The start showed its first window after " + seconds() + " s");
}

} // namespace tandro
