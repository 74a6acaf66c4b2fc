#pragma once
// The program as a separate process for the tests: a home of its own and one run.
#include "tests/base/temp_dir.hpp"
#include "tests/support/bound/test_bound.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tandro::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls `done` every 50 ms for at most `limit`.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// A home of its own for the program: its folders, no session bus, and a stand-in for the desktop's link
// opener that writes each link it is given into "opened".
struct Home {
    TempDir dir;
    std::map<std::string, std::string> env;

    Home() {
        for (const char* sub : {"config", "data", "cache", "run", "share", "bin"})
            fs::create_directories(dir.path() / sub);
        ::chmod((dir.path() / "run").c_str(), 0700);
        const fs::path opener = dir.path() / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir.path() / "opened").string()
                              << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos)
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        env.erase("DBUS_SESSION_BUS_ADDRESS");
        env["HOME"] = dir.path().string();
        env["XDG_CONFIG_HOME"] = (dir.path() / "config").string();
        env["XDG_DATA_HOME"] = (dir.path() / "data").string();
        env["XDG_CACHE_HOME"] = (dir.path() / "cache").string();
        env["XDG_RUNTIME_DIR"] = (dir.path() / "run").string();
        // No desktop files: no browser of the desktop's own, so links go to the opener.
        env["XDG_DATA_DIRS"] = (dir.path() / "share").string();
        env["PATH"] = (dir.path() / "bin").string() + ":" + env["PATH"];
    }
    // Where a run of the program writes what it prints, unless the test names another file.
    fs::path output() const { return dir.path() / "output"; }
    std::string opened() const {
        std::ifstream in(dir.path() / "opened");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool hasSocket() const {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir.path() / "run", ec))
            if (e.is_socket())
                return true;
        return false;
    }
};

// When the home runs the program on the test desktop (its X server, with the accessibility bus), waits while
// the program lives until it is up there (desktop_support.cpp): every look a journey makes counts its own
// wait from there, not from the start, which a loaded machine makes long.
void waitUpOnTheTestDesktop(pid_t pid, const std::map<std::string, std::string>& env);

// One run of the program; what it writes goes to `output` (by default the home's output file).
struct Program {
    pid_t pid = -1;
    // How it ended (waitpid's status), once `exited` has seen it end.
    int status = 0;

    Program(const Home& home, std::vector<std::string> args, std::string output = {}) {
        if (output.empty())
            output = home.output().string();
        startsTheProgram();
        args.insert(args.begin(), TANDRO_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> entries;
        for (const auto& [k, v] : home.env)
            entries.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : entries)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        EXPECT_EQ(::posix_spawn(&pid, TANDRO_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (pid > 0)
            waitUpOnTheTestDesktop(pid, home.env);
    }
    // The exit status once it has ended within `limit`; none while it still runs.
    std::optional<int> exited(std::chrono::milliseconds limit) {
        std::optional<int> code;
        waitFor(
            [&] {
                int how = 0;
                if (::waitpid(pid, &how, WNOHANG) != pid)
                    return false;
                pid = -1;
                status = how;
                code = WIFEXITED(how) ? WEXITSTATUS(how) : -1;
                return true;
            },
            limit);
        return code;
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!exited(5s)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
};

} // namespace tandro::test
