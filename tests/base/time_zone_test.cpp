#include "base/icu/icu_time_zone.hpp"
#include "base/time/time_zone.hpp"
#include "base/time/zone_rules.hpp"

#include "scoped_tz.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/strenum.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace tandro;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string bigEndian(std::int64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
    return out;
}

// A version 2 zone file: its local times (offset east, daylight, name), its transitions and its rule after.
std::string zoneFile(const std::vector<ZoneFile::LocalTime>& types,
                     const std::vector<std::pair<std::int64_t, std::uint8_t>>& transitions,
                     const std::string& rule) {
    std::string names;
    std::vector<size_t> at;
    for (const auto& t : types) {
        at.push_back(names.size());
        names += t.name + '\0';
    }
    const auto block = [&](int timeSize) {
        std::string out = "TZif2" + std::string(15, '\0');
        for (const auto count :
             {size_t{0}, size_t{0}, size_t{0}, transitions.size(), types.size(), names.size()})
            out += bigEndian(static_cast<std::int64_t>(count), 4);
        for (const auto& [when, type] : transitions)
            out += bigEndian(when, timeSize);
        for (const auto& [when, type] : transitions)
            out += static_cast<char>(type);
        for (size_t i = 0; i < types.size(); ++i)
            out += bigEndian(types[i].offset, 4) + static_cast<char>(types[i].daylight) +
                   static_cast<char>(at[i]);
        return out + names;
    };
    return block(4) + block(8) + "\n" + rule + "\n";
}

// The zone's offset east of UTC at an instant, in minutes.
int minutesEast(const icu::TimeZone* zone, double unixSeconds) {
    if (!zone)
        return -99999;
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(unixSeconds * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 60000 : -99999;
}

// The first instant in [from, to) at which the zones' offsets differ: each change of either is compared.
std::optional<double> firstDisagreement(const icu::TimeZone& a, const icu::TimeZone& b, double from,
                                        double to) {
    std::vector<double> instants{from};
    for (const icu::TimeZone* zone : {&a, &b}) {
        const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone);
        if (!basic)
            return from;
        icu::TimeZoneTransition next;
        for (double at = from * 1000; basic->getNextTransition(at, false, next) &&
                                      next.getTime() < to * 1000 && next.getTime() > at;) {
            at = next.getTime();
            instants.push_back(at / 1000);
        }
    }
    for (const double at : instants)
        if (minutesEast(&a, at) != minutesEast(&b, at))
            return at;
    return std::nullopt;
}

int minutesEast(const std::string& id, double unixSeconds) {
    return minutesEast(icu_support::timeZone(id).get(), unixSeconds);
}

constexpr double january = 1768478400; // 2026-01-15 12:00 UTC
constexpr double july = 1784116800;    // 2026-07-15 12:00 UTC

} // namespace

TEST(HostTimeZone, ReadFromTheHostsFiles) {
    enum class Localtime { none, absoluteLink, relativeLink, linkOutside, linkToNothing, copy, otherCopy };
    struct Case {
        const char* name;
        std::optional<std::string> tz;
        Localtime localtime;
        std::optional<std::string> timezoneFile;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"TZ names a zone", "Europe/Paris", Localtime::absoluteLink, std::nullopt, "Europe/Paris"},
        {"TZ with a colon", ":Europe/Paris", Localtime::none, std::nullopt, "Europe/Paris"},
        {"TZ a zone's path", "/usr/share/zoneinfo/Europe/Paris", Localtime::none, std::nullopt,
         "Europe/Paris"},
        {"TZ a colon and a path", ":/usr/share/zoneinfo/America/New_York", Localtime::none, std::nullopt,
         "America/New_York"},
        {"TZ a posix zone", "posix/Europe/Paris", Localtime::none, std::nullopt, "Europe/Paris"},
        {"TZ a fixed offset zone", "Etc/GMT-5", Localtime::none, std::nullopt, "Etc/GMT-5"},
        {"TZ an unknown zone", "Nowhere/Land", Localtime::absoluteLink, std::nullopt, std::nullopt},
        {"TZ empty", "", Localtime::absoluteLink, std::nullopt, std::nullopt},
        {"TZ a POSIX rule", "CET-1CEST", Localtime::absoluteLink, std::nullopt, std::nullopt},
        {"TZ a path outside zoneinfo", "/etc/passwd", Localtime::none, std::nullopt, std::nullopt},
        {"TZ climbing out", "../zoneinfo/Europe/Paris", Localtime::none, std::nullopt, std::nullopt},
        {"absolute link", std::nullopt, Localtime::absoluteLink, std::nullopt, "Europe/Paris"},
        {"relative link", std::nullopt, Localtime::relativeLink, std::nullopt, "America/New_York"},
        {"link outside zoneinfo", std::nullopt, Localtime::linkOutside, "Europe/Paris", std::nullopt},
        {"link to nothing", std::nullopt, Localtime::linkToNothing, std::nullopt, std::nullopt},
        {"no localtime", std::nullopt, Localtime::none, "Europe/Paris", std::nullopt},
        {"a copy and its name", std::nullopt, Localtime::copy, "Europe/Paris\n", "Europe/Paris"},
        {"a copy without a name", std::nullopt, Localtime::copy, std::nullopt, std::nullopt},
        {"a copy of another zone", std::nullopt, Localtime::otherCopy, "Europe/Paris", std::nullopt},
        {"a copy and an unknown name", std::nullopt, Localtime::copy, "Nowhere/Land", std::nullopt},
        {"a copy and an empty name", std::nullopt, Localtime::copy, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const fs::path zoneinfo = dir.path() / "usr/share/zoneinfo";
        write(zoneinfo / "Europe/Paris", "TZif Paris");
        write(zoneinfo / "America/New_York", "TZif New York");
        write(zoneinfo / "Etc/GMT-5", "TZif GMT-5");
        write(dir.path() / "elsewhere/Paris", "TZif Paris");
        const fs::path etc = dir.path() / "etc";
        fs::create_directories(etc);
        // A TZ path names the machine's folder; the zones are looked up in the test's.
        HostTimeZoneFiles files{c.tz, etc / "localtime", etc / "timezone", zoneinfo};
        switch (c.localtime) {
        case Localtime::none:
            break;
        case Localtime::absoluteLink:
            fs::create_symlink(zoneinfo / "Europe/Paris", files.localtime);
            break;
        case Localtime::relativeLink:
            fs::create_symlink("../usr/share/zoneinfo/America/New_York", files.localtime);
            break;
        case Localtime::linkOutside:
            fs::create_symlink(dir.path() / "elsewhere/Paris", files.localtime);
            break;
        case Localtime::linkToNothing:
            fs::create_symlink(zoneinfo / "Europe/Nowhere", files.localtime);
            break;
        case Localtime::copy:
            write(files.localtime, "TZif Paris");
            break;
        case Localtime::otherCopy:
            write(files.localtime, "TZif New York");
            break;
        }
        if (c.timezoneFile)
            write(files.timezone, *c.timezoneFile);
        EXPECT_EQ(readHostTimeZone(files), c.expected);
    }
}

