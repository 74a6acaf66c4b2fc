#include "base/icu/icu_time_zone.hpp"
#include "base/time/time_zone.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

using namespace tandro;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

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
        const char* before = std::getenv("TZ");
        const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TZ", tz, 1);
        const std::string id = systemTimeZoneId();
        if (saved)
            ::setenv("TZ", saved->c_str(), 1);
        else
            ::unsetenv("TZ");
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
