/*
 * Starts programs through posix_spawn, with signals, descriptors, group and environment settled
 * before the program's first instruction. Both startProgram overloads end in the one taking
 * ProgramOptions, which turns a failure into LaunchError. setUpChild repeats the group and signal
 * steps by hand for a child forked elsewhere, so a change to either belongs in both.
 */
#include "platform/process/program_start.hpp"

#include "platform/process/child_watch.hpp"
#include "platform/process/command_runner.hpp"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace tandro::platform {

// Leaves group and environment at their defaults: this program's own.
int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 ProgramLookup lookup, const StandardStreams& streams) {
    return startProgram(executable, arguments, {.lookup = lookup, .streams = streams});
}

int startProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 const ProgramOptions& options) {
    const StandardStreams& streams = options.streams;
    posix_spawnattr_t attributes;
    if (const int failed = posix_spawnattr_init(&attributes); failed != 0)
        throw LaunchError(executable, failed);
    // sigfillset leaves out the C library's own two, which it refuses to reset.
    sigset_t none, all;
    // Blocked and ignored signals survive an exec, so without this reset a child could start deaf
    // to SIGTERM.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.group == ProgramGroup::own) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Zero makes the child's own id the group's id.
        posix_spawnattr_setpgroup(&attributes, 0);
    } else if (options.group == ProgramGroup::ownSession) {
        flags |= POSIX_SPAWN_SETSID;
    }
    posix_spawnattr_setflags(&attributes, flags);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const int targets[] = {0, 1, 2};
    const int given[] = {streams.input, streams.output, streams.error};
    for (int i = 0; i < 3; ++i)
        if (given[i] >= 0)
            posix_spawn_file_actions_adddup2(&files, given[i], targets[i]);
    // File actions run in the order added: closing before the dup2 calls would take away the
    // descriptors they copy from.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);

    std::vector<char*> argv;
    // Two more than the arguments: the program's name and the closing null. The pointers borrow
    // the caller's strings, which outlive the spawn.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // A list that is present but empty gives the child no variables at all, unlike an absent one.
    if (options.environment) {
        envp.reserve(options.environment->size() + 1);
        for (const std::string& entry : *options.environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }
    char** const env = options.environment ? envp.data() : environ;
    pid_t pid = -1;
    // The spawn calls return the error number instead of setting errno, so it is kept past the two
    // destroy calls below.
    const int failed = options.lookup == ProgramLookup::path
                           ? posix_spawnp(&pid, executable.c_str(), &files, &attributes, argv.data(), env)
                           : posix_spawn(&pid, executable.c_str(), &files, &attributes, argv.data(), env);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        throw LaunchError(executable, failed);
    return pid;
}

void setUpChild(ProgramGroup group) noexcept {
    if (group == ProgramGroup::own)
        ::setpgid(0, 0);
    else if (group == ProgramGroup::ownSession)
        ::setsid();
    struct sigaction initial = {};
    initial.sa_handler = SIG_DFL;
    sigemptyset(&initial.sa_mask);
    // The C library refuses its own two (32 and 33), as the spawn's reset leaves them.
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &initial, nullptr);
    // Unblocking comes last, so that no signal let in here runs a handler inherited from the
    // parent.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void reapWhenEnded(int pid) {
    ChildWatch::shared().watch(pid);
}

} // namespace tandro::platform