TEST(HostTimeZone, TheSystemsZoneIsOneIcuKnows) {
    // The last two are files of the host's zone folder that ICU's zone data may not have.
    for (const char* tz : {"Europe/Paris", ":America/Toronto", "Nowhere/Land", "", "CET-1CEST", "posixrules",
                           "America/Ciudad_Juarez"}) {
        SCOPED_TRACE(tz);
        ScopedTz scoped;
        scoped.set(tz);
        const std::string id = systemTimeZoneId();
        EXPECT_TRUE(isKnownTimeZone(id)) << id;
    }
}

TEST(HostTimeZone, IcusZoneListNamesZonesAndLinks) {
    struct Case {
        const char* id;
        bool named;
    };
    for (const Case& c : {Case{"Europe/Paris", true}, Case{"US/Eastern", true}, Case{"Etc/UTC", true},
                          Case{"UTC", true}, Case{"Africa/Abidjan", true}, Case{"Pacific/Wallis", true},
                          Case{"Nowhere/Land", false}, Case{"", false}, Case{"europe/paris", false},
                          Case{"posixrules", false}, Case{"Europe/Paris/", false}})
        EXPECT_EQ(icu_support::zoneListNames(c.id), c.named) << c.id;
}

TEST(HostTimeZone, RulesReadAsTheCLibraryReadsThem) {
    using Kind = PosixZoneRule::Change::Kind;
    struct Case {
        const char* text;
        std::optional<std::string> written; // as posixZoneText writes it; nullopt: refused
    };
    for (const Case& c : {
             Case{"GMT-8", "GMT-8"},
             Case{"EST5", "EST5"},
             Case{"<+0330>-3:30", "<+0330>-3:30"},
             Case{"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"},
             Case{"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0/2,M10.5.0/3"},
             Case{"EST5EDT", "EST5EDT"},
             Case{"EST5EDT,", "EST5EDT"},
             Case{"CET-1CEST", "CET-1CEST"},
             Case{"AAA3BBB1", "AAA3BBB1"},
             Case{"IST-1GMT0,M10.5.0,M3.5.0/1", "IST-1GMT0,M10.5.0/2,M3.5.0/1"},
             Case{"AAA+3:15:30BBB,J60/2:30,300/167", "AAA3:15:30BBB,J60/2:30,300/167"},
             // Each number of all its digits, as the C library reads it; the first comma may be left out
             // after an offset, not the second (the C library reads no change after a day then).
             Case{"AAA03:030BBB,M03.02.00,M011.1.0/002:00", "AAA3:30BBB,M3.2.0/2,M11.1.0/2"},
             Case{"AAA3BBB2J60,J0300/0002", "AAA3BBB,J60/2,J300/2"},
             Case{"AAA3BBB,J60J300", std::nullopt},
             Case{"AAAy4BBB,M3.2.03M11.1.0", std::nullopt},
             Case{"CTE-1AGMT-04:001,M9.5.1/3", std::nullopt},
             Case{"AAA3BBB,M3.2.0/0168,M11.1.0", std::nullopt},
             Case{"AAA3BBB,J0366,J300", std::nullopt},
             Case{"CST", std::nullopt},
             Case{"", std::nullopt},
             Case{"GM-1", std::nullopt},
             Case{"GMT-25", std::nullopt},
             Case{"CET-1CEST,M3.5.0", std::nullopt},
             Case{"CET-1CEST,M13.5.0,M10.5.0", std::nullopt},
             Case{"CET-1CEST,M3.6.0,M10.5.0", std::nullopt},
             Case{"CET-1CEST,J0,J100", std::nullopt},
             Case{"CET-1CEST,M3.5.0/168,M10.5.0", std::nullopt},
             Case{"CET-1 CEST", std::nullopt},
             Case{"<AB>1", std::nullopt},
         }) {
        const auto rule = parsePosixZoneRule(c.text);
        EXPECT_EQ(rule ? std::optional(posixZoneText(*rule)) : std::nullopt, c.written) << c.text;
        if (rule) {
            EXPECT_EQ(parsePosixZoneRule(posixZoneText(*rule)), rule) << c.text;
        }
    }
    const auto cet = parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(cet && cet->daylight);
    EXPECT_EQ(cet->offset, 3600);
    EXPECT_EQ(cet->daylight->offset, 7200);
    EXPECT_EQ(cet->daylight->end, (PosixZoneRule::Change{Kind::monthWeekDay, 10, 5, 0, 3 * 3600}));
    EXPECT_FALSE(cet->daylight->daysUnsaid);
    // Without its days, the C library's own when it has no "posixrules" file: the United States'.
    const auto unsaid = parsePosixZoneRule("CET-1CEST");
    ASSERT_TRUE(unsaid && unsaid->daylight);
    EXPECT_TRUE(unsaid->daylight->daysUnsaid);
    EXPECT_EQ(unsaid->daylight->start, (PosixZoneRule::Change{Kind::monthWeekDay, 3, 2, 0, 2 * 3600}));
    EXPECT_EQ(unsaid->daylight->end, (PosixZoneRule::Change{Kind::monthWeekDay, 11, 1, 0, 2 * 3600}));
}

