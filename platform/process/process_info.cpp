/*
 * Answers questions about another process from its entries under /proc, read afresh at each call.
 * An id of zero or less, an entry that can't be read and text of another shape all give an absent
 * value.
 */
#include "platform/process/process_info.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tandro::platform::process {
namespace {

std::filesystem::path procOf(std::int32_t pid) {
    return std::filesystem::path("/proc") / std::to_string(pid);
}

// Read to the end of the stream, as files under /proc report a size of zero.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::int32_t> parent(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<std::string> stat = readFile(procOf(pid) / "stat");
    if (!stat) {
        return std::nullopt;
    }
    // "pid (name) state ppid ...": the name may hold spaces and brackets, so read after the last ')'.
    const std::size_t close = stat->rfind(')');
    // In "42 (a) S 7 1" the bracket is at 5, the state at 7 and the space after it at 8, so the
    // number starts at 9, which is close + 4.
    if (close == std::string::npos || close + 4 >= stat->size()) {
        return std::nullopt;
    }
    const std::size_t start = stat->find(' ', close + 2);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::int32_t out = 0;
    const char* first = stat->data() + start + 1;
    // Parsing stops at the space after the number. The first process gives 0, for which parent()
    // is absent, so a climb ends there.
    const auto [end, error] = std::from_chars(first, stat->data() + stat->size(), out);
    if (error != std::errc{} || end == first) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> executableName(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(procOf(pid) / "exe", error);
    if (error || target.empty()) {
        return std::nullopt;
    }
    std::string name = target.filename().string();
    // The kernel adds this to the link once the file is removed: "foo (deleted)" is cut from 13
    // characters to "foo".
    constexpr std::string_view deleted = " (deleted)";
    if (name.ends_with(deleted)) {
        name.resize(name.size() - deleted.size());
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> flatpakId(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<std::string> cgroup = readFile(procOf(pid) / "cgroup");
    if (!cgroup) {
        return std::nullopt;
    }
    constexpr std::string_view marker = "app-flatpak-";
    const std::size_t at = cgroup->find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + marker.size();
    // The id ends at the last '-' before ".scope" (the instance number follows it).
    const std::size_t scope = cgroup->find(".scope", from);
    // Searched backwards, as an id may hold dashes itself:
    // "app-flatpak-org.example.App-1234.scope" has from 12 and dash 27, giving "org.example.App".
    const std::size_t dash = scope == std::string::npos ? std::string::npos : cgroup->rfind('-', scope);
    // Without an instance number the dash found is the marker's own, before `from`.
    if (dash == std::string::npos || dash <= from) {
        return std::nullopt;
    }
    return cgroup->substr(from, dash - from);
}

} // namespace tandro::platform::process
