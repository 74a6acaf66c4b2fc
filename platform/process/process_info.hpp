#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandro::platform::process {

/// The parent of a process (from /proc/<pid>/stat); absent when the process is gone or unreadable.
std::optional<std::int32_t> parent(std::int32_t pid);
/// The file name of a process's executable (from /proc/<pid>/exe, " (deleted)" dropped); absent when it
/// cannot be read.
std::optional<std::string> executableName(std::int32_t pid);
/// The Flatpak application id a process runs under (its cgroup scope "app-flatpak-<id>-<n>.scope").
std::optional<std::string> flatpakId(std::int32_t pid);

} // namespace tandro::platform::process
