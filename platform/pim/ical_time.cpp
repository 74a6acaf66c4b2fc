#include "platform/pim/ical_time.hpp"

#include "platform/pim/ical_zone_list.hpp"

#include "base/time/time_zone.hpp"
#include "base/time/zone_rules.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform::ical {

std::optional<WallTime> fromTimeT(time_t seconds) {
    std::int64_t nanoseconds = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(seconds), std::int64_t{1'000'000'000}, &nanoseconds))
        return std::nullopt;
    return WallTime(std::chrono::nanoseconds(nanoseconds));
}

time_t toTimeT(WallTime time) {
    return static_cast<time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

std::int64_t plus(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

std::int64_t times(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min();
    return out;
}

WallTime heldInstant(std::int64_t seconds) {
    if (const auto held = fromTimeT(static_cast<time_t>(seconds)))
        return *held;
    return seconds < 0 ? WallTime::min() : WallTime::max();
}

ICalTimezone* localZone() {
    static ICalTimezone* zone = [] {
        const std::string id = systemTimeZoneId();
        ICalTimezone* found = builtInZoneList().found(
            "local " + id, [&] { return i_cal_timezone_get_builtin_timezone(id.c_str()); });
        return found ? found : i_cal_timezone_get_utc_timezone();
    }();
    return zone;
}

// Days and clock faces are counted here on the proleptic Gregorian calendar: libical counts every year up
// to 1752 divisible by 4 a leap year, so its 1700 has a 29 February, and a time after it would come out a
// day late, a daily rule started before it a day off ever after.

std::int64_t faceSeconds(ICalTime* time) {
    using namespace std::chrono;
    // Counted on from the first of the month, so that a day or month past its end runs on into the next.
    const int months = i_cal_time_get_month(time) - 1;
    const int yearOf = i_cal_time_get_year(time) + (months >= 0 ? months / 12 : (months - 11) / 12);
    const auto monthOf = static_cast<unsigned>(((months % 12) + 12) % 12 + 1);
    const auto day = sys_days(year(yearOf) / month(monthOf) / 1) + days(i_cal_time_get_day(time) - 1);
    const std::int64_t clock = i_cal_time_is_date(time)
                                   ? 0
                                   : i_cal_time_get_hour(time) * 3600 + i_cal_time_get_minute(time) * 60 +
                                         i_cal_time_get_second(time);
    return static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400 + clock;
}

void setFace(ICalTime* time, std::int64_t faceIn) {
    using namespace std::chrono;
    // Held to the years a time writes (0000 to 9999).
    constexpr std::int64_t first = -719528LL * 86400;
    constexpr std::int64_t last = 2932896LL * 86400 + 86399;
    const std::int64_t seconds = std::clamp(faceIn, first, last);
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const std::int64_t clock = seconds - days * 86400;
    const year_month_day date{sys_days(std::chrono::days(days))};
    i_cal_time_set_date(time, static_cast<int>(date.year()),
                        static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())));
    if (!i_cal_time_is_date(time))
        i_cal_time_set_time(time, static_cast<int>(clock / 3600), static_cast<int>(clock / 60 % 60),
                            static_cast<int>(clock % 60));
}

ICalTime* utcTime(std::int64_t seconds) {
    ICalTime* out = i_cal_time_new_null_time();
    i_cal_time_set_is_date(out, FALSE);
    setFace(out, seconds);
    i_cal_time_set_timezone(out, i_cal_timezone_get_utc_timezone());
    return out;
}

namespace {

// libical reads a built-in zone by the changes it lists, which stop at 2037 (its last rule stepped after
// that, a change at a half hour's offset on the wrong hour) and read some older ones otherwise than the
// system's data: a built-in zone is read by the system's zone data instead, as the C library reads it.

// The system's zone files of copies of built-in zones and of built-in zones, each found once in the process.
// Never destroyed: a reader the read stopped waiting for may still ask as the program ends.
struct HostZones {
    std::mutex mutex;
    std::map<void*, const ZoneFile*>
        copies; // by libical's own zone: a time lends it under a wrapper of its own
    std::map<std::string, const ZoneFile*, std::less<>> files; // by TZID
};
HostZones& hostZones() {
    static auto* zones = new HostZones;
    return *zones;
}

// The system's zone file of a built-in zone (its TZID a zone of the system's after libical's prefix, or
// another vendor's), or of a copy of one; none for a zone a calendar names otherwise. With the mutex held.
const ZoneFile* systemFile(HostZones& host, ICalTimezone* zone) {
    if (const auto copy = host.copies.find(i_cal_object_get_native(I_CAL_OBJECT(zone)));
        copy != host.copies.end())
        return copy->second;
    const char* tzid = i_cal_timezone_get_tzid(zone);
    if (!tzid || tzid[0] != '/')
        return nullptr;
    auto [at, fresh] = host.files.try_emplace(tzid, nullptr);
    if (fresh) {
        const std::string_view id(tzid);
        for (std::size_t slash = id.find('/', 1); !at->second && slash != std::string_view::npos;
             slash = id.find('/', slash + 1))
            if (slash + 1 < id.size())
                at->second = zoneinfoFile(id.substr(slash + 1));
    }
    return at->second;
}

} // namespace

void readAsTheBuiltIn(ICalTimezone* copy, ICalTimezone* builtIn) {
    if (!copy || !builtIn)
        return;
    HostZones& host = hostZones();
    const std::lock_guard lock(host.mutex);
    if (const ZoneFile* file = systemFile(host, builtIn))
        host.copies[i_cal_object_get_native(I_CAL_OBJECT(copy))] = file;
}

int offsetAt(ICalTimezone* zone, std::int64_t seconds) {
    {
        HostZones& host = hostZones();
        const std::lock_guard lock(host.mutex);
        if (const ZoneFile* file = systemFile(host, zone))
            return offsetInZoneFile(*file, seconds);
    }
    ICalTime* at = utcTime(seconds);
    int daylight = 0;
    const int out = i_cal_timezone_get_utc_offset_of_utc_time(zone, at, &daylight);
    g_object_unref(at);
    return out;
}

namespace {

/// The offsets a zone may give at the instants that read a face: over a day either side of it (no zone is a
/// day off UTC). Every one, for a zone read by the system's data; else those at either end and every three
/// hours between (a zone may change twice within a day, to an offset neither side has).
std::vector<std::int32_t> offsetsAround(ICalTimezone* zone, std::int64_t face) {
    constexpr std::int64_t day = 86400;
    {
        HostZones& host = hostZones();
        const std::lock_guard lock(host.mutex);
        if (const ZoneFile* file = systemFile(host, zone))
            return offsetsInZoneFile(*file, face - day, face + day);
    }
    std::vector<std::int32_t> out;
    for (std::int64_t at = face - day; at <= face + day; at += day / 8) {
        const std::int32_t offset = offsetAt(zone, at);
        if (std::find(out.begin(), out.end(), offset) == out.end())
            out.push_back(offset);
    }
    return out;
}

} // namespace

std::int64_t zonedSeconds(ICalTime* time) {
    const std::int64_t face = faceSeconds(time);
    if (i_cal_time_is_utc(time))
        return face;
    // The time's zone is only lent: releasing it would free a zone libical shares (the local one too).
    ICalTimezone* lent = i_cal_time_get_timezone(time);
    ICalTimezone* zone = lent ? lent : localZone();
    // The offsets that may hold there, and the one in force where each of them puts the face, in turn.
    std::vector<std::int32_t> offsets = offsetsAround(zone, face);
    std::vector<std::int32_t> there;
    for (std::size_t i = 0; i < offsets.size() && i < 32; ++i) {
        there.push_back(offsetAt(zone, face - offsets[i]));
        if (std::find(offsets.begin(), offsets.end(), there.back()) == offsets.end())
            offsets.push_back(there.back());
    }
    // Each instant read at its own offset: the first counts where more than one is (the clocks went back).
    std::optional<std::int64_t> first;
    for (std::size_t i = 0; i < there.size(); ++i)
        if (there[i] == offsets[i] && (!first || face - offsets[i] < *first))
            first = face - offsets[i];
    if (first)
        return *first;
    // None: the clocks skipped the face, and the offset before the change counts: the one in force where
    // the largest offset puts the face, before the change.
    const auto largest =
        std::max_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(there.size()));
    return face - there[static_cast<std::size_t>(largest - offsets.begin())];
}

std::optional<WallTime> instant(ICalTime* time) {
    return fromTimeT(static_cast<time_t>(zonedSeconds(time)));
}

bool written(ICalTime* time) {
    const int month = i_cal_time_get_month(time);
    const int day = i_cal_time_get_day(time);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           std::chrono::year_month_day(std::chrono::year(i_cal_time_get_year(time)),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
               .ok() &&
           i_cal_time_get_hour(time) < 24 && i_cal_time_get_minute(time) < 60 &&
           i_cal_time_get_second(time) <= 60;
}

std::int64_t dayOfFace(std::int64_t face) {
    return face >= 0 ? face / 86400 : -((-face + 86399) / 86400);
}

} // namespace tandro::platform::ical
