#pragma once

#include "base/async/task.hpp"
#include "base/time/wall_time.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// One document the file search found.
struct FoundFile {
    /// The file's absolute path.
    std::filesystem::path url;
    /// The file name as shown.
    std::string name;
    /// What kind of document it is ("PDF document"), "File" when unknown.
    std::string kind;
    /// When its content last changed.
    std::optional<WallTime> modified{};
    bool isScreenshot = false;
    /// The folder that holds it, the home folder written "~".
    std::string folder{};
    /// Never filled by the home search.
    std::optional<std::string> snippet{};

    bool operator==(const FoundFile&) const = default;
};

/// The palette's file search: at most a few documents for a typed query; never fails (a problem gives a
/// shorter or empty list).
class PaletteFileSearch {
public:
    virtual ~PaletteFileSearch() = default;
    virtual rt::Task<std::vector<FoundFile>> files(std::string query) = 0;
};

} // namespace tandro::platform
