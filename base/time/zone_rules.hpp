#pragma once

// The host's own descriptions of a time zone, as the C library reads them: a rule in $TZ ("CET-1CEST,
// M3.5.0,M10.5.0/3", "JST-9", "<+0330>-3:30") and a compiled zone file (TZif). Plain data: no ICU here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// A rule in the C library's $TZ form. Offsets are seconds east of UTC (the text counts them west).
struct PosixZoneRule {
    /// A day of the year on which daylight time starts or ends, and its local time.
    struct Change {
        enum class Kind {
            julian,       ///< "Jn": day 1 to 365, February 29 never counted
            dayOfYear,    ///< "n": day 0 to 365, February 29 counted
            monthWeekDay, ///< "Mm.w.d": weekday d (0 Sunday) of week w (5 the last) of month m
        };
        Kind kind = Kind::monthWeekDay;
        int month = 0; ///< 1 to 12 (monthWeekDay)
        int week = 0;  ///< 1 to 5 (monthWeekDay)
        int day = 0;   ///< the day or weekday, as the kind counts it
        /// Seconds after the day's midnight, in the local time in force before the change: -167 h to 167 h.
        std::int32_t time = 2 * 3600;
        bool operator==(const Change&) const = default;
    };
    struct Daylight {
        std::string name;
        std::int32_t offset = 0;
        Change start, end;
        /// The text gave no days ("CET-1CEST"): the C library takes the changes of its "posixrules" zone
        /// file, and the days above (the United States', M3.2.0,M11.1.0) only when it has none.
        bool daysUnsaid = false;
        bool operator==(const Daylight&) const = default;
    };
    std::string name;
    std::int32_t offset = 0;
    std::optional<Daylight> daylight;
    bool operator==(const PosixZoneRule&) const = default;
};

/// The rule, or nullopt when the text is not one whole (the C library then keeps UTC).
std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text);
/// The rule written back in the same form.
std::string posixZoneText(const PosixZoneRule& rule);

/// A compiled zone file: the local times in force and when each began.
struct ZoneFile {
    struct LocalTime {
        std::int32_t offset = 0; ///< seconds east of UTC
        bool daylight = false;
        std::string name;
        bool operator==(const LocalTime&) const = default;
    };
    struct Transition {
        std::int64_t at = 0; ///< seconds since the epoch
        std::size_t type = 0;
        bool operator==(const Transition&) const = default;
    };
    /// How a local time's changes were first written (the file's indicators), which the C library needs
    /// to move them to other offsets: in standard time, in UT, else in the local time before.
    struct Written {
        bool standard = false;
        bool universal = false;
        bool operator==(const Written&) const = default;
    };
    std::vector<LocalTime> types;
    /// One for each of the types.
    std::vector<Written> written;
    /// In time order; before the first, types[0] holds.
    std::vector<Transition> transitions;
    /// The rule after the last transition (version 2 files on), when the file gives one that reads.
    std::optional<PosixZoneRule> footer;
};

/// The file's contents, or nullopt when they are not a whole zone file.
std::optional<ZoneFile> parseZoneFile(std::string_view bytes);

/// The region (ISO 3166 code, "CL") a zone table of the zoneinfo folder (zone.tab, zone1970.tab: lines of
/// codes, coordinates and zone, tab-separated) gives the zone: the first code of its line; nullopt when no
/// line names it or its code is not two capital letters.
std::optional<std::string> regionInZoneTable(std::string_view table, std::string_view zone);

} // namespace tandro
