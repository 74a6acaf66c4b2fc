/*
 * Runs real child processes to check how git is started for a repository that can't be trusted to
 * behave: hooks, environment, output bytes and time limits. Each test gets its own temporary
 * directory and is skipped when no git is found. An empty result means the run could not be
 * finished and read in full, while a failing command still gives a result with its exit status.
 */
#include "device/computer/cleanup_git.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tandro::device {
namespace {

namespace fs = std::filesystem;

struct CleanupGitTest : ::testing::Test {
    // Process id and test name keep test processes that run side by side out of each other's
    // directory.
    fs::path repo =
        fs::temp_directory_path() / ("cleanup-git-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        if (!CleanupGit::path())
            GTEST_SKIP() << "git is not installed";
        fs::remove_all(repo);
        fs::create_directories(repo);
    }
    // Removing a path that doesn't exist is no error, so this also works after a skipped SetUp.
    void TearDown() override { fs::remove_all(repo); }
    int shell(const std::string& command) {
        return std::system(("cd '" + repo.string() + "' && " + command).c_str());
    }
};

TEST_F(CleanupGitTest, StatusAndOutputOfARepositoryWithItsHooksNeverRun) {
    // A commit needs an identity. Setting it in the repository keeps the test independent of the
    // machine's own git settings.
    ASSERT_EQ(shell("git init -q . && git config user.email a@b && git config user.name a"), 0);
    // A hook that would leave a file, and a monitor the repository asks for.
    std::ofstream(repo / ".git/hooks/pre-commit")
        << "#!/bin/sh\ntouch '" << (repo / "hooked").string() << "'\n";
    // Git ignores a hook that isn't executable, so without this the test would pass for the wrong
    // reason.
    fs::permissions(repo / ".git/hooks/pre-commit", fs::perms::owner_all);
    ASSERT_EQ(shell("git config core.fsmonitor true"), 0);
    std::ofstream(repo / "a.txt") << "a\n";

    auto status = CleanupGit::run({"status", "--porcelain"}, repo);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 0);
    EXPECT_EQ(status->output, "?? a.txt\n");
    // The -a option takes only tracked files, so a.txt stays out of this commit and has to be
    // added below.
    auto commit = CleanupGit::run({"commit", "-q", "-a", "-m", "x", "--allow-empty"}, repo);
    ASSERT_TRUE(CleanupGit::run({"add", "a.txt"}, repo));
    commit = CleanupGit::run({"commit", "-q", "-m", "x"}, repo);
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->status, 0);
    EXPECT_FALSE(fs::exists(repo / "hooked"));

    const auto outside = CleanupGit::run({"status"}, repo / "missing");
    ASSERT_TRUE(outside);
    // A directory that isn't there gives a result with git's status for fatal errors, not an empty
    // one.
    EXPECT_EQ(outside->status, 128);
    EXPECT_EQ(outside->output, "");
}

TEST_F(CleanupGitTest, TheEnvironmentIsFixedAndOutputIsRepaired) {
    ::setenv("GIT_DIR", "/nonexistent", 1);
    const auto env = CleanupGit::runWith("/usr/bin/env", {}, 5, 5);
    ::unsetenv("GIT_DIR");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->output.find("GIT_DIR"), std::string::npos);
    EXPECT_NE(env->output.find("GIT_CONFIG_NOSYSTEM=1\n"), std::string::npos);
    EXPECT_NE(env->output.find("PATH=/usr/bin:/bin\n"), std::string::npos);
    // The shell's printf turns \377 into the byte 0xFF, which is never valid UTF-8. It comes back
    // as U+FFFD, the three bytes EF BF BD.
    const auto bytes = CleanupGit::runWith("/bin/sh", {"-c", "printf 'a\\377b'"}, 5, 5);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->output, "a\xEF\xBF\xBD"
                             "b");
}

TEST_F(CleanupGitTest, AReaderNotDoneAfterTheExitGivesNothingNotCleanOutput) {
    // The child exits at once, but what it started keeps its output open.
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the output pipe, so its end isn't reached when the shell
    // exits. The reader gets 0.3 s more, then the run counts as unread.
    const auto held = CleanupGit::runWith("/bin/sh", {"-c", "sleep 30 & exit 0"}, 5, 0.3);
    EXPECT_EQ(held, std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(CleanupGitTest, ARunPastItsLimitIsEndedWithEverythingItStarted) {
    const auto marker = repo / "survived";
    const auto start = std::chrono::steady_clock::now();
    // It ignores the request to end and its child would outlive it.
    const auto late = CleanupGit::runWith(
        "/bin/sh", {"-c", "trap '' TERM; (sleep 3; touch '" + marker.string() + "') & sleep 30"}, 0.3, 5);
    // An ignored TERM is inherited by the subshell too, so only a kill that reaches the whole
    // group can stop the touch.
    EXPECT_EQ(late, std::nullopt);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(6));
    // The marker would appear about 3 s after the start, so 4 s more is enough to catch a
    // survivor.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_FALSE(fs::exists(marker)) << "the whole group was killed";
}

} // namespace
} // namespace tandro::device
