#include "platform/process/program_start.hpp"

#include "platform/process/command_runner.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace tandro::platform {

int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 ProgramLookup lookup, const StandardStreams& streams,
                 const std::vector<std::string>* environment) {
    posix_spawnattr_t attributes;
    if (const int failed = posix_spawnattr_init(&attributes); failed != 0)
        throw LaunchError(executable, failed);
    // sigfillset leaves out the C library's own two, which it refuses to reset.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const int targets[] = {0, 1, 2};
    const int given[] = {streams.input, streams.output, streams.error};
    for (int i = 0; i < 3; ++i)
        if (given[i] >= 0)
            posix_spawn_file_actions_adddup2(&files, given[i], targets[i]);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environmentEntries;
    if (environment) {
        for (const std::string& entry : *environment)
            environmentEntries.push_back(const_cast<char*>(entry.c_str()));
        environmentEntries.push_back(nullptr);
    }
    char** envp = environment ? environmentEntries.data() : environ;
    pid_t pid = -1;
    const int failed = lookup == ProgramLookup::path
                           ? posix_spawnp(&pid, executable.c_str(), &files, &attributes, argv.data(), envp)
                           : posix_spawn(&pid, executable.c_str(), &files, &attributes, argv.data(), envp);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        throw LaunchError(executable, failed);
    return pid;
}

void reapWhenEnded(int pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace tandro::platform
