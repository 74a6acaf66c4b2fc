// A test's process the kernel ends (out of memory, under the sanitizers) left its X server, window manager,
// bus, tray stand-in and program running, holding ctest's output, and the run waited for its backstop. What a
// test started ends with it, however it ends.
#include "tests/TandroDesktop/desktop_support.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tandro::test {
namespace {

using Clock = std::chrono::steady_clock;

// Every process's parent, as /proc has them now.
std::multimap<pid_t, pid_t> childrenByParent() {
    std::multimap<pid_t, pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto after = stat.rfind(')');
        if (after == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(after + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent)
            out.emplace(parent, std::stoi(name));
    }
    return out;
}

std::vector<pid_t> descendantsOf(pid_t root) {
    const auto children = childrenByParent();
    std::vector<pid_t> out;
    std::vector<pid_t> next{root};
    while (!next.empty()) {
        const pid_t parent = next.back();
        next.pop_back();
        for (auto [at, end] = children.equal_range(parent); at != end; ++at) {
            out.push_back(at->second);
            next.push_back(at->second);
        }
    }
    return out;
}

bool exists(pid_t pid) {
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

// Not run by itself: the test below runs it in a process of its own, and kills it.
TEST(KilledTest, DISABLED_HoldsItsDesktopUntilKilled) {
    Desktop own("800x600");
    const char* ready = std::getenv("TANDRO_KILLED_TEST_READY");
    ASSERT_TRUE(ready);
    std::string missing = own.missing();
    if (missing.empty())
        missing = own.showTray();
    std::ofstream(std::string(ready) + ".tmp") << (missing.empty() ? "ready" : missing);
    std::filesystem::rename(std::string(ready) + ".tmp", ready);
    for (;;)
        ::pause();
}

TEST(KilledTest, WhatAKilledTestStartedEndsWithIt) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tandro-killed-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto ready = dir / "ready";
    // The test's environment, but run as ctest runs a test of its own: bound, and kept by a process of its
    // own.
    std::vector<std::string> env;
    for (char** at = environ; *at; ++at)
        if (!std::string_view(*at).starts_with("TANDRO_TEST_KEPT=") &&
            !std::string_view(*at).starts_with("TANDRO_TEST_BOUND="))
            env.emplace_back(*at);
    env.push_back("TANDRO_TEST_BOUND=600");
    env.push_back("TANDRO_KILLED_TEST_READY=" + ready.string());
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=KilledTest.DISABLED_HoldsItsDesktopUntilKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t run = 0;
    ASSERT_EQ(::posix_spawn(&run, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const auto until = Clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(ready) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string said;
    std::ifstream(ready) >> said;
    if (said != "ready") {
        ::kill(run, SIGKILL);
        ::waitpid(run, nullptr, 0);
        std::filesystem::remove_all(dir);
        if (said.empty())
            FAIL() << "the desktop never came up";
        GTEST_SKIP() << said;
    }
    // The process ctest would have started keeps the test; the test holds the desktop.
    const auto kept = descendantsOf(run);
    ASSERT_FALSE(kept.empty());
    const pid_t test = kept.front();
    const auto started = descendantsOf(test);
    EXPECT_GE(started.size(), 3u) << "an X server, a window manager, a bus and the tray at least";

    ::kill(test, SIGKILL);
    int status = 0;
    pid_t ended = 0;
    const auto gone = Clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(run, &status, WNOHANG)) == 0 && Clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ended, run) << "the run was held";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it ends as its test did: " << status;
    for (const pid_t pid : started)
        EXPECT_FALSE(exists(pid)) << "still running: " << pid;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tandro::test
