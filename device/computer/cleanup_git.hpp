#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// Git in a locked-down form: no repository hooks, no file-system monitor, no system-wide configuration,
/// never a prompt, and a fixed minimal environment. Blocking.
namespace CleanupGit {

inline constexpr double timeout = 30;

struct Result {
    std::int32_t status = 0;
    std::string output;
    bool operator==(const Result&) const = default;
};

/// "/usr/bin/git" when it is an executable file.
std::optional<std::string> path();
std::map<std::string, std::string> environment();
/// Git's status and standard output; none when git is missing, cannot start, runs past the limit (then its
/// process group is ended, killed 2 s later), or its output is not read to the end 5 s after it exited.
std::optional<Result> run(const std::vector<std::string>& arguments, const std::filesystem::path& directory);

/// The same with another executable and limits, for tests.
std::optional<Result> runWith(const std::string& executable, const std::vector<std::string>& arguments,
                              double limit, double readerWait);

} // namespace CleanupGit

} // namespace tandro::device
