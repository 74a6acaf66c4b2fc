// Ends a test that outlives its bound (TANDRO_TEST_BOUND, or TANDRO_TEST_OWN_BOUND, in seconds, set by the
// build for each test) by name, with the stack of the thread it runs on, before ctest's own timeout kills it
// without a word.
// A per-thread timer rather than a watching thread: some tests fork, and count the threads they have.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFrames = 64;
char testName[512];
char programPath[4096];
double boundSeconds = 0;
timer_t timer;
bool armed = false;

void say(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0) {
            text += n;
            left -= static_cast<std::size_t>(n);
        }
    }
}

// What addr2line (binutils) said of one object's frames: for each address a line "0x…: function at
// file:line", with its inlined callers on the lines after it.
struct Named {
    const char* object = nullptr;
    char text[32768];
    std::size_t size = 0;
};
Named named[8];
int namedCount = 0;

std::timespec now() {
    std::timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

bool past(const std::timespec& deadline) {
    const std::timespec t = now();
    return t.tv_sec > deadline.tv_sec || (t.tv_sec == deadline.tv_sec && t.tv_nsec >= deadline.tv_nsec);
}

std::uintptr_t offsetIn(const Dl_info& info, void* frame, bool returnAddress) {
    // A return address names the instruction after the call.
    return reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) -
           (returnAddress ? 1 : 0);
}

// Runs addr2line once for the frames of one object, its output kept in `into`, until the deadline.
void nameObject(const char* object, void* const* frames, int count, Named& into,
                const std::timespec& deadline) {
    char offsets[kFrames][24];
    char* argv[kFrames + 9];
    int n = 0;
    for (const char* option : {"addr2line", "-a", "-f", "-C", "-i", "-p", "-e"})
        argv[n++] = const_cast<char*>(option);
    // The program itself may be named by an empty name.
    argv[n++] = const_cast<char*>(object[0] ? object : programPath);
    const int first = n;
    for (int i = 2; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) && info.dli_fname && std::strcmp(info.dli_fname, object) == 0) {
            std::snprintf(offsets[i], sizeof offsets[i], "0x%lx",
                          static_cast<unsigned long>(offsetIn(info, frames[i], i > 2)));
            argv[n++] = offsets[i];
        }
    }
    argv[n] = nullptr;
    into.object = object;
    if (n == first)
        return;
    int out[2];
    if (::pipe(out) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp("addr2line", argv);
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return;
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    for (bool open = true; open && !past(deadline);) {
        const ssize_t got = ::read(out[0], into.text + into.size, sizeof into.text - 1 - into.size);
        if (got > 0)
            into.size += static_cast<std::size_t>(got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR) || into.size == sizeof into.text - 1)
            open = false;
        else {
            const std::timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    into.text[into.size] = '\0';
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Prints what addr2line said of one frame (nothing when it said nothing in time).
void sayFrame(const Named& of, std::uintptr_t offset) {
    for (const char* line = of.text; line && *line;) {
        const char* end = std::strchr(line, '\n');
        if (line[0] == '0' && line[1] == 'x' && std::strtoul(line, nullptr, 16) == offset) {
            // This address's line, then the lines of its inlined callers up to the next address.
            const char* from = std::strchr(line, ' ');
            const char* stop = end;
            while (stop && stop[1] && !(stop[1] == '0' && stop[2] == 'x'))
                stop = std::strchr(stop + 1, '\n');
            const char* last = stop ? stop + 1 : line + std::strlen(line);
            if (from && from < last)
                (void)!::write(STDERR_FILENO, from + 1, static_cast<std::size_t>(last - from - 1));
            return;
        }
        line = end ? end + 1 : nullptr;
    }
}

void onBound(int) {
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    char line[768];
    std::snprintf(line, sizeof line,
                  "\n[  TIMEOUT ] %s did not end within %g s; the thread it runs on was at:\n", testName,
                  boundSeconds);
    say(line);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    say("[  TIMEOUT ] the same frames by function and line:\n");
    // Frame 0 and 1 are this handler and the signal's return; frame 2 was interrupted, not calling. Reading
    // a large program's line tables takes a while: the whole naming has a deadline well inside ctest's own.
    std::timespec deadline = now();
    deadline.tv_sec += 20;
    for (int i = 2; i < count; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_fname)
            continue;
        const Named* of = nullptr;
        for (int j = 0; j < namedCount && !of; ++j)
            of = std::strcmp(named[j].object, info.dli_fname) == 0 ? &named[j] : nullptr;
        if (!of && namedCount < 8) {
            nameObject(info.dli_fname, frames, count, named[namedCount], deadline);
            of = &named[namedCount++];
        }
        if (of)
            sayFrame(*of, offsetIn(info, frames[i], i > 2));
    }
    say("[  TIMEOUT ] ");
    say(testName);
    say(" FAILED\n");
    ::_exit(1);
}

class Bound : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::snprintf(testName, sizeof testName, "%s.%s", info.test_suite_name(), info.name());
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGRTMIN + 3;
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
            return;
        armed = true;
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(boundSeconds);
        when.it_value.tv_nsec =
            static_cast<long>((boundSeconds - static_cast<double>(when.it_value.tv_sec)) * 1e9);
        ::timer_settime(timer, 0, &when, nullptr);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (armed)
            ::timer_delete(timer);
        armed = false;
    }
};

const bool installed = [] {
    // A test that takes longer than its kind has a bound of its own.
    const char* own = std::getenv("TANDRO_TEST_OWN_BOUND");
    const char* bound = own ? own : std::getenv("TANDRO_TEST_BOUND");
    boundSeconds = bound ? std::atof(bound) : 0;
    if (boundSeconds <= 0)
        return false;
    // addr2line reads the program by its path: its own /proc/self is another.
    const ssize_t length = ::readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    programPath[length > 0 ? length : 0] = '\0';
    // The first backtrace loads the unwinder; not inside the handler.
    void* frames[4];
    (void)::backtrace(frames, 4);
    struct sigaction action {};
    action.sa_handler = onBound;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGRTMIN + 3, &action, nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new Bound);
    return true;
}();

} // namespace
