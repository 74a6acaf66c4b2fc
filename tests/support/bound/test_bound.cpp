// Ends a test that outlives its bound by name, with the stack of the thread it runs on, before ctest's own
// timeout kills it without a word. The bound is TANDRO_TEST_BOUND (or TANDRO_TEST_OWN_BOUND) seconds, set by
// the build for each test; a test that starts the program has TANDRO_TEST_JOURNEY_BOUND (test_bound.hpp).
// A per-thread timer rather than a watching thread: some tests fork, and count the threads they have.
// The handler interrupts a thread that may hold any lock (malloc's, the loader's), so it takes none: it
// writes the frames raw, as object and offset, and scripts/timed-out names them once the process has gone.
// It writes to a copy of the standard error made at the start, which gtest does not redirect while a death
// test runs. The test leads a process group of its own, ended with it: a death test's child, or anything
// else it started, would otherwise keep ctest's output open. And the test runs as the child of a keeper, the
// process ctest started, which outlives it: whatever the test started, and they in turn, ends when the test
// ends, however it ends (the kernel's SIGKILL under a lack of memory too), before the keeper ends as the
// test did.
#include "tests/support/bound/test_bound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrames = 64;
// A death test's child is stopped a little before its test would be, so that it says where it was before
// the test's process ends it.
double childBound(double seconds) {
    return seconds - std::min(0.5, seconds / 5);
}

char testName[512];
char boundText[32];
double boundSeconds = 0;   // the test's kind's
double journeySeconds = 0; // once it starts the program
double currentSeconds = 0; // the running test's
int reportFd = STDERR_FILENO;
timer_t timer;
bool armed = false;
std::timespec started{};
pid_t testThread = 0;
bool forkedOnTestThread = false;
// The group this process made and leads, and the one it came from; none in a death test's child.
pid_t ownGroup = 0;
pid_t formerGroup = 0;
// In a death test's child: the test's own process.
pid_t testProcess = 0;
volatile sig_atomic_t ending = 0;
// The other groups the test started, ended with it (0 where none is kept).
constexpr int kGroups = 64;
volatile sig_atomic_t groups[kGroups];
char maps[4 << 20];

int boundSignal() {
    return SIGRTMIN + 3;
}

pid_t threadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

