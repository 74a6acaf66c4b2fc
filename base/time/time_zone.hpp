#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

struct ZoneFile;

/// Whether ICU knows the time-zone identifier ("Europe/Paris", "UTC", "GMT+02:00").
bool isKnownTimeZone(std::string_view id);
/// The host's time zone ($TZ, else the system setting) as the C library reads it; "UTC" when it cannot be
/// told. Read again only when $TZ or the files that decide it change.
std::string systemTimeZoneId();
/// The identifier to hand the service for a zone: the identifier itself when ICU's zone list names it, else a
/// listed zone with the very same changes from the year before now to the third after (a host's rule or
/// fixed offset has no name of the zone list): one of the zone's own region when the zoneinfo folder's tables
/// give it, else a fixed zone for a zone without changes; then the one going by the zone's own abbreviations,
/// else the one ICU holds as standing for that time ("Australia/Sydney"). Else the listed fixed zone of its
/// offset now ("Etc/GMT-8"), else "UTC".
std::string listedTimeZoneId(std::string_view id);

/// Where the host keeps its time-zone setting.
struct HostTimeZoneFiles {
    std::optional<std::string> tzVariable; ///< $TZ, nullopt when unset
    std::filesystem::path localtime = "/etc/localtime";
    std::filesystem::path timezone = "/etc/timezone";
    std::filesystem::path zoneinfo = "/usr/share/zoneinfo";

    static HostTimeZoneFiles ofThisProcess();
};

/// The host zone's identifier as its files name it, without loading ICU's zone data: $TZ (":Europe/Paris",
/// "Europe/Paris", a path under a zoneinfo folder), else the zoneinfo file /etc/localtime links to, else
/// /etc/timezone when /etc/localtime is a copy of the zone it names. nullopt when they name none of the
/// zoneinfo folder's zones that way; only ICU's own detection can tell then.
std::optional<std::string> readHostTimeZone(const HostTimeZoneFiles& files);

/// The zone the C library reads from the files: ICU's own name for it (a zone of its list, "GMT+08:00" for a
/// fixed rule like "JST-9"), or the name of a zone built from the host's rule or zone file ("CET-1CEST,
/// M3.5.0,M10.5.0/3", a zone newer than ICU's data) that the time-zone functions know from then on. "UTC"
/// where the C library keeps UTC ("", ":", "CST", no file and no rule).
std::string hostTimeZoneId(const HostTimeZoneFiles& files);

/// The offset east of UTC, in seconds, a zone file gives at an instant, as the C library reads it: before its
/// first transition (or without any) its first standard time, from its last on the rule at its end when it
/// gives one, else the local time of the transition before.
std::int32_t offsetInZoneFile(const ZoneFile& file, std::int64_t instant);
/// Each offset a zone file gives at some instant of [from, to], once, as `offsetInZoneFile` reads it: the one
/// at `from`, then the one after each change within.
std::vector<std::int32_t> offsetsInZoneFile(const ZoneFile& file, std::int64_t from, std::int64_t to);
/// The zone file of the zone `id` of the system's zoneinfo folder ("America/Mexico_City"), the one the C
/// library reads under TZ=`id`; null when the folder has no zone of that name. Each is read once in the
/// process and kept as long.
const ZoneFile* zoneinfoFile(std::string_view id);

} // namespace tandro
