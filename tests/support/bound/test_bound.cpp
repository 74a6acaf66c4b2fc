// Ends a test that outlives its bound (TANDRO_TEST_BOUND, in seconds, set by the build for each test) by
// name, with the stack of the thread it runs on, before ctest's own timeout kills it without a word.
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

// Names a frame with its function, file and line (addr2line from binutils), as the stack has it.
void nameFrame(void* frame, bool returnAddress) {
    Dl_info info{};
    if (!dladdr(frame, &info) || !info.dli_fname)
        return;
    // The program itself may be named by an empty name.
    char* path = const_cast<char*>(info.dli_fname[0] ? info.dli_fname : programPath);
    // A return address names the instruction after the call.
    const auto at = reinterpret_cast<std::uintptr_t>(frame) -
                    reinterpret_cast<std::uintptr_t>(info.dli_fbase) - (returnAddress ? 1 : 0);
    char offset[24];
    std::snprintf(offset, sizeof offset, "0x%lx", static_cast<unsigned long>(at));
    char* argv[] = {const_cast<char*>("addr2line"),
                    const_cast<char*>("-f"),
                    const_cast<char*>("-C"),
                    const_cast<char*>("-i"),
                    const_cast<char*>("-p"),
                    const_cast<char*>("-e"),
                    path,
                    offset,
                    nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp("addr2line", argv);
        ::_exit(127);
    }
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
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
    // Frame 0 and 1 are this handler and the signal's return; frame 2 was interrupted, not calling.
    for (int i = 2; i < count; ++i)
        nameFrame(frames[i], i > 2);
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
    const char* bound = std::getenv("TANDRO_TEST_BOUND");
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
