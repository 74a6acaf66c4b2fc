/*
 * Pins down how running a command-line tool ends: with its output, or with a DeviceDataError whose
 * message can be shown to a person. Most cases queue an outcome on a fake runner and call
 * Command::run directly, and one uses real child processes. The later cases run inside a test
 * world to show that run refuses the main thread while Command::output does the same work from
 * there through OffMain.
 */
#include "device/bridges/command.hpp"

#include "base/async/test_world.hpp"
#include "core/off_main.hpp"
#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::CommandOutcome;
using platform::FakeCommandRunner;

// Turns the thrown sentence into a return value so it can be compared. Other exception types, such
// as a launch error, pass straight through and fail the test.
std::string failure(FakeCommandRunner& runner) {
    try {
        (void)Command::run(runner, "/usr/bin/tool", {"a"}, 5);
    } catch (const DeviceDataError& error) {
        return error.message;
    }
    return "no error";
}

TEST(Command, OutcomesBecomeOutputOrASentence) {
    FakeCommandRunner runner;
    runner.answer(CommandOutcome::exited(0, "out\n", "warnings are not part of it"));
    EXPECT_EQ(Command::run(runner, "/usr/bin/tool", {"a", "b c"}, 7), "out\n");
    EXPECT_EQ(runner.calls().front(), (FakeCommandRunner::Call{"/usr/bin/tool", {"a", "b c"}, 7}));

    // Neither byte can occur in valid UTF-8. With exit code 0 this yields empty text, not an
    // error.
    runner.answer(CommandOutcome::exited(0, "\xFF\xFE"));
    EXPECT_EQ(Command::run(runner, "/usr/bin/tool", {}, 5), "") << "output that is not UTF-8";

    // On a non-zero exit the trimmed error stream becomes the message, and standard output is
    // ignored.
    runner.answer(CommandOutcome::exited(2, "output is never the error", "  word\n"));
    EXPECT_EQ(failure(runner), "word");
    runner.answer(CommandOutcome::exited(3));
    EXPECT_EQ(failure(runner), "The Mac command failed (3).");
    // An error stream that cannot be decoded counts as empty, so the message falls back to the
    // sentence with the exit code, as for exit code 3 above.
    runner.answer(CommandOutcome::exited(1, "", "\xFF"));
    EXPECT_EQ(failure(runner), "The Mac command failed (1).");
    runner.answer(CommandOutcome::timedOut());
    EXPECT_EQ(failure(runner), "That took too long on the Mac.");

    runner.failToLaunch();
    EXPECT_THROW((void)Command::run(runner, "/usr/bin/tool", {}, 5), platform::LaunchError)
        << "the launch error passes unchanged";
}

TEST(Command, RealChildrenEndToEnd) {
    auto runner = platform::makeProcessRunner();
    EXPECT_EQ(Command::run(*runner, "/bin/sh", {"-c", "echo done"}, 10), "done\n");
    try {
        (void)Command::run(*runner, "/bin/sh", {"-c", "printf '  word\\n' >&2; exit 2"}, 10);
        // Reached when nothing was thrown; FAIL() also returns from the test.
        FAIL();
    } catch (const DeviceDataError& error) {
        EXPECT_EQ(error.message, "word");
    }
}

// Runs the tool from a task on the main queue: what it printed, or why it was refused.
rt::Task<std::string> runOnMain(std::shared_ptr<FakeCommandRunner> runner) {
    // The runner is taken by value as a shared pointer, so the task keeps it alive for as long as
    // it runs.
    try {
        (void)Command::run(*runner, "/usr/bin/tool", {}, 5);
    } catch (const DeviceDataError& error) {
        co_return error.message;
    }
    co_return "ran";
}

TEST(Command, TheMainThreadIsRefusedButMayAwaitTheOffMainForm) {
    rt::test::World world;
    auto runner = std::make_shared<FakeCommandRunner>();
    runner->answer("counted\n");
    auto offMain = std::make_shared<OffMain>(1);
    // The refusal comes before the runner is touched, which the empty call list on the next line
    // proves.
    EXPECT_EQ(world.run(runOnMain(runner)), "That can't run on the main thread.");
    EXPECT_TRUE(runner->calls().empty()) << "nothing started";
    // The calling task is still on the main queue, but it awaits the result while the tool runs
    // through OffMain.
    EXPECT_EQ(world.run(Command::output(offMain, runner, "/usr/bin/tool", {"x"}, 5)), "counted\n");
    // Index 0 is this call, since the refused one left no record.
    EXPECT_EQ(runner->calls().at(0).arguments, std::vector<std::string>{"x"});
}

TEST(AutomationPermission, ThisDesktopHasNoAppleEventsSoThereIsNeverAnAnswer) {
    rt::test::World world;
    auto offMain = std::make_shared<OffMain>(1);
    // An empty result stands for "no answer", which is different from a denial; the awaited form
    // below gives the same.
    EXPECT_EQ(AutomationPermission::determine("com.apple.Notes"), std::nullopt);
    EXPECT_EQ(world.run(AutomationPermission::status(offMain, "com.apple.Notes", 2)), std::nullopt);
}

} // namespace
} // namespace tandro::device
