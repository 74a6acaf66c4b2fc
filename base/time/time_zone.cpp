#include "base/time/time_zone.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"
#include "base/time/zone_rules.hpp"

#include <unicode/calendar.h>
#include <unicode/dtrule.h>
#include <unicode/rbtz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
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

    // The rule from `year` on: ICU's annual rules when it can say them, else each change worked out to 2200.
    void follow(const PosixZoneRule& rule, std::int64_t year) {
        const auto& d = *rule.daylight;
        const std::int32_t low = std::min(rule.offset, d.offset);
        const Period standard{rule.name, low, rule.offset - low}, daylight{d.name, low, d.offset - low};
        auto start = dateRule(d.start), end = dateRule(d.end);
        if (start && end) {
            const auto first = static_cast<int32_t>(std::clamp<std::int64_t>(year, 1, 9999));
            finals_.push_back(std::make_unique<icu::AnnualTimeZoneRule>(
                ustr(daylight.name), daylight.raw * 1000, daylight.saving * 1000, start.release(), first,
                icu::AnnualTimeZoneRule::MAX_YEAR));
            finals_.push_back(std::make_unique<icu::AnnualTimeZoneRule>(
                ustr(standard.name), standard.raw * 1000, standard.saving * 1000, end.release(), first,
                icu::AnnualTimeZoneRule::MAX_YEAR));
            return;
        }
        for (std::int64_t y = std::max<std::int64_t>(year, 1900); y <= 2200; ++y) {
            // Each change at its local time before it.
            std::array<std::pair<std::int64_t, const Period*>, 2> changes{
                std::pair{changeDay(y, d.start) * secondsPerDay + d.start.time - rule.offset, &daylight},
                std::pair{changeDay(y, d.end) * secondsPerDay + d.end.time - d.offset, &standard}};
            std::sort(changes.begin(), changes.end());
            for (const auto& [at, period] : changes)
                if (at > lastAt_)
                    add(at, *period);
        }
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
    std::unique_ptr<icu::RuleBasedTimeZone> zone_;
    Period last_;
    std::int64_t lastAt_ = -(std::int64_t{1} << 62);
    std::vector<std::pair<Period, std::vector<UDate>>> historic_;
    std::vector<std::unique_ptr<icu::AnnualTimeZoneRule>> finals_;
};

