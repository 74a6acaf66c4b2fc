#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro::voice {

/// What a change of the network path means for an open line.
struct LivePathPolicy {
    struct Path {
        bool satisfied = false;
        /// Names of the interfaces the path may use.
        std::vector<std::string> interfaces;
        bool operator==(const Path&) const = default;
    };
    enum class Action { none, resumeNow, offline };

    std::optional<Path> last;

    bool operator==(const LivePathPolicy&) const = default;

    /// Judges the new path against the last one (interface order and repeats do not count); keeps it.
    Action update(Path path);
};

} // namespace tandro::voice
