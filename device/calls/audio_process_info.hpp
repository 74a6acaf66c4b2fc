#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tandro::device {

/// One row of the audio process list.
struct AudioProcessInfo {
    /// The sound server's client id of the process (its pid on Linux): what a process tap takes.
    std::uint32_t objectID = 0;
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    std::optional<std::string> processName;
    bool runningInput = false;
    bool runningOutput = false;
    /// The process belongs to this program.
    bool ours = false;

    bool operator==(const AudioProcessInfo&) const = default;

    /// The call app's name, else the process name, else the bundle id, else "another app".
    std::string displayName() const;
};

/// Whether a process belongs to this program: itself, one it is responsible for, or a descendant found
/// within 16 parent steps.
namespace ProcessFamily {

using Lookup = std::function<std::optional<std::int32_t>(std::int32_t)>;

bool isOurs(std::int32_t pid, std::int32_t own, const Lookup& parent, const Lookup& responsible);
/// The parent process, from /proc/<pid>/stat.
std::optional<std::int32_t> parent(std::int32_t pid);
/// Linux attributes no process to another: always absent.
std::optional<std::int32_t> responsible(std::int32_t pid);

} // namespace ProcessFamily

} // namespace tandro::device
