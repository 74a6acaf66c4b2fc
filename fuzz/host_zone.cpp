// The host's zone from $TZ and from a zone file (and a zone table's region of a zone): a rule that reads
// writes back to the same rule; a file that reads has its transitions in order and each of their local times;
// either gives a zone the time functions know, whose offsets stay within a day and an hour of UTC and whose
// calendar reads any time of the range, and whose listed zone is one of the zone list's; a file's offset at
// any instant is one of its local times' or its rule's. A rule that gives its days reads as the C library
// reads it, around New Year and through a year before 1970 and one after.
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
#include <optional>
#include <string>

#include <ctime>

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

// The zone's local date and time is the C library's, under the same $TZ: either side of New Year (in UTC,
// where the C library turns to the next year's changes) and every few days through 1969 and 2024.
void readsAsTheCLibrary(const std::string& tz, const std::string& id) {
    // $TZ as it was afterwards, for the targets run after this one.
    struct Restore {
        std::optional<std::string> before;
        ~Restore() {
            if (before)
                ::setenv("TZ", before->c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }
    } restore{std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt};
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();
    const Calendar calendar(id);
    const auto agrees = [&](std::int64_t at) {
        const auto when = static_cast<time_t>(at);
        std::tm local{};
        if (!::localtime_r(&when, &local))
            return;
        const DateComponents parts = calendar.components(WallTime{std::chrono::seconds(at)});
        fuzz::require(parts.year == local.tm_year + 1900 && parts.month == local.tm_mon + 1 &&
                          parts.day == local.tm_mday && parts.hour == local.tm_hour &&
                          parts.minute == local.tm_min && parts.second == local.tm_sec,
                      "the C library's local time");
    };
    for (const std::int64_t newYear :
         {-2208988800LL, -31536000LL, 0LL, 31536000LL, 1704067200LL, 1735689600LL, 4102444800LL})
        for (const std::int64_t d : {-86400LL, -3601LL, -1LL, 0LL, 1799LL, 7200LL, 86400LL})
            agrees(newYear + d);
    for (const std::int64_t from : {-31536000LL, 1704067200LL})
        for (std::int64_t at = from; at < from + 366 * 86400LL; at += 3 * 86400 - 1799)
            agrees(at);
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
        const std::string id = hostTimeZoneId(files);
        zoneHolds(id);
        // Named with its days, the text is no zone file's name: the C library reads it as a rule too.
        if (rule && rule->daylight && !rule->daylight->daysUnsaid)
            readsAsTheCLibrary(std::string(body), id);
        return;
    }
    if (const auto file = parseZoneFile(body)) {
        fuzz::require(!file->types.empty(), "a local time at least");
        for (std::size_t i = 0; i < file->transitions.size(); ++i) {
            fuzz::require(file->transitions[i].type < file->types.size(), "each transition to a local time");
            fuzz::require(i == 0 || file->transitions[i - 1].at < file->transitions[i].at,
                          "transitions in order");
        }
        // Each instant is read in one of the file's local times, or by its rule.
        for (const std::int64_t at : {-5000000000LL, 0LL, 1700000000LL, 4000000000LL, 9000000000LL}) {
            const std::int32_t offset = offsetInZoneFile(*file, at);
            fuzz::require(
                std::any_of(file->types.begin(), file->types.end(),
                            [&](const ZoneFile::LocalTime& t) { return t.offset == offset; }) ||
                    (file->footer && (offset == file->footer->offset ||
                                      (file->footer->daylight && offset == file->footer->daylight->offset))),
                "an offset of the file's");
        }
    }
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc) << body;
    auto files = none;
    files.tzVariable = scratchFile().string();
    zoneHolds(hostTimeZoneId(files));
}
