#pragma once

#include "base/env/environment.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tandro {

/// The application's own folders in the XDG base directories, each ending in the support folder's name.
/// Nothing is created until ensureFolder is called.
struct AppPaths {
    std::filesystem::path config;  ///< $XDG_CONFIG_HOME/<support> (default ~/.config)
    std::filesystem::path data;    ///< $XDG_DATA_HOME/<support> (default ~/.local/share)
    std::filesystem::path cache;   ///< $XDG_CACHE_HOME/<support> (default ~/.cache)
    std::filesystem::path runtime; ///< $XDG_RUNTIME_DIR/<support>, else <cache>/runtime

    bool operator==(const AppPaths&) const = default;

    /// Reads the XDG variables and HOME; relative values are ignored, as the XDG rules say. The support
    /// folder must be one plain name (throws std::invalid_argument otherwise); throws std::runtime_error when
    /// no home folder can be found and a default is needed.
    static AppPaths fromEnvironment(const Environment& env, std::string_view supportFolder = "tandro");
    /// Everything below `root` (root/config/<support>, root/data/<support>...), for tests.
    static AppPaths under(const std::filesystem::path& root, std::string_view supportFolder = "tandro");
};

/// Creates `folder` and any missing parents, new ones with mode 0700; returns it. Throws std::system_error.
const std::filesystem::path& ensureFolder(const std::filesystem::path& folder);

/// `folder` as a place for this user's secrets and sockets: made if missing (mode 0700) and closed to others
/// if it was open; none when it is relative, a symbolic link, not a folder, another user's, or cannot be
/// closed.
std::optional<std::filesystem::path> privateFolder(const std::filesystem::path& folder);

} // namespace tandro