std::timespec now() {
    std::timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

void write(const char* text, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(reportFd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void say(const char* text) {
    write(text, std::strlen(text));
}

void sayNumber(unsigned long value, unsigned base) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0);
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    write(out, static_cast<std::size_t>(n));
}

unsigned long hexAt(const char*& p, const char* end) {
    unsigned long value = 0;
    for (; p < end; ++p) {
        const char c = *p;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
}

const char* skipField(const char* p, const char* end) {
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    return p;
}

std::size_t readMaps() {
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    std::size_t size = 0;
    if (fd < 0)
        return 0;
    for (ssize_t n = 1; n > 0 && size < sizeof maps;) {
        n = ::read(fd, maps + size, sizeof maps - size);
        if (n < 0 && errno == EINTR)
            n = 1;
        else if (n > 0)
            size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return size;
}

// One frame as "#index object+0xfileoffset" (the mapping of /proc/self/maps that holds it), or its bare
// address where no file holds it.
void sayFrame(int index, std::uintptr_t address, std::size_t mapsSize) {
    say("[  TIMEOUT ]   #");
    sayNumber(static_cast<unsigned long>(index), 10);
    say(" ");
    for (const char* line = maps; line < maps + mapsSize;) {
        const char* end = line;
        while (end < maps + mapsSize && *end != '\n')
            ++end;
        const char* p = line;
        const unsigned long start = hexAt(p, end);
        ++p;
        const unsigned long stop = hexAt(p, end);
        p = skipField(p, end); // the range
        p = skipField(p, end); // the permissions
        const unsigned long offset = hexAt(p, end);
        p = skipField(skipField(skipField(p, end), end), end); // the offset, the device, the inode
        if (address >= start && address < stop && p < end && *p == '/') {
            write(p, static_cast<std::size_t>(end - p));
            say("+0x");
            sayNumber(address - start + offset, 16);
            say("\n");
            return;
        }
        line = end + 1;
    }
    say("0x");
    sayNumber(address, 16);
    say("\n");
}

// Ends what the test started with it (the group it leads), this process aside, which stays to exit.
void endGroup() {
    for (const auto& group : groups)
        if (group > 0)
            ::kill(-group, SIGKILL);
    if (ownGroup == 0)
        return;
    // Where the group it came from has gone, this process goes with its own.
    (void)::setpgid(0, formerGroup);
    ::kill(-ownGroup, SIGKILL);
}

void onBound(int, siginfo_t* info, void*) {
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    if (ending)
        return;
    ending = 1;
    say("\n[  TIMEOUT ] ");
    say(testName);
    say(" did not end within ");
    say(boundText);
    if (testProcess)
        say(" s; its death test's child was at:\n");
    else if (info && info->si_code == SI_USER && info->si_pid != ::getpid())
        say(" s; its death test's child was stopped, and the thread that heard it was at:\n");
    else
        say(" s; the thread it runs on was at:\n");
    // Frame 0 and 1 are this handler and the signal's return; frame 2 was interrupted, not calling.
    const std::size_t mapsSize = readMaps();
    for (int i = 2; i < count; ++i)
        sayFrame(i - 2, reinterpret_cast<std::uintptr_t>(frames[i]), mapsSize);
    if (testProcess) {
        // The test's process names the test and ends its group, this child with it.
        ::kill(testProcess, boundSignal());
        const std::timespec pause{5, 0};
        ::nanosleep(&pause, nullptr);
        ::_exit(1);
    }
    say("[  TIMEOUT ] ");
    say(testName);
    say(" FAILED (scripts/timed-out names the frames)\n");
    endGroup();
    ::_exit(1);
}

// The process that ran this one is gone (ctest ended): so is what it started.
void onRunnerGone(int) {
    endGroup();
    ::_exit(1);
}

void setBound(double seconds) {
    currentSeconds = seconds;
    std::snprintf(boundText, sizeof boundText, "%g", seconds);
}

// Arms the thread's timer (making it where there is none) for `seconds` after `from`.
void arm(const std::timespec& from, double seconds) {
    if (!armed) {
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = boundSignal();
        event._sigev_un._tid = testThread;
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
            return;
        armed = true;
    }
    itimerspec when{};
    const auto whole = static_cast<time_t>(seconds);
    when.it_value.tv_sec = from.tv_sec + whole;
    when.it_value.tv_nsec = from.tv_nsec + static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    if (when.it_value.tv_nsec >= 1'000'000'000) {
        when.it_value.tv_sec += 1;
        when.it_value.tv_nsec -= 1'000'000'000;
    }
    ::timer_settime(timer, TIMER_ABSTIME, &when, nullptr);
}

// A child forked on the test's thread (a death test's, or one the test makes) has a bound of its own, a
// little before the test's (it says where it was, then has the test's process name the test), and ends with
// the test's process. Its parent's timer is not its own.
void prepareFork() {
    forkedOnTestThread = armed && threadId() == testThread;
}

void inForkedChild() {
    ownGroup = 0;
    armed = false;
    // Only the test's own child is bound: what that child forks in turn (the second fork of a spawn that
    // leaves its program to run on) is no death test, and must outlive the child that forked it.
    if (!forkedOnTestThread || testProcess)
        return;
    testProcess = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != testProcess)
        ::_exit(1);
    testThread = threadId();
    arm(started, childBound(currentSeconds));
}

class Bound : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::snprintf(testName, sizeof testName, "%s.%s", info.test_suite_name(), info.name());
        setBound(boundSeconds);
        started = now();
        testThread = threadId();
        arm(started, boundSeconds);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (armed)
            ::timer_delete(timer);
        armed = false;
    }
};

// The arguments of this process, from /proc (no argv reaches a static initialiser).
std::string commandLine() {
    std::string line;
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            line.append(buffer, n);
        std::fclose(f);
    }
    return line;
}

// The keeper's children: its test, and, once the test has ended, whatever the test left running, handed to
// the keeper by the kernel as their parents end.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
        FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char stat[1024];
        const std::size_t n = std::fread(stat, 1, sizeof stat - 1, f);
        std::fclose(f);
        stat[n] = 0;
        // After the name, which may hold spaces and parentheses: the state, then the parent.
        const char* after = std::strrchr(stat, ')');
        char state = 0;
        int ppid = 0;
        if (after && std::sscanf(after + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            out.push_back(pid);
    }
    ::closedir(proc);
    return out;
}