std::unique_ptr<icu::TimeZone> zoneOf(const std::string& id, const PosixZoneRule& rule) {
    if (!rule.daylight || rule.daylight->offset == rule.offset) {
        ZoneBuilder fixed(id, {rule.name, rule.offset, 0});
        return fixed.finish();
    }
    const std::int32_t low = std::min(rule.offset, rule.daylight->offset);
    ZoneBuilder builder(id, {rule.name, low, rule.offset - low});
    builder.follow(rule, 1900);
    return builder.finish();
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

std::unique_ptr<icu::TimeZone> zoneOf(const std::string& id, const ZoneFile& file) {
    // The zone starts with the local time in force in 1800, and keeps the one of 9999 after it.
    size_t first = 0, initialType = 0, end = file.transitions.size();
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
    for (size_t i = first; i < end; ++i) {
        builder.add(file.transitions[i].at, period(file.types[file.transitions[i].type]));
        builder.noteLast(file.transitions[i].at);
    }
    // The file's rule follows its last transition (none after 9999 is taken).
    const bool ruled =
        file.footer && file.footer->daylight && file.footer->daylight->offset != file.footer->offset;
    if (ruled && end == file.transitions.size())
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

// The zone a rule in $TZ gives: a fixed one by ICU's own name, else one built under the rule's text.
HostZone hostZoneOfRule(std::string_view text, const PosixZoneRule& rule) {
    const bool fixed = !rule.daylight || rule.daylight->offset == rule.offset;
    if (fixed)
        if (auto id = fixedZoneId(rule.offset))
            return {*id, nullptr};
    // "EST5EDT" is a rule and a zone of ICU's too: its name never stands for another zone.
    std::string id(text);
    if (icu_support::zoneListNames(id))
        return {id, nullptr};
    auto zone = zoneOf(id, rule);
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

std::optional<ZoneFile> zoneFileAt(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > (std::uintmax_t{1} << 22))
        return std::nullopt;
    const auto bytes = contentsOf(file);
    return bytes ? parseZoneFile(*bytes) : std::nullopt;
}

// As the C library reads the settings: $TZ empty is UTC; else the zone file it names (under the zoneinfo
// folder, or a path), else a rule; unset, /etc/localtime. `unnamed` says a zone came from a file of no name.
HostZone resolveHostZone(const HostTimeZoneFiles& files, bool* unnamed) {
    std::optional<std::string> name;
    std::optional<fs::path> file;
    std::string_view text;
    if (files.tzVariable && files.tzVariable->empty())
        return {"UTC", nullptr};
    if (files.tzVariable && *files.tzVariable != ":") {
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
        return hostZoneOfFile(name, *zone);
    }
    if (!text.empty())
        if (const auto rule = parsePosixZoneRule(text))
            return hostZoneOfRule(text, *rule);
    // "Europe/Paris" on a host without its zone files: the C library has UTC, but the zone is plain. A bare
    // abbreviation ("CST") is not: it is UTC to the C library and another zone to ICU.
    std::error_code error;
    if (text.find('/') != std::string_view::npos && text.front() != '/' && looksLikeZoneId(text) &&
        !fs::exists(files.zoneinfo / text, error) && icu_support::zoneListNames(text))
        return {std::string(text), nullptr};
    return {"UTC", nullptr};
}

std::string named(HostZone zone) {
    if (zone.zone)
        icu_support::nameZone(zone.id, std::move(zone.zone));
    return std::move(zone.id);
}

// What decides the host's zone, as cheap to read as it can be: $TZ, and the files' links, sizes and times.
struct HostStamp {
    std::optional<std::string> tz;
    std::string link;
    std::array<std::array<std::int64_t, 4>, 4> files{};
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
    }
    return stamp;
}

// Whether two zones give the same offsets, tried once a day over a year before `now` and three after.
bool sameOffsets(const icu::TimeZone& a, const icu::TimeZone& b, UDate now) {
    constexpr double day = 24.0 * 3600 * 1000;
    for (double at = now - 366 * day; at < now + 3 * 366 * day; at += day) {
        int32_t rawA = 0, dstA = 0, rawB = 0, dstB = 0;
        UErrorCode status = U_ZERO_ERROR;
        a.getOffset(at, false, rawA, dstA, status);
        b.getOffset(at, false, rawB, dstB, status);
        if (U_FAILURE(status) || rawA + dstA != rawB + dstB)
            return false;
    }
    return true;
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

std::string listedZoneLike(const icu::TimeZone& zone) {
    const UDate now = icu::Calendar::getNow();
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(now, false, raw, dst, status);
    if (U_FAILURE(status))
        return "UTC";
    std::vector<std::string> candidates;
    if (!zone.useDaylightTime())
        if (auto fixed = fixedZoneOf(raw))
            candidates.push_back(*fixed);
    const int32_t wanted = zone.getRawOffset();
    std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
        UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, &wanted, status));
    while (ids && U_SUCCESS(status))
        if (const icu::UnicodeString* id = ids->snext(status); id && U_SUCCESS(status)) {
            std::string name;
            id->toUTF8String(name);
            candidates.push_back(std::move(name));
        } else
            break;
    for (const auto& candidate : candidates)
        if (const auto listed = icu_support::timeZone(candidate); listed && sameOffsets(zone, *listed, now))
            return candidate;
    return fixedZoneOf(raw + dst).value_or("UTC");
}

} // namespace

std::string listedTimeZoneId(std::string_view id) {
    if (icu_support::zoneListNames(id))
        return std::string(id);
    static std::mutex lock;
    static std::map<std::string, std::string, std::less<>> found;
    {
        const std::lock_guard guard(lock);
        if (const auto it = found.find(id); it != found.end())
            return it->second;
    }
    const auto zone = icu_support::timeZone(id);
    std::string listed = zone ? listedZoneLike(*zone) : "UTC";
    const std::lock_guard guard(lock);
    return found.emplace(std::string(id), std::move(listed)).first->second;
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
