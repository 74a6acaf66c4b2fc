/*
 * Runs real programs through the process runner and checks the outcome: exit status, both output
 * streams, a launch error or a time-out. Most tests hand a script to /bin/sh through sh, with a
 * limit in seconds; the time-out tests also measure how long the call took.
 */
#include "platform/process/command_runner.hpp"

#include "tests/base/temp_dir.hpp"
#include "tests/platform/process/started_child.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace tandro::platform {
namespace {

using Clock = std::chrono::steady_clock;

CommandOutcome sh(const std::string& script, double timeout = 10) {
    return makeProcessRunner()->run("/bin/sh", {"-c", script}, timeout);
}

TEST(ProcessRunner, OutputStatusAndStandardError) {
    EXPECT_EQ(sh("true"), CommandOutcome::exited(0));
    EXPECT_EQ(sh("printf 'one\\ntwo\\n'"), CommandOutcome::exited(0, "one\ntwo\n")) << "the newline stays";
    EXPECT_EQ(sh("printf '  word\\n' >&2; exit 2"), CommandOutcome::exited(2, "", "  word\n"));
    EXPECT_EQ(sh("cat; echo end"), CommandOutcome::exited(0, "end\n"))
        << "standard input is at its end at once";
    EXPECT_EQ(makeProcessRunner()->run("/bin/echo", {"a b", "$HOME", "'c'"}, 10),
              CommandOutcome::exited(0, "a b $HOME 'c'\n"))
        << "each argument is one argument, no shell";
}

// The child starts afresh, whatever this program blocks, ignores or holds open, with only its three streams.
TEST(ProcessRunner, TheChildStartsAfresh) {
    TempDir dir;
    // Made before the run and alive throughout it, since its destructor restores the signals and
    // closes the descriptor.
    const test::Inheritable inheritable;
    const auto program = test::childReport(dir.path(), "runner");
    EXPECT_EQ(makeProcessRunner()->run(program.string(), {}, 10), CommandOutcome::exited(0));
    const std::string report = test::reportOf(program);
    EXPECT_TRUE(test::startedAfresh(report)) << report;
}

TEST(ProcessRunner, MegabytesOnBothPipesNeverBlockTheChild) {
    // Both amounts far exceed what a pipe holds, and standard output is written in full first: a
    // runner that read standard error to its end first would leave the child stuck.
    const auto outcome =
        sh("head -c 3000000 /dev/zero | tr '\\0' a; head -c 2000000 /dev/zero | tr '\\0' b >&2");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string(3000000, 'a'));
    EXPECT_EQ(outcome.err, std::string(2000000, 'b'));
}

TEST(ProcessRunner, AToolThatCannotStartIsALaunchError) {
    EXPECT_THROW(makeProcessRunner()->run("/no/such/tool", {}, 5), LaunchError);
    EXPECT_THROW(makeProcessRunner()->run("sh", {"-c", "true"}, 5), LaunchError) << "no PATH search";
}

TEST(ProcessRunner, PastTheLimitTheChildIsEndedKilledAndReaped) {
    const auto pidFile =
        std::filesystem::temp_directory_path() / ("tandro-runner-" + std::to_string(::getpid()));
    const auto start = Clock::now();
    // The shell writes its own pid, then ignores SIGTERM, so only SIGKILL can end the loop.
    const auto outcome =
        sh("echo $$ > '" + pidFile.string() + "'; trap '' TERM; while :; do sleep 0.05; done", 0.5);
    const auto took = Clock::now() - start;
    EXPECT_EQ(outcome.ending, CommandOutcome::Ending::timedOut);
    EXPECT_GE(took, std::chrono::milliseconds(450));
    // Well under the 2 s between the time-out and the kill, so the call must have returned while
    // the child still ran.
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << "the call does not wait for the child";

    std::ifstream in(pidFile);
    pid_t pid = 0;
    in >> pid;
    std::filesystem::remove(pidFile);
    ASSERT_GT(pid, 0);
    // A zombie keeps its /proc folder until it is reaped, so the folder's absence shows both the
    // kill and the reaping.
    const auto proc = std::filesystem::path("/proc") / std::to_string(pid);
    EXPECT_TRUE(std::filesystem::exists(proc)) << "it ignores SIGTERM";
    const auto until = Clock::now() + std::chrono::seconds(4);
    while (std::filesystem::exists(proc) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(std::filesystem::exists(proc)) << "killed after 2 s and reaped: no zombie left";
    // The limit and the delay before the kill add up to 0.5 + 2 = 2.5 s; the check allows 100 ms
    // less.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2400));
}

TEST(ProcessRunner, AChildThatClosesItsPipesButLingersEndsAtTheLimit) {
    const auto start = Clock::now();
    // The exec closes the shell's own output streams, so both pipes end at once while the shell
    // lives on: the end of output must not count as the end of the child.
    EXPECT_EQ(sh("exec >&- 2>&-; sleep 5", 0.4).ending, CommandOutcome::Ending::timedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "no wait past the limit for its exit";
}

TEST(ProcessRunner, ASleepPastTheLimitEndsAtTheLimit) {
    const auto start = Clock::now();
    EXPECT_EQ(sh("exec sleep 5", 0.3).ending, CommandOutcome::Ending::timedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace tandro::platform