// Runs this test program again as its child, with the same arguments, and outlives it as the subreaper of
// all it starts: once it has ended, everything still running below it is killed and reaped, and this
// process ends as the test did. Returns (to run the test in place) only where the child cannot start.
void keepTheTest(const std::string& args) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < args.size();) {
        const auto end = args.find('\0', at);
        words.push_back(args.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? args.size() : end + 1;
    }
    if (words.empty() || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return;
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::setenv("TANDRO_TEST_KEPT", "1", 1);
    // Started as ctest starts a test, every signal at its default: the C library's spawn would leave its
    // own two (32 and 33) ignored in the test, and in all the test starts.
    const pid_t test = ::fork();
    if (test == 0) {
        for (const int own : {32, 33}) {
            struct {
                void (*handler)(int);
                unsigned long flags;
                void (*restorer)();
                std::uint64_t mask;
            } initial{SIG_DFL, 0, nullptr, 0};
            ::syscall(SYS_rt_sigaction, own, &initial, nullptr, sizeof initial.mask);
        }
        ::execve("/proc/self/exe", argv.data(), environ);
        ::_exit(127);
    }
    if (test < 0) {
        ::unsetenv("TANDRO_TEST_KEPT");
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        return;
    }
    // A Ctrl+C or ctest's end of the run reaches the test through its parent-death signal, once this ends.
    // Meanwhile what the test's children leave running when they end comes here, and is reaped as it ends,
    // as the system's first process would.
    int status = 0;
    for (;;) {
        int ended = 0;
        const pid_t reaped = ::waitpid(-1, &ended, 0);
        if (reaped == test) {
            status = ended;
            break;
        }
        if (reaped < 0 && errno != EINTR) {
            status = 1 << 8;
            break;
        }
    }
    ::kill(-test, SIGKILL);
    for (;;) {
        for (const pid_t left : childrenOf(::getpid())) {
            ::kill(-left, SIGKILL);
            ::kill(left, SIGKILL);
        }
        const pid_t reaped = ::waitpid(-1, nullptr, 0);
        if (reaped < 0 && errno == ECHILD)
            break;
    }
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
        ::kill(::getpid(), WTERMSIG(status));
        ::_exit(128 + WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

const bool installed = [] {
    // A test that takes longer than its kind has a bound of its own.
    const char* own = std::getenv("TANDRO_TEST_OWN_BOUND");
    const char* bound = own ? own : std::getenv("TANDRO_TEST_BOUND");
    boundSeconds = bound ? std::atof(bound) : 0;
    if (boundSeconds <= 0)
        return false;
    const char* journey = std::getenv("TANDRO_TEST_JOURNEY_BOUND");
    journeySeconds = journey ? std::atof(journey) : 0;
    // The first backtrace loads the unwinder; not inside the handler.
    void* frames[4];
    (void)::backtrace(frames, 4);
    struct sigaction action {};
    action.sa_sigaction = onBound;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(boundSignal(), &action, nullptr);

    // A death test's child that gtest started anew ("threadsafe") runs one test, named by its filter, and
    // hears no test's start.
    const std::string args = commandLine();
    if (!std::getenv("TANDRO_TEST_KEPT") &&
        args.find(std::string("--gtest_internal_run_death_test=")) == std::string::npos)
        keepTheTest(args);
    if (args.find(std::string("--gtest_internal_run_death_test=")) != std::string::npos) {
        const auto at = args.find("--gtest_filter=");
        const std::string name = at == std::string::npos ? "a death test" : args.substr(at + 15).c_str();
        std::snprintf(testName, sizeof testName, "%s", name.c_str());
        setBound(boundSeconds);
        testProcess = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        testThread = threadId();
        started = now();
        arm(started, childBound(boundSeconds));
        // Its standard error is gtest's capture: it writes to the test process's report instead.
        if (const char* fd = std::getenv("TANDRO_TEST_REPORT_FD")) {
            const std::string path = "/proc/" + std::to_string(testProcess) + "/fd/" + fd;
            const int test = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (test >= 0)
                reportFd = test;
        }
        return true;
    }

    if (const int report = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 100); report >= 0) {
        reportFd = report;
        ::setenv("TANDRO_TEST_REPORT_FD", std::to_string(report).c_str(), 1);
    }
    if (::getpgrp() != ::getpid()) {
        formerGroup = ::getpgrp();
        if (::setpgid(0, 0) == 0) {
            ownGroup = ::getpid();
            struct sigaction gone {};
            gone.sa_handler = onRunnerGone;
            sigemptyset(&gone.sa_mask);
            ::sigaction(SIGRTMIN + 4, &gone, nullptr);
            ::prctl(PR_SET_PDEATHSIG, SIGRTMIN + 4);
            if (::getppid() == 1)
                onRunnerGone(0);
        }
    }
    ::pthread_atfork(prepareFork, nullptr, inForkedChild);
    testing::UnitTest::GetInstance()->listeners().Append(new Bound);
    return true;
}();

} // namespace

namespace tandro::test {

void startsTheProgram() {
    if (!armed || testProcess || journeySeconds <= boundSeconds)
        return;
    setBound(journeySeconds);
    arm(started, journeySeconds);
}

void endsWithTheTest(int group) {
    for (auto& kept : groups)
        if (kept == 0) {
            kept = group;
            return;
        }
}

void letGo(int group) {
    for (auto& kept : groups)
        if (kept == group)
            kept = 0;
}

} // namespace tandro::test
