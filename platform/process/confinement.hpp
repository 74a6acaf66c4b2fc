#pragma once
// Confinement of a process that reads outside input: once it has opened everything it needs, it opens no
// file and reaches no network again, where the system allows.

namespace tandro::platform {

/// What `confineThisProcess` could hold this process to.
struct Confinement {
    /// No file or directory can be opened, made or removed (Landlock).
    bool files = false;
    /// No socket but a local one can be made and none connected (seccomp); with `Confine::all`, nothing
    /// traced or started either.
    bool network = false;
};

/// How far a process is held.
enum class Confine {
    /// Files, network and starting programs.
    all,
    /// The network alone: files, starting programs and tracing stay open to it (a sanitizer's runtime reads
    /// /proc, starts its symbolizer and traces its own threads to find leaks).
    networkAlone,
};

/// Holds this process, from now on, to the descriptors it has: every opening of a file fails, a socket for
/// anything but AF_UNIX, a connection, io_uring, tracing and starting another program (execve) fail with
/// EACCES; `networkAlone` leaves files, starts and tracing out. Sets no-new-privileges. Called before any
/// thread of the process is started (Landlock holds the calling thread and the threads it starts later). A
/// kernel without Landlock or seccomp leaves that part out.
Confinement confineThisProcess(Confine how);

} // namespace tandro::platform
