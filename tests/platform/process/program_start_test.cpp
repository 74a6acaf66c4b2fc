#include "platform/process/child_watch.hpp"
#include "platform/process/program_start.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace tandro::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

std::size_t threadCount() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

/// Whether the child is gone, reaped by whoever waits for it, within ten seconds: a zombie still has its
/// /proc folder.
bool reapedSoon(pid_t pid) {
    const auto proc = std::filesystem::path("/proc") / std::to_string(pid);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists(proc) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !std::filesystem::exists(proc);
}

pid_t sleeper(ProgramGroup group = ProgramGroup::ours) {
    return startProgram("sleep", {"1000"}, {.lookup = ProgramLookup::path, .group = group});
}

// Mended: each child nobody waits for kept a thread of its own waiting for it, for as long as it ran.
TEST(ProgramStart, AHundredChildrenThatNeverEndKeepNoThreadEach) {
    const std::size_t before = threadCount();
    std::vector<pid_t> children;
    for (int i = 0; i < 100; ++i) {
        children.push_back(sleeper());
        reapWhenEnded(children.back());
    }
    EXPECT_LE(threadCount(), before + 1) << "one watch of them all, at most";
    for (const pid_t pid : children)
        ::kill(pid, SIGKILL);
    for (const pid_t pid : children)
        EXPECT_TRUE(reapedSoon(pid)) << pid;
    EXPECT_LE(threadCount(), before + 1);
}

// Mended: every child stayed in this program's process group, so a Ctrl+C in the terminal that started the
// program ended the browser it had opened.
TEST(ProgramStart, EachChildStandsInTheGroupAndSessionAsked) {
    const struct {
        const char* name;
        ProgramGroup group;
        bool ownGroup;
        bool ownSession;
    } cases[] = {
        {"ours", ProgramGroup::ours, false, false},
        {"a group of its own", ProgramGroup::own, true, false},
        {"a session of its own", ProgramGroup::ownSession, true, true},
    };
    for (const auto& c : cases) {
        const pid_t pid = sleeper(c.group);
        EXPECT_EQ(::getpgid(pid) == pid, c.ownGroup) << c.name;
        EXPECT_EQ(::getpgid(pid) == ::getpgrp(), !c.ownGroup) << c.name;
        EXPECT_EQ(::getsid(pid) == pid, c.ownSession) << c.name;
        EXPECT_EQ(::getsid(pid) == ::getsid(0), !c.ownSession) << c.name;
        ::kill(pid, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid) << c.name;
    }
}

TEST(ProgramStart, AChildIsStartedWithTheEnvironmentGiven) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = startProgram("/bin/sh", {"-c", "printf '%s|%s' \"$ONLY\" \"${HOME-unset}\""},
                                   {.streams = {.output = fds[1]}, .environment = {{"ONLY=this"}}});
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(out, "this|unset");
}

// A watched child is told once: at its mark while it runs (and is still this program's to signal), or at
// its end with its status; either way it is reaped.
TEST(ChildWatch, TellsAtTheMarkOrAtTheEndAndReaps) {
    const struct {
        const char* name;
        const char* script;
        Clock::duration mark;
        std::optional<int> exit;
    } cases[] = {
        {"ends before its mark", "exit 3", std::chrono::hours(1), 3},
        {"runs past its mark", "exec sleep 1000", std::chrono::milliseconds(50), std::nullopt},
    };
    for (const auto& c : cases) {
        ChildWatch watch;
        std::promise<std::optional<int>> told;
        const pid_t pid = startProgram("/bin/sh", {"-c", c.script}, ProgramLookup::exact);
        watch.watch(pid, c.mark, [&told, pid](std::optional<int> status) {
            if (!status)
                ::kill(pid, SIGKILL);
            told.set_value(status);
        });
        auto answer = told.get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.name;
        const auto status = answer.get();
        EXPECT_EQ(status.has_value(), c.exit.has_value()) << c.name;
        if (status && c.exit) {
            EXPECT_TRUE(WIFEXITED(*status)) << c.name;
            EXPECT_EQ(WEXITSTATUS(*status), *c.exit) << c.name;
        }
        EXPECT_TRUE(reapedSoon(pid)) << c.name;
    }
}

// Mended: the watch held a pidfd for each child still running, so 1,030 live children left the program no
// descriptor (its soft limit 1,024), and each wake asked every watched child whether it had ended. Past a few
// hundred pidfds the rest are watched by SIGCHLD, and only those that ended are reaped: a child the watch was
// not handed is left to whoever waits for it.
TEST(ChildWatch, ElevenHundredLiveChildrenKeepTheDescriptorsBoundedAndEachIsReapedAsItEnds) {
    const std::size_t before = openDescriptors();
    // Someone else's child, ended while the watch looks at its own: it stays theirs to reap.
    const pid_t theirs = startProgram("/bin/sh", {"-c", "exit 7"}, ProgramLookup::exact);
    ChildWatch watch;
    std::vector<pid_t> children;
    std::vector<std::promise<std::optional<int>>> told(1100);
    for (std::size_t i = 0; i < told.size(); ++i) {
        children.push_back(sleeper());
        watch.watch(children.back(), std::chrono::hours(1),
                    [&told, i](std::optional<int> status) { told[i].set_value(status); });
    }
    EXPECT_LE(openDescriptors(), before + 300) << "a few hundred pidfds, the rest by one look";
    // The first and the last handed over end first; the others run on.
    for (const std::size_t i : {std::size_t{0}, told.size() - 1})
        ::kill(children[i], SIGTERM);
    for (const std::size_t i : {std::size_t{0}, told.size() - 1}) {
        auto answer = told[i].get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready) << i;
        const auto status = answer.get();
        ASSERT_TRUE(status.has_value()) << i;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << i;
        EXPECT_TRUE(reapedSoon(children[i])) << i;
    }
    for (std::size_t i = 1; i + 1 < children.size(); ++i)
        EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(children[i])))
            << "still running: " << i;
    for (std::size_t i = 1; i + 1 < children.size(); ++i)
        ::kill(children[i], SIGKILL);
    for (std::size_t i = 1; i + 1 < children.size(); ++i)
        EXPECT_TRUE(reapedSoon(children[i])) << i;
    EXPECT_LE(openDescriptors(), before + 3);
    int status = 0;
    ASSERT_EQ(::waitpid(theirs, &status, 0), theirs) << "the watch reaped a child it was not handed";
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

} // namespace
} // namespace tandro::platform
