#pragma once

#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tandro::test {

// A program a test starts and ends (SIGTERM, then waited for) when it goes away. Its standard error goes to
// /dev/null; its standard output can be read line by line.
class ChildProcess {
public:
    struct Options {
        // Variables set (or replaced) in the child's environment.
        std::map<std::string, std::string> env;
        bool readOutput = false;
    };

    ChildProcess(std::vector<std::string> args, Options options) {
        int fds[2] = {-1, -1};
        if (options.readOutput && pipe(fds) != 0)
            return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!options.env.contains(entry.substr(0, entry.find('='))))
                env.push_back(entry);
        }
        for (const auto& [key, value] : options.env)
            env.push_back(key + "=" + value);
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (options.readOutput) {
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (options.readOutput) {
            close(fds[1]);
            out_ = fds[0];
        }
        if (spawned != 0)
            pid_ = 0;
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The next line of its output (without the line feed); empty when none came within the limit.
    std::string readLine(int limitMs = 10000) {
        std::string line;
        pollfd p{out_, POLLIN, 0};
        char c = 0;
        while (out_ >= 0 && poll(&p, 1, limitMs) > 0 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (out_ >= 0) {
            close(out_);
            out_ = -1;
        }
    }

private:
    pid_t pid_ = 0;
    int out_ = -1;
};

} // namespace tandro::test