// Each form of $TZ and of the zone files gives the offsets the C library gives, under a name that ICU reads
// as that zone: a fixed offset by ICU's own name, a rule or a newer zone under its own.
TEST(HostTimeZone, TheHostsZoneHasTheOffsetsTheCLibraryGives) {
    const TempDir dir;
    const fs::path zoneinfo = dir.path() / "zoneinfo";
    // A zone newer than ICU's data: -7 before 2020, then -6 with daylight time by the US rules.
    const std::string newer =
        zoneFile({{-25200, false, "MST"}, {-21600, false, "CST"}, {-18000, true, "CDT"}},
                 {{1583658000, 2}, {1604217600, 1}}, "CST6CDT,M3.2.0,M11.1.0");
    write(zoneinfo / "America/Newer_Town", newer);
    write(dir.path() / "elsewhere/zone", zoneFile({{20700, false, "+0545"}}, {}, "<+0545>-5:45"));
    write(zoneinfo / "Europe/Paris", "TZif Paris");
    write(zoneinfo / "Nowhere/Land", "not a zone file");
    struct Case {
        std::optional<std::string> tz;
        std::optional<std::string> id; // nullopt: any name, judged by its offsets
        int january, july;             // minutes east
    };
    const std::string newerPath = (zoneinfo / "America/Newer_Town").string();
    const Case cases[] = {
        {"GMT-8", "GMT+08:00", 480, 480},
        {"GMT+5", "GMT-05:00", -300, -300},
        {"JST-9", "GMT+09:00", 540, 540},
        {"EST5", "GMT-05:00", -300, -300},
        {"<+0330>-3:30", "GMT+03:30", 210, 210},
        {"<+0545>-5:45:30", "GMT+05:45:30", 345, 345},
        {"UTC0", "UTC", 0, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3", 60, 120},
        {":CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3", 60, 120},
        {"EST5EDT", std::nullopt, -300, -240},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", std::nullopt, 780, 720},
        {"IST-1GMT0,M10.5.0,M3.5.0/1", std::nullopt, 0, 60},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", std::nullopt, -120, -60},
        {"AAA3BBB,J60,J300", std::nullopt, -180, -120},
        {"XXX-2YYY,59,300", std::nullopt, 120, 180},
        {"CST", "UTC", 0, 0},
        {"", "UTC", 0, 0},
        {":", "UTC", 0, 0}, // not the zone of the host's files
        {"Nowhere/Land", "UTC", 0, 0},
        {"Europe/Paris", "Europe/Paris", 60, 120},
        {"Asia/Tokyo", "Asia/Tokyo", 540, 540}, // no file of it here
        {"America/Newer_Town", "America/Newer_Town", -360, -300},
        {":" + newerPath, "America/Newer_Town", -360, -300},
        {(dir.path() / "elsewhere/zone").string(), "GMT+05:45", 345, 345},
        {std::nullopt, "America/Newer_Town", -360, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz.value_or("(unset)"));
        const fs::path etc = dir.path() / "etc";
        fs::remove_all(etc);
        fs::create_directories(etc);
        fs::create_symlink(zoneinfo / "America/Newer_Town", etc / "localtime");
        const std::string id = hostTimeZoneId({c.tz, etc / "localtime", etc / "timezone", zoneinfo});
        if (c.id) {
            EXPECT_EQ(id, *c.id);
        }
        EXPECT_TRUE(isKnownTimeZone(id)) << id;
        EXPECT_EQ(minutesEast(id, january), c.january) << id;
        EXPECT_EQ(minutesEast(id, july), c.july) << id;
    }
    // Before its change the newer zone was seven hours behind.
    EXPECT_EQ(minutesEast("America/Newer_Town", 1500000000), -420);
}

// The service is sent a zone of ICU's list: the host's own name where it is one, else a listed zone with the
// same offsets, else the listed fixed zone of the offset now.
TEST(HostTimeZone, TheServiceIsSentAListedZoneWithTheHostsOffsets) {
    const TempDir dir;
    const fs::path zoneinfo = dir.path() / "zoneinfo";
    write(zoneinfo / "America/Newer_Town",
          zoneFile({{-25200, false, "MST"}, {-21600, false, "CST"}, {-18000, true, "CDT"}},
                   {{1583658000, 2}, {1604217600, 1}}, "CST6CDT,M3.2.0,M11.1.0"));
    write(zoneinfo / "America/Newer_Cape", zoneFile({{-10800, false, "-03"}}, {}, "<-03>3"));
    // The zone tables put them in the United States and in Chile.
    write(zoneinfo / "zone.tab", "# comment\nUS\t+4000-08800\tAmerica/Newer_Town\tCentral\n"
                                 "CL\t-4534-07204\tAmerica/Newer_Cape\n");
    struct Case {
        std::string tz;
        std::optional<std::string> listed; // nullopt: any listed zone, judged by its offsets
        int january, july;
    };
    const Case cases[] = {
        {"GMT-8", "Etc/GMT-8", 480, 480},
        {"EST5", "Etc/GMT+5", -300, -300},
        {"UTC0", "UTC", 0, 0},
        {"<+0545>-5:45", std::nullopt, 345, 345},
        {"<+0545>-5:45:30", "UTC", 0, 0}, // no listed zone has it
        {"CET-1CEST,M3.5.0,M10.5.0/3", std::nullopt, 60, 120},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", std::nullopt, 780, 720},
        // A zone of the host's own region, that region's own for its kind of time.
        {"America/Newer_Town", "America/Chicago", -360, -300},
        {"America/Newer_Cape", "America/Punta_Arenas", -180, -180},
        {"Europe/Paris", "Europe/Paris", 60, 120},
        // The zones of the host's own rule, by its changes to the second and then its abbreviations.
        {"EET-2EEST,M3.5.0/3,M10.5.0/4", "Europe/Helsinki", 120, 180},
        {"EET-2EEST,M3.5.0,M10.5.0/3", "Europe/Chisinau", 120, 180},
        {"CST5CDT,M3.2.0/0,M11.1.0/1", "America/Havana", -300, -240},
        {"GMT0BST,M3.5.0/1,M10.5.0", "Europe/London", 0, 60},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", "Australia/Sydney", 660, 600},
        {"EST5EDT,M3.2.0,M11.1.0", "America/New_York", -300, -240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        const std::string host = hostTimeZoneId({c.tz, dir.path() / "none", dir.path() / "none", zoneinfo});
        const std::string listed = listedTimeZoneId(host);
        EXPECT_TRUE(icu_support::zoneListNames(listed)) << listed;
        if (c.listed) {
            EXPECT_EQ(listed, *c.listed);
        }
        EXPECT_EQ(minutesEast(listed, january), c.january) << listed;
        EXPECT_EQ(minutesEast(listed, july), c.july) << listed;
        EXPECT_EQ(listedTimeZoneId(host), listed) << "the same each time";
    }
    EXPECT_EQ(listedTimeZoneId("Not/A_Zone"), "UTC");
    // A zone changing every few days, as none of the list does: the fixed zone of its offset now.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::pair<std::int64_t, std::uint8_t>> often;
    for (std::int64_t at = now - 400 * 86400; at < now + 1200 * 86400; at += 4 * 86400)
        often.push_back({at, static_cast<std::uint8_t>(often.size() % 2)});
    write(zoneinfo / "Asia/Often", zoneFile({{3600, false, "AAA"}, {7200, false, "BBB"}}, often, ""));
    const std::string changing =
        hostTimeZoneId({"Asia/Often", dir.path() / "none", dir.path() / "none", zoneinfo});
    const std::string listedNow = listedTimeZoneId(changing);
    EXPECT_TRUE(listedNow == "Etc/GMT-1" || listedNow == "Etc/GMT-2") << listedNow;
    EXPECT_EQ(minutesEast(listedNow, static_cast<double>(now)),
              minutesEast(changing, static_cast<double>(now)));
    // A copied zone file of no name and no rule goes by "localtime", whatever zone it holds now.
    const fs::path etc = dir.path() / "etc";
    for (const auto& [offset, listed] : {std::pair{10800, "Etc/GMT-3"}, std::pair{-18000, "Etc/GMT+5"}}) {
        write(etc / "localtime", zoneFile({{offset, false, "ZZZ"}}, {}, ""));
        const std::string host =
            hostTimeZoneId({std::nullopt, etc / "localtime", etc / "timezone", zoneinfo});
        EXPECT_EQ(host, "localtime");
        EXPECT_EQ(listedTimeZoneId(host), listed);
    }
}

// Over every rule of the host's zone files, the listed zone has the host's offsets at every instant of the
// year before now and the three after, or no listed zone has them.
TEST(HostTimeZone, TheListedZoneOfEachRuleOfTheHostsZoneFilesHasItsOffsets) {
    const fs::path zoneinfo = "/usr/share/zoneinfo";
    if (!fs::is_directory(zoneinfo))
        GTEST_SKIP() << "no zone files on this host";
    std::set<std::string> rules;
    for (const auto& entry : fs::recursive_directory_iterator(zoneinfo)) {
        std::ifstream in(entry.path(), std::ios::binary);
        if (!entry.is_regular_file() || !in)
            continue;
        if (const auto file = parseZoneFile(std::string(std::istreambuf_iterator<char>(in), {}));
            file && file->footer)
            rules.insert(posixZoneText(*file->footer));
    }
    ASSERT_GT(rules.size(), 50u);
    const double now = icu::Calendar::getNow() / 1000;
    const double from = now - 366 * 86400.0, to = now + 3 * 366 * 86400.0;
    std::vector<std::unique_ptr<icu::TimeZone>> everyListed;
    const auto noneListedAgrees = [&](const icu::TimeZone& host) {
        if (everyListed.empty()) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createEnumeration(status));
            while (const icu::UnicodeString* id = ids->snext(status))
                everyListed.emplace_back(icu::TimeZone::createTimeZone(*id));
        }
        return std::none_of(everyListed.begin(), everyListed.end(),
                            [&](const auto& zone) { return !firstDisagreement(host, *zone, from, to); });
    };
    const TempDir dir;
    for (const std::string& rule : rules) {
        SCOPED_TRACE(rule);
        const std::string host = hostTimeZoneId({rule, dir.path() / "none", dir.path() / "none", dir.path()});
        const std::string listed = listedTimeZoneId(host);
        EXPECT_TRUE(icu_support::zoneListNames(listed)) << listed;
        const auto hostZone = icu_support::timeZone(host);
        const auto listedZone = icu_support::timeZone(listed);
        ASSERT_TRUE(hostZone && listedZone) << host << " " << listed;
        if (const auto at = firstDisagreement(*hostZone, *listedZone, from, to)) {
            EXPECT_TRUE(noneListedAgrees(*hostZone)) << listed << " disagrees at " << *at;
        }
    }
}

