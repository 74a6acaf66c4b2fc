// The host's zone from $TZ and from a zone file (and a zone table's region of a zone): a rule that reads
// writes back to the same rule; a file that reads has its transitions in order and each of their local times;
// either gives a zone the time functions know, whose offsets stay within a day and an hour of UTC and whose
// calendar reads any time of the range, and whose listed zone is one of the zone list's.
#include "base/time/calendar.hpp"
#include "base/time/time_zone.hpp"
#include "base/time/zone_rules.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <unistd.h>

using namespace tandro;

namespace {

// The zone's calendar reads instants across its range, before, within and after its transitions.
void zoneHolds(const std::string& id) {
    fuzz::require(isKnownTimeZone(id), "the zone is one the time functions know");
    const Calendar calendar(id);
    for (const std::int64_t seconds : {-5000000000LL, 0LL, 1700000000LL, 4000000000LL, 9000000000LL}) {
        const WallTime time{std::chrono::seconds(seconds)};
        const DateComponents parts = calendar.components(time);
        fuzz::require(parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.day <= 31,
                      "a date of the calendar");
        const auto day = calendar.startOfDay(time);
        fuzz::require(!day || (*day <= time && time - *day <= std::chrono::hours(50)), "its day holds it");
    }
    fuzz::require(isKnownTimeZone(listedTimeZoneId(id)), "a listed zone the time functions know");
}

const std::filesystem::path& scratchFile() {
    static const std::filesystem::path file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandro-fuzz-zone-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        return std::filesystem::path(pattern);
    }();
    return file;
}

} // namespace

TANDRO_FUZZ_TARGET(host_zone) {
    fuzz::Input in(input);
    const auto mode = in.take<std::uint8_t>();
    const bool asFile = mode & 1;
    const std::string_view body = in.rest();
    if (mode & 2) {
        // A zone table: any zone's region is two capital letters.
        const auto region = regionInZoneTable(body, "Europe/Paris");
        fuzz::require(!region ||
                          (region->size() == 2 && std::all_of(region->begin(), region->end(),
                                                              [](char c) { return c >= 'A' && c <= 'Z'; })),
                      "a region of two capitals");
        return;
    }
    const HostTimeZoneFiles none{std::nullopt, "/nonexistent/localtime", "/nonexistent/timezone",
                                 "/nonexistent/zoneinfo"};
    if (!asFile) {
        if (body.find('\0') != std::string_view::npos)
            return;
        const auto rule = parsePosixZoneRule(body);
        if (rule) {
            fuzz::require(parsePosixZoneRule(posixZoneText(*rule)) == rule, "a rule writes back to itself");
            // The C library's most: 24:59:59 either way.
            constexpr std::int32_t most = 24 * 3600 + 59 * 60 + 59;
            fuzz::require(rule->offset >= -most && rule->offset <= most,
                          "an offset within a day and an hour");
        }
        auto files = none;
        files.tzVariable = std::string(body);
        zoneHolds(hostTimeZoneId(files));
        return;
    }
    if (const auto file = parseZoneFile(body)) {
        fuzz::require(!file->types.empty(), "a local time at least");
        for (std::size_t i = 0; i < file->transitions.size(); ++i) {
            fuzz::require(file->transitions[i].type < file->types.size(), "each transition to a local time");
            fuzz::require(i == 0 || file->transitions[i - 1].at < file->transitions[i].at,
                          "transitions in order");
        }
    }
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc) << body;
    auto files = none;
    files.tzVariable = scratchFile().string();
    zoneHolds(hostTimeZoneId(files));
}
