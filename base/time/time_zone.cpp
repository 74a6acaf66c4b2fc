#include "base/time/time_zone.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"
#include "base/time/zone_rules.hpp"

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/dtrule.h>
#include <unicode/locid.h>
#include <unicode/rbtz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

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

// The host's zone: ICU's own name for it, or a zone of the host's rule or file and the name it goes by.
struct HostZone {
    std::string id;
    std::unique_ptr<icu::TimeZone> zone;
    /// Where a zone named by the zoneinfo folder lies, as its zone tables say ("CL"); empty when unsaid.
    std::string region = {};
};

// A local time as ICU's rules hold it: the lower of a rule's two offsets is the raw one, so that a daylight
// time behind the standard one (Ireland's winter) is a saving of the other.
struct Period {
    std::string name;
    std::int32_t raw = 0;
    std::int32_t saving = 0;
    bool operator==(const Period&) const = default;
};

constexpr std::int64_t secondsPerDay = 86400;

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

bool leapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int monthLength(std::int64_t y, int m) {
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : lengths[static_cast<size_t>(m - 1)];
}

// The day of a change in a year, in days since the epoch.
std::int64_t changeDay(std::int64_t year, const PosixZoneRule::Change& c) {
    using Kind = PosixZoneRule::Change::Kind;
    if (c.kind == Kind::dayOfYear)
        return daysFromCivil(year, 1, 1) + c.day;
    if (c.kind == Kind::julian)
        return daysFromCivil(year, 1, 1) + c.day - 1 + (leapYear(year) && c.day > 59);
    const std::int64_t first = daysFromCivil(year, c.month, 1);
    const auto weekday = static_cast<int>(((first + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    int day = 1 + (c.day - weekday + 7) % 7 + 7 * (c.week - 1);
    while (day > monthLength(year, c.month))
        day -= 7;
    return first + day - 1;
}

// The times a zone file's transitions are taken from and to: 1800-01-01 and 9999-12-31, the years the
// program shows.
constexpr std::int64_t firstFileTime = -5364662400;
constexpr std::int64_t lastFileTime = 253402214400;

// The year of an instant, in UTC, held to those times.
std::int64_t yearOf(std::int64_t instant) {
    const std::int64_t at = std::clamp(instant, firstFileTime, lastFileTime);
    const std::int64_t days = at / secondsPerDay - (at % secondsPerDay < 0);
    std::int64_t year = 1970 + days / 366;
    while (daysFromCivil(year + 1, 1, 1) <= days)
        ++year;
    while (daysFromCivil(year, 1, 1) > days)
        --year;
    return year;
}

// When a rule's daylight time begins and ends for a year, as the C library reckons them: from the year's
// start, except that a year before 1970 counts from 1970's (its days still found on its own calendar). Either
// may fall in another year (a day at 51:00, or at -167:00).
std::pair<std::int64_t, std::int64_t> changesOf(std::int64_t year, const PosixZoneRule& rule) {
    const auto& d = *rule.daylight;
    const std::int64_t first = daysFromCivil(year, 1, 1);
    const std::int64_t counted = std::max<std::int64_t>(first, 0);
    const auto at = [&](const PosixZoneRule::Change& c, std::int32_t before) {
        return (counted + changeDay(year, c) - first) * secondsPerDay + c.time - before;
    };
    return {at(d.start, rule.offset), at(d.end, d.offset)};
}

// Whether a rule keeps daylight time at an instant of a year (in UTC), as the C library reckons it: by that
// year's two changes alone, daylight time between them when it begins first, else outside them (in the
// south); never when both fall at the same instant.
bool daylightIn(std::int64_t year, const PosixZoneRule& rule, std::int64_t instant) {
    const auto [start, end] = changesOf(year, rule);
    return start > end ? instant < end || instant >= start : instant >= start && instant < end;
}

// ICU's form of a change, when it has one: a day of the year counting February 29 has none after it.
std::unique_ptr<icu::DateTimeRule> dateRule(const PosixZoneRule::Change& c) {
    using Kind = PosixZoneRule::Change::Kind;
    const std::int32_t ms = c.time * 1000;
    if (c.kind == Kind::monthWeekDay)
        return std::make_unique<icu::DateTimeRule>(c.month - 1, c.week == 5 ? -1 : c.week, c.day + 1, ms,
                                                   icu::DateTimeRule::WALL_TIME);
    const int julian = c.kind == Kind::julian ? c.day : c.day + 1;
    if (c.kind == Kind::dayOfYear && c.day >= 59)
        return nullptr;
    int month = 1, day = julian;
    while (day > monthLength(1970, month))
        day -= monthLength(1970, month++);
    return std::make_unique<icu::DateTimeRule>(month - 1, day, ms, icu::DateTimeRule::WALL_TIME);
}

icu::UnicodeString ustr(const std::string& s) {
    return icu_support::fromUtf8(s);
}

// A rule's standard and daylight times as ICU holds them.
std::pair<Period, Period> periodsOf(const PosixZoneRule& rule) {
    const auto& d = *rule.daylight;
    const std::int32_t low = std::min(rule.offset, d.offset);
    return {{rule.name, low, rule.offset - low}, {d.name, low, d.offset - low}};
}

// The local time a rule gives at an instant.
Period periodAt(const PosixZoneRule& rule, std::int64_t instant) {
    if (!rule.daylight)
        return {rule.name, rule.offset, 0};
    const bool daylight = daylightIn(yearOf(instant), rule, instant);
    const auto [standard, summer] = periodsOf(rule);
    return daylight ? summer : standard;
}

// The first year from `year` on from which ICU's two annual rules give the C library's answer, if any: they
// do when each year's changes fall within it, at two instants, in the same order every year (the calendar
// repeats every 400 years); else a daylight time may run on over New Year into a year the C library reads by
// its own changes, or begin and end in the other order. In its first year ICU reckons both changes from the
// local time before (`year - 1`'s last): one of them may not come first then.
std::optional<std::int64_t> firstAnnualYear(const PosixZoneRule& rule, std::int64_t year) {
    std::optional<bool> north;
    for (std::int64_t y = year - 1; y <= year + 400; ++y) {
        const auto [start, end] = changesOf(y, rule);
        const std::int64_t first = daysFromCivil(y, 1, 1) * secondsPerDay;
        const std::int64_t next = daysFromCivil(y + 1, 1, 1) * secondsPerDay;
        if (start < first || start >= next || end < first || end >= next || start == end)
            return std::nullopt;
        if (north.value_or(start < end) != (start < end))
            return std::nullopt;
        north = start < end;
    }
    const std::int64_t saving = rule.daylight->offset - rule.offset;
    for (std::int64_t y = year; y <= year + 400; ++y) {
        const auto [start, end] = changesOf(y, rule);
        if (*north ? start < end + saving : end < start - saving)
            return y;
    }
    return std::nullopt;
}

class ZoneBuilder {
public:
    ZoneBuilder(const std::string& id, const Period& initial)
        : zone_(std::make_unique<icu::RuleBasedTimeZone>(
              ustr(id),
              new icu::InitialTimeZoneRule(ustr(initial.name), initial.raw * 1000, initial.saving * 1000))),
          last_(initial) {}

    void add(std::int64_t at, const Period& period) {
        if (period == last_)
            return;
        last_ = period;
        auto same = std::find_if(historic_.begin(), historic_.end(),
                                 [&](const auto& h) { return h.first == period; });
        if (same == historic_.end())
            same = historic_.insert(historic_.end(), {period, {}});
        same->second.push_back(static_cast<UDate>(at) * 1000.0);
    }
    void noteLast(std::int64_t at) { lastAt_ = at; }

    // The rule after the last change (from `year` on when there is none): each year worked out as the C
    // library reads it, then ICU's annual rules from where they say the same, else each year to 2200. The
    // annual rules start two years after the last change, so that none comes before it in its own year, and
    // after 1970 (before, the C library's years are not their own).
    void follow(const PosixZoneRule& rule, std::int64_t year) {
        const auto& d = *rule.daylight;
        const auto [standard, daylight] = periodsOf(rule);
        auto start = dateRule(d.start), end = dateRule(d.end);
        const auto annual =
            start && end
                ? firstAnnualYear(rule, std::max<std::int64_t>(lastAt_ != noChange ? year + 2 : year, 1971))
                : std::nullopt;
        if (annual && *annual <= 9999) {
            workOut(rule, standard, daylight, year - 1, *annual - 1);
            const auto first = static_cast<int32_t>(*annual);
            finals_.push_back(std::make_unique<icu::AnnualTimeZoneRule>(
                ustr(daylight.name), daylight.raw * 1000, daylight.saving * 1000, start.release(), first,
                icu::AnnualTimeZoneRule::MAX_YEAR));
            finals_.push_back(std::make_unique<icu::AnnualTimeZoneRule>(
                ustr(standard.name), standard.raw * 1000, standard.saving * 1000, end.release(), first,
                icu::AnnualTimeZoneRule::MAX_YEAR));
            return;
        }
        workOut(rule, standard, daylight, year - 1, 2200);
    }

    std::unique_ptr<icu::TimeZone> finish() {
        UErrorCode status = U_ZERO_ERROR;
        for (auto& [period, times] : historic_)
            zone_->addTransitionRule(new icu::TimeArrayTimeZoneRule(ustr(period.name), period.raw * 1000,
                                                                    period.saving * 1000, times.data(),
                                                                    static_cast<int32_t>(times.size()),
                                                                    icu::DateTimeRule::UTC_TIME),
                                     status);
        for (auto& rule : finals_)
            zone_->addTransitionRule(rule.release(), status);
        zone_->complete(status);
        if (U_FAILURE(status))
            return nullptr;
        return std::move(zone_);
    }

private:
    static constexpr std::int64_t noChange = -(std::int64_t{1} << 62);

    // The rule's changes of the years `from` to `to` after the last change, as the C library reads each year
    // (`daylightIn`): at the year's start, and at each of its changes that falls within it.
    void workOut(const PosixZoneRule& rule, const Period& standard, const Period& daylight, std::int64_t from,
                 std::int64_t to) {
        for (std::int64_t y = std::max<std::int64_t>(from, yearOf(firstFileTime)); y <= to; ++y) {
            const std::int64_t first = daysFromCivil(y, 1, 1) * secondsPerDay;
            const std::int64_t next = daysFromCivil(y + 1, 1, 1) * secondsPerDay;
            const auto [start, end] = changesOf(y, rule);
            std::array<std::int64_t, 3> points{first, start, end};
            std::sort(points.begin(), points.end());
            for (const std::int64_t at : points)
                if (at >= first && at < next && at > lastAt_)
                    add(at, daylightIn(y, rule, at) ? daylight : standard);
        }
    }

    std::unique_ptr<icu::RuleBasedTimeZone> zone_;
    Period last_;
    std::int64_t lastAt_ = noChange;
    std::vector<std::pair<Period, std::vector<UDate>>> historic_;
    std::vector<std::unique_ptr<icu::AnnualTimeZoneRule>> finals_;
};

std::unique_ptr<icu::TimeZone> zoneOf(const std::string& id, const PosixZoneRule& rule) {
    if (!rule.daylight || rule.daylight->offset == rule.offset) {
        ZoneBuilder fixed(id, {rule.name, rule.offset, 0});
        return fixed.finish();
    }
    ZoneBuilder builder(id, periodAt(rule, firstFileTime));
    builder.follow(rule, yearOf(firstFileTime));
    return builder.finish();
}

std::unique_ptr<icu::TimeZone> zoneOf(const std::string& id, const ZoneFile& file) {
    // The zone starts with the local time in force in 1800, and keeps the one of 9999 after it. Before the
    // first transition the C library keeps the file's first standard time.
    size_t first = 0, initialType = 0, end = file.transitions.size();
    while (initialType + 1 < file.types.size() && file.types[initialType].daylight)
        ++initialType;
    if (file.types[initialType].daylight)
        initialType = 0;
    while (first < end && file.transitions[first].at < firstFileTime)
        initialType = file.transitions[first++].type;
    while (end > first && file.transitions[end - 1].at > lastFileTime)
        --end;
    // A daylight time's saving is reckoned from the standard time before it (after it, at the start).
    std::int32_t standard = file.types[initialType].offset;
    for (size_t i = first; file.types[initialType].daylight && i < end; ++i)
        if (!file.types[file.transitions[i].type].daylight) {
            standard = file.types[file.transitions[i].type].offset;
            break;
        }
    const auto period = [&](const ZoneFile::LocalTime& t) {
        if (!t.daylight)
            standard = t.offset;
        const std::int32_t raw = t.daylight && t.offset > standard ? standard : t.offset;
        return Period{t.name, raw, t.offset - raw};
    };
    ZoneBuilder builder(id, period(file.types[initialType]));
    // The file's rule holds from its last transition on (none after 9999 is taken), whatever local time that
    // transition names.
    const bool footed = file.footer && end == file.transitions.size() && end > 0;
    for (size_t i = first; i < end; ++i) {
        const auto& t = file.transitions[i];
        const Period local = period(file.types[t.type]);
        builder.add(t.at, footed && i + 1 == end ? periodAt(*file.footer, t.at) : local);
        builder.noteLast(t.at);
    }
    const bool ruled =
        file.footer && file.footer->daylight && file.footer->daylight->offset != file.footer->offset;
    if (ruled && end == file.transitions.size() && end > 0)
        builder.follow(*file.footer, end == 0 ? 1900 : yearOf(file.transitions[end - 1].at));
    return builder.finish();
}

// ICU's own name for a fixed offset: "UTC", "GMT+08:00", "GMT-03:30", "GMT+05:45:30".
std::optional<std::string> fixedZoneId(std::int32_t offset) {
    if (offset == 0)
        return "UTC";
    const std::int32_t s = offset < 0 ? -offset : offset;
    if (s >= 24 * 3600)
        return std::nullopt;
    const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    std::string id = std::string("GMT") + (offset < 0 ? "-" : "+") + two(s / 3600) + ":" + two(s / 60 % 60);
    if (s % 60)
        id += ":" + two(s % 60);
    return id;
}

std::optional<ZoneFile> zoneFileAt(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > (std::uintmax_t{1} << 22))
        return std::nullopt;
    const auto bytes = contentsOf(file);
    return bytes ? parseZoneFile(*bytes) : std::nullopt;
}

// The zone the C library makes of a rule without its days: the changes of its "posixrules" zone file, moved
// to the rule's offsets, and that file's own rule after its last change. A change written in UT stays; one
// in the local time before it moves by the rule's daylight offset after a daylight time written in local
// time, else by the rule's standard offset less the file's latest standard one (the C library's reckoning).
std::optional<ZoneFile> withChangesOf(const PosixZoneRule& rule, const ZoneFile& rules) {
    if (rules.types.size() < 2)
        return std::nullopt;
    const auto& d = *rule.daylight;
    std::int32_t fileStandard = 0;
    for (auto t = rules.transitions.rbegin(); t != rules.transitions.rend(); ++t)
        if (!rules.types[t->type].daylight) {
            fileStandard = rules.types[t->type].offset;
            break;
        }
    ZoneFile out;
    out.types = {{rule.offset, false, rule.name}, {d.offset, true, d.name}};
    out.written.resize(2);
    out.footer = rules.footer;
    bool daylight = false;
    for (const auto& t : rules.transitions) {
        const auto written = t.type < rules.written.size() ? rules.written[t.type] : ZoneFile::Written{};
        std::int64_t at = t.at;
        if (!written.universal)
            at += daylight && !written.standard ? d.offset : rule.offset - fileStandard;
        daylight = rules.types[t.type].daylight;
        if (out.transitions.empty() || at > out.transitions.back().at)
            out.transitions.push_back({at, daylight ? 1u : 0u});
    }
    return out;
}

// The zone a rule in $TZ gives: a fixed one by ICU's own name, else one built under the rule's text.
HostZone hostZoneOfRule(std::string_view text, const PosixZoneRule& rule, const fs::path& zoneinfo) {
    const bool fixed = !rule.daylight || rule.daylight->offset == rule.offset;
    if (fixed)
        if (auto id = fixedZoneId(rule.offset))
            return {*id, nullptr};
    // "EST5EDT" is a rule and a zone of ICU's too: its name never stands for another zone.
    std::string id(text);
    if (icu_support::zoneListNames(id))
        return {id, nullptr};
    std::unique_ptr<icu::TimeZone> zone;
    // A fixed offset ICU has no name for (a day or more, "EST24") is a zone of its own, without changes.
    if (!fixed && rule.daylight->daysUnsaid)
        if (const auto rules = zoneFileAt(zoneinfo / "posixrules"))
            if (const auto moved = withChangesOf(rule, *rules))
                zone = zoneOf(id, *moved);
    if (!zone)
        zone = zoneOf(id, rule);
    return zone ? HostZone{id, std::move(zone)} : HostZone{"UTC", nullptr};
}

HostZone hostZoneOfFile(std::optional<std::string> name, const ZoneFile& file) {
    // A file without a name goes by ICU's name for its fixed offset, else by its rule's text, which no zone
    // of ICU's is called.
    if (!name && file.footer && !file.footer->daylight &&
        std::all_of(file.types.begin(), file.types.end(),
                    [&](const ZoneFile::LocalTime& t) { return t.offset == file.footer->offset; }))
        if (auto id = fixedZoneId(file.footer->offset))
            return {*id, nullptr};
    std::string id = name ? *name : file.footer ? posixZoneText(*file.footer) : "localtime";
    auto zone = zoneOf(id, file);
    return zone ? HostZone{id, std::move(zone)} : HostZone{"UTC", nullptr};
}

// The region the zoneinfo folder's tables give a zone of it.
std::string regionOfZone(const std::string& name, const fs::path& zoneinfo) {
    for (const char* table : {"zone.tab", "zone1970.tab"}) {
        std::error_code error;
        const fs::path path = zoneinfo / table;
        if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > (std::uintmax_t{1} << 20))
            continue;
        if (const auto text = contentsOf(path))
            if (auto region = regionInZoneTable(*text, name))
                return *std::move(region);
    }
    return {};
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

// As the C library reads the settings: $TZ empty, or a colon alone, is UTC; else the zone file it names
// (under the zoneinfo folder, or a path), else a rule; unset, /etc/localtime. `unnamed` says a zone came from
// a file of no name.
HostZone resolveHostZone(const HostTimeZoneFiles& files, bool* unnamed) {
    std::optional<std::string> name;
    std::optional<fs::path> file;
    std::string_view text;
    if (files.tzVariable && (files.tzVariable->empty() || *files.tzVariable == ":"))
        return {"UTC", nullptr};
    if (files.tzVariable) {
        text = *files.tzVariable;
        if (text.front() == ':')
            text.remove_prefix(1);
        name = fromVariable(text, files.zoneinfo);
        if (text.front() == '/')
            file = fs::path(text);
        else if (looksLikeZoneId(text))
            file = files.zoneinfo / text;
    } else {
        name = fromLocaltime(files);
        file = files.localtime;
    }
    // The cheap way, at start: a name ICU's zone list has is the zone the file holds.
    if (name && icu_support::zoneListNames(*name))
        return {*name, nullptr};
    if (auto zone = file ? zoneFileAt(*file) : std::nullopt) {
        if (unnamed)
            *unnamed = !name;
        HostZone host = hostZoneOfFile(name, *zone);
        if (name && host.zone)
            host.region = regionOfZone(*name, files.zoneinfo);
        return host;
    }
    if (!text.empty())
        if (const auto rule = parsePosixZoneRule(text))
            return hostZoneOfRule(text, *rule, files.zoneinfo);
    // "Europe/Paris" on a host without its zone files: the C library has UTC, but the zone is plain. A bare
    // abbreviation ("CST") is not: it is UTC to the C library and another zone to ICU.
    std::error_code error;
    if (text.find('/') != std::string_view::npos && text.front() != '/' && looksLikeZoneId(text) &&
        !fs::exists(files.zoneinfo / text, error) && icu_support::zoneListNames(text))
        return {std::string(text), nullptr};
    return {"UTC", nullptr};
}

// The regions of the zones named so far, by the names they go by now.
struct NamedRegions {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> regions;
};

NamedRegions& namedRegions() {
    static NamedRegions named;
    return named;
}

std::string regionNamed(std::string_view id) {
    auto& named = namedRegions();
    const std::lock_guard guard(named.lock);
    const auto found = named.regions.find(id);
    return found == named.regions.end() ? std::string() : found->second;
}

std::string named(HostZone zone) {
    if (zone.zone) {
        {
            auto& named = namedRegions();
            const std::lock_guard guard(named.lock);
            if (named.regions.size() >= 64)
                named.regions.clear();
            named.regions[zone.id] = zone.region;
        }
        icu_support::nameZone(zone.id, std::move(zone.zone));
    }
    return std::move(zone.id);
}

// What decides the host's zone, as cheap to read as it can be: $TZ, and the files' links, sizes and times.
struct HostStamp {
    std::optional<std::string> tz;
    std::string link;
    std::array<std::array<std::int64_t, 4>, 5> files{};
    bool operator==(const HostStamp&) const = default;
};

std::array<std::int64_t, 4> stampOf(const char* path, bool follow) {
    struct stat info {};
    if ((follow ? ::stat(path, &info) : ::lstat(path, &info)) != 0)
        return {-1, 0, 0, 0};
    return {static_cast<std::int64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

HostStamp hostStamp(const HostTimeZoneFiles& files) {
    HostStamp stamp;
    stamp.tz = files.tzVariable;
    std::error_code error;
    stamp.link = fs::read_symlink(files.localtime, error).string();
    stamp.files[0] = stampOf(files.localtime.c_str(), false);
    stamp.files[1] = stampOf(files.localtime.c_str(), true);
    stamp.files[2] = stampOf(files.timezone.c_str(), true);
    if (files.tzVariable && !files.tzVariable->empty()) {
        std::string_view text = *files.tzVariable;
        if (text.front() == ':')
            text.remove_prefix(1);
        const fs::path named = !text.empty() && text.front() == '/' ? fs::path(text) : files.zoneinfo / text;
        stamp.files[3] = stampOf(named.c_str(), true);
        // A rule without its days takes them from there.
        stamp.files[4] = stampOf((files.zoneinfo / "posixrules").c_str(), true);
    }
    return stamp;
}

// The years a listed zone must agree with the host's over: the one before now's to the third after it.
struct Span {
    UDate from = 0, to = 0;
    bool operator==(const Span&) const = default;
};

Span spanAround(UDate now) {
    const auto year = yearOf(static_cast<std::int64_t>(now / 1000));
    const auto at = [](std::int64_t y) {
        return static_cast<UDate>(daysFromCivil(y, 1, 1) * secondsPerDay) * 1000;
    };
    return {at(year - 1), at(year + 4)};
}

// More transitions than any listed zone has over the span (a few a year).
constexpr int mostTransitions = 100;

// A zone's offsets over a span, exactly: the one at its start and each change of the total offset, written as
// text so that zones can be looked up by it. nullopt when ICU cannot say them, or when they change more often
// than any listed zone's do.
std::optional<std::string> offsetsOver(const icu::TimeZone& zone, const Span& span) {
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    if (!basic)
        return std::nullopt;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(span.from, false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    int32_t last = raw + dst;
    std::string out = std::to_string(last);
    icu::TimeZoneTransition next;
    int transitions = 0;
    for (UDate at = span.from; basic->getNextTransition(at, false, next) && next.getTime() < span.to;) {
        // ICU may give the same transition again for some rules of ours (a change on the year's first day):
        // one that does not move on ends the reading.
        if (next.getTime() <= at || ++transitions > mostTransitions)
            return std::nullopt;
        at = next.getTime();
        const int32_t total = next.getTo()->getRawOffset() + next.getTo()->getDSTSavings();
        if (total != last)
            out += ' ' + std::to_string(static_cast<std::int64_t>(at / 1000)) + '=' + std::to_string(total);
        last = total;
    }
    return out;
}

// The names a zone of ours goes by over a span (its rules are named after the host's abbreviations).
std::vector<std::string> namesOver(const icu::TimeZone& zone, const Span& span) {
    std::vector<std::string> names;
    const auto note = [&](const icu::TimeZoneRule& rule) {
        icu::UnicodeString name;
        std::string text = icu_support::toStd(rule.getName(name));
        // "+0530" and the like name an offset, not a place.
        if (!text.empty() && text.front() != '+' && text.front() != '-' &&
            std::find(names.begin(), names.end(), text) == names.end())
            names.push_back(std::move(text));
    };
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    if (!basic)
        return names;
    icu::TimeZoneTransition next;
    if (basic->getPreviousTransition(span.from, true, next))
        note(*next.getTo());
    else {
        const icu::InitialTimeZoneRule* initial = nullptr;
        const icu::TimeZoneRule* rules[1]{};
        int32_t count = 0;
        UErrorCode status = U_ZERO_ERROR;
        basic->getTimeZoneRules(initial, rules, count, status);
        if (U_SUCCESS(status) && initial)
            note(*initial);
    }
    int transitions = 0;
    for (UDate at = span.from; basic->getNextTransition(at, false, next) && next.getTime() < span.to;) {
        if (next.getTime() <= at || ++transitions > mostTransitions)
            break;
        at = next.getTime();
        note(*next.getTo());
    }
    return names;
}

// "Etc/GMT-8" for eight hours east: the zone list's fixed zones of whole hours, their signs the POSIX way.
std::optional<std::string> fixedZoneOf(int32_t offsetMs) {
    if (offsetMs % 3'600'000 != 0 || offsetMs < -12 * 3'600'000 || offsetMs > 14 * 3'600'000)
        return std::nullopt;
    const int hours = offsetMs / 3'600'000;
    if (hours == 0)
        return "UTC";
    return "Etc/GMT" + std::string(hours > 0 ? "-" : "+") + std::to_string(hours > 0 ? hours : -hours);
}

// ICU's located zones by their offsets over the span, each list in ICU's order; made again only when the span
// moves on a year.
class ListedZones {
public:
    std::vector<std::string> withOffsets(const std::string& offsets, const Span& span) {
        const std::lock_guard guard(lock_);
        if (!(span_ == span)) {
            byOffsets_.clear();
            span_ = span;
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
                UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
            while (ids && U_SUCCESS(status)) {
                const icu::UnicodeString* id = ids->snext(status);
                if (!id || U_FAILURE(status))
                    break;
                const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(*id));
                if (const auto key = zone ? offsetsOver(*zone, span) : std::nullopt)
                    byOffsets_[*key].push_back(icu_support::toStd(*id));
            }
        }
        const auto found = byOffsets_.find(offsets);
        return found == byOffsets_.end() ? std::vector<std::string>{} : found->second;
    }

private:
    std::mutex lock_;
    Span span_;
    std::map<std::string, std::vector<std::string>> byOffsets_;
};

// The region ICU puts a listed zone in ("AU"); empty for one of no region ("Etc/GMT-8").
std::string regionOfListed(const icu::UnicodeString& zone) {
    char region[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getRegion(zone, region, sizeof region, status);
    return U_SUCCESS(status) ? std::string(region) : std::string();
}

// How many of `names` are among the abbreviations ICU's English names give a listed zone (those of its own
// region's English, "BST" in Britain, "AEST" in Australia, and the plain English ones, "EST").
int namesShared(const icu::UnicodeString& zone, const std::string& region,
                const std::vector<std::string>& names, UDate at) {
    std::vector<std::string> own;
    for (const std::string& locale : {std::string("en"), "en_" + region}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::TimeZoneNames> zoneNames(
            icu::TimeZoneNames::createInstance(icu::Locale(locale.c_str()), status));
        if (!zoneNames || U_FAILURE(status))
            continue;
        for (const auto type : {UTZNM_SHORT_STANDARD, UTZNM_SHORT_DAYLIGHT}) {
            icu::UnicodeString name;
            zoneNames->getDisplayName(zone, type, at, name);
            if (!name.isEmpty())
                own.push_back(icu_support::toStd(name));
        }
    }
    return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(own.begin(), own.end(), name) != own.end();
    }));
}

// Whether ICU holds the zone as the one standing for its kind of time in a region ("America/Toronto" in
// Canada), or in the world when no region is given or the region has none of its own ("Australia/Sydney" for
// the eastern Australian time that Melbourne and Macquarie keep too).
bool standsForItsTime(const icu::UnicodeString& zone, const std::string& region, UDate at) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZoneNames> zoneNames(
        icu::TimeZoneNames::createInstance(icu::Locale::getRoot(), status));
    if (!zoneNames || U_FAILURE(status))
        return false;
    icu::UnicodeString kind, reference;
    zoneNames->getMetaZoneID(zone, at, kind);
    if (kind.isEmpty())
        return false;
    zoneNames->getReferenceZoneID(kind, region.empty() ? "001" : region.c_str(), reference);
    return reference == zone;
}

// A listed zone with the zone's very changes over the span: of those, one of the host zone's own region
// (`region`, when its files say it), else a fixed zone for a zone without changes; then the one going by
// most of the zone's own abbreviations, else the one standing for its kind of time, else the first in ICU's
// order. Else the listed fixed zone of its offset now.
std::string listedZoneLike(const icu::TimeZone& zone, const std::string& offsets,
                           const std::vector<std::string>& names, const std::string& region, const Span& span,
                           UDate now) {
    static ListedZones listed;
    const std::vector<std::string> candidates = listed.withOffsets(offsets, span);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(now, false, raw, dst, status);
    if (U_FAILURE(status))
        return "UTC";
    std::vector<std::string> regions;
    for (const std::string& candidate : candidates)
        regions.push_back(regionOfListed(ustr(candidate)));
    const bool inRegion =
        !region.empty() && std::find(regions.begin(), regions.end(), region) != regions.end();
    if (!inRegion && offsets.find(' ') == std::string::npos)
        if (auto fixed = fixedZoneOf(raw + dst))
            return *fixed;
    if (candidates.empty())
        return fixedZoneOf(raw + dst).value_or("UTC");
    std::vector<std::pair<std::tuple<bool, int, bool>, size_t>> ranked;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const icu::UnicodeString id = ustr(candidates[i]);
        ranked.push_back({{inRegion && regions[i] != region, -namesShared(id, regions[i], names, now),
                           !standsForItsTime(id, inRegion ? region : std::string(), now)},
                          i});
    }
    std::stable_sort(ranked.begin(), ranked.end());
    return candidates[ranked.front().second];
}

} // namespace