TEST(HostTimeZone, TheSystemsZoneIsReadAgainWhenTzChanges) {
    ScopedTz scoped;
    std::vector<std::string> ids;
    for (const char* tz : {"GMT-8", "GMT-8", "JST-9", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        scoped.set(tz);
        ids.push_back(systemTimeZoneId());
    }
    EXPECT_EQ(
        ids, (std::vector<std::string>{"GMT+08:00", "GMT+08:00", "GMT+09:00", "CET-1CEST,M3.5.0,M10.5.0/3"}));
    EXPECT_EQ(minutesEast(ids.back(), july), 120);
}

TEST(HostTimeZone, ZoneFilesReadWhole) {
    const std::string file = zoneFile({{3600, false, "CET"}, {7200, true, "CEST"}}, {{0, 1}, {100, 0}},
                                      "CET-1CEST,M3.5.0,M10.5.0/3");
    const auto read = parseZoneFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->types, (std::vector<ZoneFile::LocalTime>{{3600, false, "CET"}, {7200, true, "CEST"}}));
    EXPECT_EQ(read->transitions, (std::vector<ZoneFile::Transition>{{0, 1}, {100, 0}}));
    EXPECT_EQ(read->footer, parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3"));
    // Every cut is refused or reads; none reads past its end (the sanitizer builds check that).
    for (size_t size = 0; size < file.size(); ++size)
        (void)parseZoneFile(file.substr(0, size));
    EXPECT_FALSE(parseZoneFile(file.substr(0, 60)));
    EXPECT_FALSE(parseZoneFile(zoneFile({{3600, false, "CET"}}, {{100, 0}, {50, 0}}, "CET-1")));
    EXPECT_FALSE(parseZoneFile(zoneFile({{3600, false, "CET"}}, {{100, 3}}, "CET-1")));
    EXPECT_FALSE(parseZoneFile(zoneFile({{100000, false, "FAR"}}, {}, "")));
    // The zone tables' regions: the first of a line's codes.
    const std::string table = "# codes\tcoordinates\tTZ\nCH,DE,LI\t+4723+00832\tEurope/Zurich\tSwiss time\r\n"
                              "US\t+404251-0740023\tAmerica/New_York\nxx\t+00\tNowhere/Land\nbroken line\n";
    EXPECT_EQ(regionInZoneTable(table, "Europe/Zurich"), "CH");
    EXPECT_EQ(regionInZoneTable(table, "America/New_York"), "US");
    EXPECT_EQ(regionInZoneTable(table, "America/New"), std::nullopt);
    EXPECT_EQ(regionInZoneTable(table, "Nowhere/Land"), std::nullopt);
    EXPECT_EQ(regionInZoneTable(table, "coordinates"), std::nullopt);
    // Transitions far outside the years shown are held to them: the zone is built at once.
    const TempDir dir;
    const std::vector<ZoneFile::LocalTime> cet{{3600, false, "CET"}, {7200, true, "CEST"}};
    const std::string rule = "CET-1CEST,M3.5.0,M10.5.0/3";
    write(dir.path() / "far",
          zoneFile(cet, {{-(std::int64_t{1} << 59), 0}, {1700000000, 1}, {std::int64_t{1} << 62, 0}}, rule));
    write(dir.path() / "early",
          zoneFile(cet, {{-(std::int64_t{1} << 59), 1}, {-(std::int64_t{1} << 58), 0}}, rule));
    const std::string far = hostTimeZoneId({(dir.path() / "far").string()});
    EXPECT_EQ(minutesEast(far, 1600000000), 60);
    EXPECT_EQ(minutesEast(far, 1800000000), 120);
    const std::string early = hostTimeZoneId({(dir.path() / "early").string()});
    EXPECT_EQ(minutesEast(early, january), 60);
    EXPECT_EQ(minutesEast(early, july), 120);
}

// Each offset of a span, those of a zone that changes twice within a day too: by its transitions, and by
// the rule at its end.
TEST(HostTimeZone, AZoneFilesOffsetsOverASpanAreEachOneItGives) {
    constexpr std::int64_t hour = 3600;
    constexpr std::int64_t change = 1773100800; // 2026-03-10 00:00 UTC
    ZoneFile file;
    file.types = {{3600, false, "CET"}, {7200, true, "CEST"}};
    file.written = {{}, {}};
    file.transitions = {{0, 0}, {change + 1 * hour, 1}, {change + 18 * hour, 0}, {change + 100 * 86400, 0}};
    // Summer time from 02:00 to 20:00 on the 69th day of each year (10 March).
    file.footer = parsePosixZoneRule("CET-1CEST,J69/2,J69/20");
    ASSERT_TRUE(file.footer);
    const std::int64_t nextYear = change + 365 * 86400;
    const struct {
        const char* name;
        std::int64_t from, to;
        std::vector<std::int32_t> offsets;
    } cases[] = {
        {"the day of both changes", change - 86400, change + 2 * 86400, {3600, 7200}},
        {"between them", change + 2 * hour, change + 17 * hour, {7200}},
        {"from the second on", change + 18 * hour, change + 2 * 86400, {3600}},
        {"a day without a change", change - 3 * 86400, change - 2 * 86400, {3600}},
        {"the rule's day of both changes", nextYear - 86400, nextYear + 2 * 86400, {3600, 7200}},
        {"the rule's day after", nextYear + 2 * 86400, nextYear + 3 * 86400, {3600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offsetsInZoneFile(file, c.from, c.to), c.offsets) << c.name;
}

// The C library's own reading of each form, on this machine's zone folder, at instants from 1902 to 2041: a
// rule without its days (from the "posixrules" file), a colon alone, a slim zone file (zic's default).
TEST(HostTimeZone, TheCLibraryAgreesOnEveryForm) {
    const TempDir dir;
    const std::string source = std::string(TANDRO_SOURCE_DIR) + "/tests/base/fixtures/slim_zone.zi";
    ASSERT_EQ(std::system(("zic -b slim -d '" + dir.path().string() + "' '" + source + "'").c_str()), 0);
    const std::string slim = (dir.path() / "Slim/Havana").string();
    std::ifstream in(slim, std::ios::binary);
    const auto slimFile = parseZoneFile(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(slimFile && !slimFile->transitions.empty());
    ASSERT_LT(slimFile->transitions.back().at, 1356998400) << "its last change written out is of 2012";
    ScopedTz scoped;
    const auto agrees = [&](const std::string& tz) {
        SCOPED_TRACE(tz);
        scoped.set(tz.c_str());
        const std::string id = hostTimeZoneId(HostTimeZoneFiles::ofThisProcess());
        const auto zone = icu_support::timeZone(id);
        for (std::int64_t at = -2145916800; at < 2240611200; at += 86400 * 2 + 3607) {
            const auto when = static_cast<time_t>(at);
            std::tm local{};
            ::localtime_r(&when, &local);
            ASSERT_EQ(minutesEast(zone.get(), static_cast<double>(at)), local.tm_gmtoff / 60)
                << id << " at " << at;
        }
    };
    for (const char* tz :
         {"GMT-8", "GMT+5", "JST-9", "EST5", "CET-1CEST,M3.5.0,M10.5.0/3", "CST", "EST5EDT", "<+0330>-3:30",
          "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "IST-1GMT0,M10.5.0,M3.5.0/1", "NZST-12NZDT,M9.5.0,M4.1.0/3",
          "XXX-2YYY,59,300", "AAA3BBB,J60,J300", "Europe/Paris", ":Asia/Kolkata", "America/Ciudad_Juarez",
          "America/Coyhaique", "posixrules",
          // Offsets of a day and more, up to the C library's most, with and without daylight time.
          "EST24", "<-24>24", "<+24>-24", "<+245959>-24:59:59", "<-245959>24:59:59",
          "AAA24BBB,M3.2.0,M11.1.0", "AAA-24BBB-24:59:59,J60,J300",
          // Daylight time beginning past the year's end (day 363 at 51:00: 1 January at 03:00), and ending
          // before the year's start: each year read by its own changes alone, 1970 too.
          "<56A>+15:06qseJ-1:45,363/51,J252", "AAA3BBB,J1/-30,J200"}) {
        agrees(tz);
    }
    // One rule without its days only: the C library reads a second one in the same process otherwise.
    agrees("CET-1CEST");
    agrees(":");
    agrees(slim);
    // A file without transitions keeps its first standard time, whatever its rule says.
    write(dir.path() / "unchanging",
          zoneFile({{7200, true, "CEST"}, {3600, false, "CET"}}, {}, "CET-1CEST,M3.5.0,M10.5.0/3"));
    agrees((dir.path() / "unchanging").string());
}

namespace {

// A local time as the zones compare: the offset east in seconds, the abbreviation, and whether it is the
// later of the rule's two (ICU's zones keep the lower offset as the raw one, so that is the one with a
// saving; the C library's daylight time unless it is behind the standard one, as Ireland's winter).
struct LocalTime {
    std::int64_t offset = 0;
    std::string name;
    bool ahead = false;
    bool operator==(const LocalTime&) const = default;
};

// Each local time and when it began, from the first instant asked on.
using Steps = std::vector<std::pair<std::int64_t, LocalTime>>;

std::string stepText(const Steps& steps, size_t i) {
    if (i >= steps.size())
        return "(none)";
    const auto when = static_cast<time_t>(steps[i].first);
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char at[32];
    std::strftime(at, sizeof at, "%Y-%m-%d %H:%M:%S", &utc);
    const auto& local = steps[i].second;
    return std::string(at) + "Z " + std::to_string(local.offset) + " " + local.name +
           (local.ahead ? " +" : "");
}

// The first step at which two step lists part, or nullopt.
std::optional<std::string> firstParting(const Steps& expected, const Steps& actual) {
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
        if (i >= expected.size() || i >= actual.size() || expected[i] != actual[i])
            return "the C library " + stepText(expected, i) + ", the zone " + stepText(actual, i);
    return std::nullopt;
}

void addStep(Steps& steps, std::int64_t at, const LocalTime& local) {
    if (steps.empty() || steps.back().second != local)
        steps.emplace_back(at, local);
}

// The zone's local times over [from, to), from its own transitions.
Steps zoneSteps(const icu::BasicTimeZone& zone, std::int64_t from, std::int64_t to) {
    const auto local = [](const icu::TimeZoneRule& rule) {
        icu::UnicodeString name;
        std::string text;
        rule.getName(name).toUTF8String(text);
        return LocalTime{(rule.getRawOffset() + rule.getDSTSavings()) / 1000, text,
                         rule.getDSTSavings() != 0};
    };
    Steps steps;
    icu::TimeZoneTransition next;
    if (zone.getPreviousTransition(static_cast<UDate>(from) * 1000, true, next)) {
        addStep(steps, from, local(*next.getTo()));
    } else {
        const icu::InitialTimeZoneRule* initial = nullptr;
        const icu::TimeZoneRule* rules[64]{};
        int32_t count = 64;
        UErrorCode status = U_ZERO_ERROR;
        zone.getTimeZoneRules(initial, rules, count, status);
        if (U_FAILURE(status) || !initial)
            return {};
        addStep(steps, from, local(*initial));
    }
    for (UDate at = static_cast<UDate>(from) * 1000;
         zone.getNextTransition(at, false, next) && next.getTime() < static_cast<UDate>(to) * 1000;) {
        if (next.getTime() <= at)
            break;
        at = next.getTime();
        addStep(steps, static_cast<std::int64_t>(at / 1000), local(*next.getTo()));
    }
    return steps;
}

// The C library's local times over [from, to) under the $TZ set now: read at each of `instants` (in order)
// and a little under every three hours, each change found to the second between two readings that differ.
Steps cLibrarySteps(std::int64_t from, std::int64_t to, std::vector<std::int64_t> instants, bool behind) {
    const auto at = [&](std::int64_t instant) {
        const auto when = static_cast<time_t>(instant);
        std::tm local{};
        ::localtime_r(&when, &local);
        return LocalTime{local.tm_gmtoff, local.tm_zone ? local.tm_zone : "", (local.tm_isdst > 0) != behind};
    };
    for (std::int64_t t = from; t < to; t += 3 * 3600 - 419)
        instants.push_back(t);
    std::sort(instants.begin(), instants.end());
    Steps steps;
    LocalTime last = at(from);
    addStep(steps, from, last);
    std::int64_t lastAt = from;
    for (const std::int64_t instant : instants) {
        if (instant <= lastAt || instant >= to)
            continue;
        const LocalTime now = at(instant);
        if (now != last) {
            // The first second of the new local time.
            std::int64_t low = lastAt, high = instant;
            while (high - low > 1) {
                const std::int64_t mid = low + (high - low) / 2;
                (at(mid) == last ? low : high) = mid;
            }
            addStep(steps, high, at(high));
            if (at(high) != now)
                addStep(steps, instant, now);
        }
        last = now;
        lastAt = instant;
    }
    return steps;
}

constexpr std::int64_t from1900 = -2208988800; // 1900-01-01 00:00 UTC
constexpr std::int64_t to2101 = 4133980800;    // 2101-01-01 00:00 UTC

} // namespace

// The host zone of a rule, in $TZ or after a zone file's last change, has the C library's local time at
// every instant from 1900 to 2100: its offset, abbreviation and daylight time. The C library reads each year
// (in UTC) by that year's own two changes: daylight time between them, or outside them when it ends first,
// never when they meet; a year before 1970 counts its changes from 1970's start.
TEST(HostTimeZone, EveryRuleReadsAsTheCLibraryFrom1900To2100) {
    const char* const rules[] = {
        // Daylight time all year, as RFC 8536 writes it: the C library keeps standard time from New Year
        // (in UTC) to the start, in the west, and from the end to New Year, in the east.
        "EST5EDT,0/0,J365/25",
        "<+01>-1<+02>,0/0,J365/25",
        "<-03>3<-02>,J1/0,J365/25",
        "<+1030>-10:30<+11>-11,0/0,J365/24:30",
        "AAA-10BBB,0/0,365/25",
        "<+00>0<+01>,0/0,J365/25",
        // Each form of day: the Julian day, the day counting February 29, a month's weekday (its last too).
        "CET-1CEST,M3.5.0,M10.5.0/3",
        "EST5EDT,M3.2.0,M11.1.0",
        "AAA3BBB,J60,J300",
        "XXX-2YYY,59,300",
        "AAA3BBB,J59/23,J60/1",
        "XXX-2YYY,58,365",
        "AAA3BBB,M2.5.0,M10.4.6/23:59:59",
        "IST-1GMT0,M10.5.0,M3.5.0/1",
        // Times before midnight and past a day, RFC 8536's -167 to 167 hours.
        "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
        "AAA3BBB,M3.2.0/-167,M11.1.0/167",
        "AAA+3:15:30BBB,J60/2:30,300/167",
        "XXX-5YYY,J1/-30,J200/100",
        "AAA3BBB,J1/-30,J200",
        "<56A>+15:06qseJ-1:45,363/51,J252",
        "AAA-14BBB-13,J1/0,J10",
        "AAA3BBB,J365/167,J10/-167",
        // The south: daylight time across New Year, its changes days or hours from it.
        "NZST-12NZDT,M9.5.0,M4.1.0/3",
        "AEST-10AEDT,M10.1.0,M4.1.0/3",
        "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
        "AAA-5BBB,J365/23,J1/1",
        "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
        // Changes days apart whose order swaps between years, and changes that meet.
        "AAA3BBB,M4.1.0,J95",
        "AAA-1BBB,J95,M4.1.0",
        "AAA3BBB,M2.5.0,59",
        "AAA-9BBB,M12.5.0/30,J1/6",
        "AAA3BBB,M3.2.0/2,M3.2.0/3",
        "AAA3BBB,J100/2,J100/2",
        // Daylight time a day behind for a day: reckoned from the standard time, its end comes first.
        "AAA-14:30BBB14,J61,J61",
    };
    ScopedTz scoped;
    const auto agrees = [&](const std::string& tz, const PosixZoneRule& rule) {
        SCOPED_TRACE(tz);
        scoped.set(tz.c_str());
        const std::string id = hostTimeZoneId(HostTimeZoneFiles::ofThisProcess());
        const auto zone = icu_support::timeZone(id);
        const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
        ASSERT_TRUE(basic) << id;
        const Steps ours = zoneSteps(*basic, from1900, to2101);
        // Read every half hour for a day either side of each of the zone's changes and each New Year.
        std::vector<std::int64_t> instants;
        const auto around = [&](std::int64_t at) {
            for (std::int64_t d = -86400; d <= 86400; d += 1800)
                instants.push_back(at + d);
            instants.push_back(at - 1);
        };
        for (const auto& [at, local] : ours)
            around(at);
        for (int year = 1900; year <= 2100; ++year) {
            std::tm start{};
            start.tm_mday = 1;
            start.tm_year = year - 1900;
            around(static_cast<std::int64_t>(::timegm(&start)));
        }
        const bool behind = rule.daylight && rule.daylight->offset < rule.offset;
        const Steps theirs = cLibrarySteps(from1900, to2101, std::move(instants), behind);
        EXPECT_EQ(firstParting(theirs, ours), std::nullopt) << id;
    };
    for (const char* text : rules) {
        const auto rule = parsePosixZoneRule(text);
        ASSERT_TRUE(rule && rule->daylight) << text;
        agrees(text, *rule);
    }
    // After a zone file's last change, its rule reads the same way, before 1970 too.
    const TempDir dir;
    struct Footed {
        const char* name;
        std::int64_t lastChange;
        const char* rule;
    };
    for (const Footed& f : {Footed{"swapping", -631152000, "AAA3BBB,M4.1.0,J95"},
                            Footed{"all_year", 1262304000, "EST5EDT,0/0,J365/25"},
                            Footed{"south", -100000000, "<-04>4<-03>,M9.1.6/24,M4.1.6/24"}}) {
        const auto rule = parsePosixZoneRule(f.rule);
        ASSERT_TRUE(rule && rule->daylight) << f.rule;
        const auto& d = *rule->daylight;
        write(dir.path() / f.name, zoneFile({{rule->offset - 1800, false, "OLD"},
                                             {rule->offset, false, rule->name},
                                             {d.offset, true, d.name}},
                                            {{f.lastChange - 86400 * 400, 2}, {f.lastChange, 1}}, f.rule));
        agrees((dir.path() / f.name).string(), *rule);
    }
}
