#pragma once
// Confinement of a process that reads outside input: once it has opened everything it needs, it may only
// compute on what it holds and write to its standard output and error.

namespace tandro::platform {

/// What `confineThisProcess` could hold this process to.
struct Confinement {
    /// No file or directory can be opened, made or removed, and no signal or abstract socket reaches past
    /// the process (Landlock, where the kernel has it).
    bool files = false;
    /// Only the system calls a decoder makes are let through (seccomp); every other is refused.
    bool calls = false;
};

/// How far a process is held.
struct ConfineHow {
    /// Landlock besides the filter where the kernel has it (off only for tests of the filter alone).
    bool landlock = true;
    /// A sanitizer's runtime runs in the process: files stay open to it (it reads /proc and its
    /// suppressions), and the calls it makes are let through besides. Never the network, another program,
    /// another process or a shared mapping.
    bool sanitizerRuntime = false;
};

/// Holds this process, from now on, to an allow-list of system calls: reading and seeking its descriptors,
/// writing to its standard output and error, private memory (no shared mapping), threads (no other
/// process), futexes, clocks and sleeps, signals to itself alone, exiting. Everything else (opening a file,
/// a socket of any kind, ioctl, starting or tracing a program, another process's memory or descriptors, a
/// namespace, a change to a file through a descriptor) fails with EACCES; clone3 with ENOSYS, so that the C
/// library makes its threads by clone. Sets no-new-privileges. Every thread of the process is held, and
/// the threads it starts later. `calls` false: the filter could not be set, and nothing should be read.
Confinement confineThisProcess(const ConfineHow& how = {});

} // namespace tandro::platform