std::string listedTimeZoneId(std::string_view id) {
    if (icu_support::zoneListNames(id))
        return std::string(id);
    const auto zone = icu_support::timeZone(id);
    if (!zone)
        return "UTC";
    const UDate now = icu::Calendar::getNow();
    const Span span = spanAround(now);
    const auto offsets = offsetsOver(*zone, span);
    if (!offsets) {
        int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        zone->getOffset(now, false, raw, dst, status);
        return U_SUCCESS(status) ? fixedZoneOf(raw + dst).value_or("UTC") : "UTC";
    }
    // Kept by what decides the answer, not by the name: "localtime" or a rule's text may stand for another
    // zone later.
    static std::mutex lock;
    static std::map<std::string, std::string> found;
    const auto names = namesOver(*zone, span);
    const std::string region = regionNamed(id);
    std::string key = std::to_string(span.from) + '\n' + region + '\n' + *offsets;
    for (const auto& name : names)
        key += '\n' + name;
    {
        const std::lock_guard guard(lock);
        if (const auto it = found.find(key); it != found.end())
            return it->second;
    }
    std::string listed = listedZoneLike(*zone, *offsets, names, region, span, now);
    const std::lock_guard guard(lock);
    if (found.size() >= 64)
        found.clear();
    return found.emplace(std::move(key), std::move(listed)).first->second;
}

