#include "TandroApp/home/today_caching.hpp"

#include "base/json/json.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace tandro {

std::optional<TodayOverviewResponse> MemoryTodayCache::load(const std::string& org) {
    std::lock_guard guard(lock_);
    auto it = items_.find(org);
    if (it == items_.end())
        return std::nullopt;
    return it->second;
}

void MemoryTodayCache::save(const TodayOverviewResponse& today, const std::string& org) {
    std::lock_guard guard(lock_);
    items_.insert_or_assign(org, today);
}

void MemoryTodayCache::remove(const std::string& org) {
    std::lock_guard guard(lock_);
    items_.erase(org);
}

void MemoryTodayCache::removeAll() {
    std::lock_guard guard(lock_);
    items_.clear();
}

namespace {

// Letters, marks and numbers of every script, "_" and "-": nothing that can climb out of the folder or
// hide a file.
std::string fileStem(const std::string& org) {
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(org.data());
    const auto length = static_cast<std::int32_t>(org.size());
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            continue;
        const bool kept =
            c == '_' || c == '-' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
        if (kept)
            out.append(org, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return out.empty() ? "_" : out;
}

// Writes the whole text to a new file beside `path` and renames it into place, so a reader sees the old
// file or the new one, never a part.
bool writeAtomically(const std::filesystem::path& path, const std::string& text) {
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

FileTodayCache::FileTodayCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path FileTodayCache::file(const std::string& org) const {
    return directory_ / (fileStem(org) + ".json");
}

std::optional<TodayOverviewResponse> FileTodayCache::load(const std::string& org) {
    std::ifstream in(file(org), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::decode<TodayOverviewResponse>(text.str());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileTodayCache::save(const TodayOverviewResponse& today, const std::string& org) {
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return;
    std::string text;
    try {
        text = json::encode(today);
    } catch (const std::exception&) {
        return;
    }
    writeAtomically(file(org), text);
}

void FileTodayCache::remove(const std::string& org) {
    std::error_code error;
    std::filesystem::remove(file(org), error);
}

void FileTodayCache::removeAll() {
    // Only our own folder: never a root, never one of another name, never through a link.
    // A trailing "/" would make lstat follow a link, so the folder is named without one.
    std::filesystem::path folder = directory_.lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (folder.filename() != "today" || folder == folder.root_path())
        return;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace tandro
