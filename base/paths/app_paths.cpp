/*
 * Works out the user's config, data, cache and runtime folders and, as a separate step, makes
 * folders on disk. Both factories check the support folder name before joining any path;
 * fromEnvironment goes through base(), which falls back to home(). privateFolder leaves the
 * parents to ensureFolder but makes and checks the last level itself, and returns nothing where
 * ensureFolder would throw.
 */
#include "base/paths/app_paths.hpp"

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro {

namespace {

namespace fs = std::filesystem;

// The name becomes a single path component: a slash or ".." would lead out of the base folder, and
// a NUL would cut the path short in C calls.
void checkSupportFolder(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("invalid support folder name \"" + std::string(name) + "\"");
    }
}

fs::path home(const Environment& env) {
    if (auto h = env.nonEmpty("HOME"); h && fs::path(*h).is_absolute()) {
        return *h;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with a null `found`, so both are tested. pw_dir
    // points into `buffer`; the returned path is a copy.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute()) {
        return found->pw_dir;
    }
    throw std::runtime_error("no home folder");
}

// An XDG variable's folder, or the default below home.
fs::path base(const Environment& env, const char* variable, const char* fallback) {
    if (auto v = env.nonEmpty(variable); v && fs::path(*v).is_absolute()) {
        return *v;
    }
    // Reached only without a usable variable, so a missing home does no harm while every variable
    // is set.
    return home(env) / fallback;
}

} // namespace

AppPaths AppPaths::fromEnvironment(const Environment& env, std::string_view supportFolder) {
    checkSupportFolder(supportFolder);
    const fs::path name(supportFolder);
    AppPaths p;
    p.config = base(env, "XDG_CONFIG_HOME", ".config") / name;
    p.data = base(env, "XDG_DATA_HOME", ".local/share") / name;
    p.cache = base(env, "XDG_CACHE_HOME", ".cache") / name;
    if (auto r = env.nonEmpty("XDG_RUNTIME_DIR"); r && fs::path(*r).is_absolute()) {
        p.runtime = fs::path(*r) / name;
    } else {
        // Needs p.cache to be set already; it ends in the name, giving for example
        // ~/.cache/tandro/runtime.
        p.runtime = p.cache / "runtime";
    }
    return p;
}

AppPaths AppPaths::under(const fs::path& root, std::string_view supportFolder) {
    checkSupportFolder(supportFolder);
    const fs::path name(supportFolder);
    return AppPaths{root / "config" / name, root / "data" / name, root / "cache" / name,
                    root / "runtime" / name};
}

const fs::path& ensureFolder(const fs::path& folder) {
    // Walk down from the first missing level so that every folder made here is private.
    std::vector<fs::path> missing;
    // With only /a present, /a/b/c collects /a/b/c, then /a/b; the reverse loop makes /a/b first.
    for (fs::path p = folder; !p.empty() && !fs::exists(p); p = p.parent_path()) {
        missing.push_back(p);
        // A root is its own parent, so the walk would never end without this.
        if (p == p.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Another process may make the level first; if it is not a folder, the check below throws.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::system_error(errno, std::generic_category(), "creating " + it->string());
        }
    }
    if (!fs::is_directory(folder)) {
        throw std::system_error(std::make_error_code(std::errc::not_a_directory), folder.string());
    }
    return folder;
}

std::optional<fs::path> privateFolder(const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) {
        return std::nullopt;
    }
    try {
        ensureFolder(folder.parent_path());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    ::mkdir(folder.c_str(), 0700);
    // Checked and closed through one descriptor, so a link put in its place meanwhile is not followed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // Ownership is tested before the mode is changed. Mode 0750 leaves 0050 under the mask and
    // needs fchmod; 0700 leaves 0 and skips it.
    const bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                      ((info.st_mode & 0077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!ours) {
        return std::nullopt;
    }
    return folder;
}

} // namespace tandro