std::int32_t offsetInZoneFile(const ZoneFile& file, std::int64_t instant) {
    const auto& changes = file.transitions;
    if (changes.empty() || instant < changes.front().at) {
        const auto standard = std::find_if(file.types.begin(), file.types.end(),
                                           [](const ZoneFile::LocalTime& t) { return !t.daylight; });
        return standard == file.types.end() ? file.types.front().offset : standard->offset;
    }
    if (file.footer && instant >= changes.back().at) {
        const Period period = periodAt(*file.footer, instant);
        return period.raw + period.saving;
    }
    const auto after =
        std::upper_bound(changes.begin(), changes.end(), instant,
                         [](std::int64_t at, const ZoneFile::Transition& t) { return at < t.at; });
    return file.types[std::prev(after)->type].offset;
}

std::vector<std::int32_t> offsetsInZoneFile(const ZoneFile& file, std::int64_t from, std::int64_t to) {
    std::vector<std::int32_t> out{offsetInZoneFile(file, from)};
    const auto add = [&](std::int64_t at) {
        if (at > from && at <= to) {
            const std::int32_t offset = offsetInZoneFile(file, at);
            if (std::find(out.begin(), out.end(), offset) == out.end())
                out.push_back(offset);
        }
    };
    const auto& changes = file.transitions;
    for (auto at = std::upper_bound(changes.begin(), changes.end(), from,
                                    [](std::int64_t a, const ZoneFile::Transition&t) { return a < t.at; });
         at != changes.end() && at->at <= to; ++at)
        add(at->at);
    // On the rule at the end: its two changes of each year, and each new year's start (a year is read by its
    // own changes alone).
    if (file.footer && file.footer->daylight && !changes.empty() && to >= changes.back().at)
        for (std::int64_t year = yearOf(std::max(from, changes.back().at)) - 1; year <= yearOf(to) + 1;
             ++year) {
            const auto [start, end] = changesOf(year, *file.footer);
            add(start);
            add(end);
            add(daysFromCivil(year, 1, 1) * secondsPerDay);
        }
    return out;
}

