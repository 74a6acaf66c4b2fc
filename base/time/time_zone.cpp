#include "base/time/time_zone.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"

#include <unicode/timezone.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace tandro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view zoneinfoFolder = "/zoneinfo/";

// A zone identifier is a relative path of plain names ("America/Port-au-Prince", "Etc/GMT+5", "EST5EDT").
bool looksLikeZoneId(std::string_view id) {
    if (id.empty() || id.front() == '/' || id.back() == '/')
        return false;
    size_t start = 0;
    while (start <= id.size()) {
        const size_t end = std::min(id.find('/', start), id.size());
        const std::string_view part = id.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '+';
            }))
            return false;
        start = end + 1;
    }
    return true;
}

// `name` when it is one of the zoneinfo folder's zones; "posix/" and "right/" are the same zones (as ICU
// reads them).
std::optional<std::string> zoneNamed(std::string_view name, const fs::path& zoneinfo) {
    for (const std::string_view variant : {"posix/", "right/"}) {
        if (name.substr(0, variant.size()) == variant)
            name.remove_prefix(variant.size());
    }
    std::error_code error;
    if (!looksLikeZoneId(name) || !fs::is_regular_file(zoneinfo / name, error))
        return std::nullopt;
    return std::string(name);
}

// What follows the zoneinfo folder in `path`, or nothing when the path is outside one.
std::optional<std::string_view> underZoneinfo(std::string_view path) {
    const size_t at = path.find(zoneinfoFolder);
    if (at == std::string_view::npos)
        return std::nullopt;
    return path.substr(at + zoneinfoFolder.size());
}

std::optional<std::string> contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> fromVariable(std::string_view value, const fs::path& zoneinfo) {
    if (!value.empty() && value.front() == ':')
        value.remove_prefix(1);
    if (!value.empty() && value.front() == '/') {
        const auto tail = underZoneinfo(value);
        return tail ? zoneNamed(*tail, zoneinfo) : std::nullopt;
    }
    return zoneNamed(value, zoneinfo);
}

std::optional<std::string> fromLocaltime(const HostTimeZoneFiles& files) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(files.localtime, error);
    if (fs::is_symlink(status)) {
        // Resolved all the way, as ICU resolves it, so both name the zone alike.
        const fs::path target = fs::canonical(files.localtime, error);
        if (error)
            return std::nullopt;
        // The tail views into this string: it must outlive the lookup.
        const std::string path = target.generic_string();
        const auto tail = underZoneinfo(path);
        return tail ? zoneNamed(*tail, files.zoneinfo) : std::nullopt;
    }
    if (!fs::is_regular_file(status))
        return std::nullopt;
    // A copied zone file names no zone; /etc/timezone does, when it names that very zone.
    std::ifstream in(files.timezone);
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    const auto last = line.find_last_not_of(" \t\r");
    line.erase(last == std::string::npos ? 0 : last + 1);
    auto zone = zoneNamed(line, files.zoneinfo);
    if (!zone)
        return std::nullopt;
    const auto copied = contentsOf(files.localtime);
    if (!copied || copied != contentsOf(files.zoneinfo / *zone))
        return std::nullopt;
    return zone;
}

// ICU's detection, for settings only it reads (a POSIX rule in $TZ, a zone file found by its contents).
std::string icuHostTimeZoneId() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return "UTC";
    }
    icu::UnicodeString id;
    zone->getID(id);
    std::string found = icu_support::toStd(id);
    // A name ICU could not find comes back as a fixed offset under that name, which no zone can be made of.
    return isKnownTimeZone(found) ? found : "UTC";
}

} // namespace

bool isKnownTimeZone(std::string_view id) {
    return icu_support::timeZone(id) != nullptr;
}

HostTimeZoneFiles HostTimeZoneFiles::ofThisProcess() {
    HostTimeZoneFiles files;
    if (const char* tz = std::getenv("TZ"))
        files.tzVariable = tz;
    return files;
}

std::optional<std::string> readHostTimeZone(const HostTimeZoneFiles& files) {
    if (files.tzVariable)
        return fromVariable(*files.tzVariable, files.zoneinfo);
    return fromLocaltime(files);
}

std::string systemTimeZoneId() {
    // Reading the host's files spares loading ICU's zone classes at start, before anything formats a time. A
    // zone newer than ICU's data is no zone to a formatter: ICU's detection tells what to use then.
    if (auto id = readHostTimeZone(HostTimeZoneFiles::ofThisProcess()); id && icu_support::zoneListNames(*id))
        return *std::move(id);
    return icuHostTimeZoneId();
}

} // namespace tandro