const ZoneFile* zoneinfoFile(std::string_view id) {
    // Never destroyed: a reader the read stopped waiting for may still ask as the program ends.
    static auto* lock = new std::mutex;
    static auto* files = new std::map<std::string, std::optional<ZoneFile>, std::less<>>;
    // Kept by the folder's own names only, so that a calendar's made-up names add none.
    const fs::path zoneinfo = HostTimeZoneFiles{}.zoneinfo;
    const auto name = zoneNamed(id, zoneinfo);
    if (!name)
        return nullptr;
    const std::lock_guard guard(*lock);
    auto at = files->find(*name);
    if (at == files->end()) {
        auto file = zoneFileAt(zoneinfo / *name);
        if (file && file->types.empty())
            file.reset();
        at = files->emplace(*name, std::move(file)).first;
    }
    return at->second ? &*at->second : nullptr;
}

std::string hostTimeZoneId(const HostTimeZoneFiles& files) {
    return named(resolveHostZone(files, nullptr));
}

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
    // Read again only when what decides it changed: callers ask once per line they format.
    static std::mutex lock;
    static std::optional<std::pair<HostStamp, std::string>> last;
    const auto files = HostTimeZoneFiles::ofThisProcess();
    auto stamp = hostStamp(files);
    const std::lock_guard guard(lock);
    if (last && last->first == stamp)
        return last->second;
    // Reading the host's files spares loading ICU's zone classes at start, before anything formats a time.
    bool unnamed = false;
    auto zone = resolveHostZone(files, &unnamed);
    // A copy of a zone file with no name: ICU's detection may find which zone it is by its contents.
    std::string id;
    if (unnamed)
        if (std::string detected = icuHostTimeZoneId(); detected != "UTC")
            id = std::move(detected);
    if (id.empty())
        id = named(std::move(zone));
    last.emplace(std::move(stamp), id);
    return id;
}

} // namespace tandro
