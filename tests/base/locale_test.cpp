#include "base/text/collation.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/text/money_format.hpp"
#include "base/text/number_format.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using text::Locale;

TEST(Locale, ParsesTagsAndPosixNames) {
    struct Case {
        std::string in;
        std::string id;
        std::string tag;
        std::string language;
        std::string region;
    };
    const Case cases[] = {
        {"en_CA.UTF-8", "en_CA", "en-CA", "en", "CA"},
        {"fr-CA", "fr_CA", "fr-CA", "fr", "CA"},
        {"de_DE.utf8@euro", "de_DE", "de-DE", "de", "DE"},
        {"zh-Hant-TW", "zh_Hant_TW", "zh-Hant-TW", "zh", "TW"},
        {"ja", "ja", "ja", "ja", ""},
        {"C", "en_US_POSIX", "en-US-u-va-posix", "en", "US"},
        {"C.UTF-8", "en_US_POSIX", "en-US-u-va-posix", "en", "US"},
        {"POSIX", "en_US_POSIX", "en-US-u-va-posix", "en", "US"},
    };
    for (const auto& c : cases) {
        const Locale l(c.in);
        EXPECT_EQ(l.identifier(), c.id) << c.in;
        EXPECT_EQ(l.languageTag(), c.tag) << c.in;
        EXPECT_EQ(l.languageCode(), c.language) << c.in;
        EXPECT_EQ(l.regionCode(), c.region) << c.in;
    }
    EXPECT_EQ(Locale::posix(), Locale("C"));
}

TEST(Locale, UserLocaleFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string id;
    };
    const Case cases[] = {
        {{}, "en_US_POSIX"},
        {{{"LANG", "fr_CA.UTF-8"}}, "fr_CA"},
        {{{"LANG", "fr_CA.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8"}}, "de_AT"},
        {{{"LANG", "fr_CA.UTF-8"}, {"LC_MESSAGES", "de_AT"}, {"LC_ALL", "es_MX.UTF-8"}}, "es_MX"},
        {{{"LANG", "fr_CA.UTF-8"}, {"LC_ALL", ""}}, "fr_CA"},
        {{{"LANG", "C.UTF-8"}}, "en_US_POSIX"},
        {{{"LANGUAGE", "it"}}, "en_US_POSIX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::userLocale(Environment::fixed(c.env)).identifier(), c.id);
    }
}

// Under C, POSIX or no locale the program's texts still read as people write them: one fallback for money,
// numbers, dates and times, digits grouped.
TEST(Locale, DisplayLocaleFallsBackToOneSoundLocale) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string money;
        std::string number;
        std::string time;
    };
    const Case cases[] = {
        {{}, "CA$1,842.50", "12,345", "9:56\u202fAM"},
        {{{"LANG", "C.UTF-8"}}, "CA$1,842.50", "12,345", "9:56\u202fAM"},
        {{{"LC_ALL", "POSIX"}, {"LANG", "fr_CA.UTF-8"}}, "CA$1,842.50", "12,345", "9:56\u202fAM"},
        {{{"LANG", "fr_CA.UTF-8"}}, "1\u00a0842,50\u00a0$", "12\u00a0345", "09 h 56"},
    };
    const WallTime at = WallTime(std::chrono::seconds(1798365360)); // 2026-12-27 09:56 UTC
    for (const auto& c : cases) {
        const Locale locale = text::displayLocale(Environment::fixed(c.env));
        EXPECT_EQ(text::formatMoney(184250, "CAD", locale), c.money) << locale.identifier();
        EXPECT_EQ(text::formatNumber(std::int64_t{12345}, locale), c.number) << locale.identifier();
        EXPECT_EQ(text::formatDate(at, "jmm", locale, "UTC"), c.time) << locale.identifier();
    }
    EXPECT_EQ(text::displayLocale(Environment::fixed({{"LANG", "de_DE.UTF-8"}})), Locale("de_DE"));
    EXPECT_EQ(text::displayLocale(), text::displayLocale()) << "read once";
}

TEST(Locale, PreferredLanguages) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        {{}, {"en"}},
        {{{"LANG", "fr_CA.UTF-8"}}, {"fr-CA"}},
        {{{"LANG", "fr_CA.UTF-8"}, {"LANGUAGE", "de_AT:de:en_GB::de"}}, {"de-AT", "de", "en-GB"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de_AT:de"}}, {"en"}},
        {{{"LC_ALL", "pt_BR.UTF-8"}, {"LANG", "C"}}, {"pt-BR"}},
        {{{"LANG", "sv_SE.UTF-8"}, {"LANGUAGE", ""}}, {"sv-SE"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::preferredLanguages(Environment::fixed(c.env)), c.languages);
    }
}

TEST(Collation, LocalizedCaseInsensitiveOrder) {
    const Locale en("en_US");
    EXPECT_EQ(text::localizedCompareCaseInsensitive("apple", "Banana", en), std::weak_ordering::less);
    EXPECT_EQ(text::localizedCompareCaseInsensitive("ZEBRA", "zebra", en), std::weak_ordering::equivalent);
    EXPECT_EQ(text::localizedCompareCaseInsensitive("\xC3\xA9tude", "etude", en),
              std::weak_ordering::greater);
    EXPECT_EQ(text::localizedCompareCaseInsensitive("\xC3\xA9tude", "f", en), std::weak_ordering::less);
    // Swedish sorts ö after z.
    EXPECT_EQ(text::localizedCompareCaseInsensitive("\xC3\xB6l", "zebra", Locale("sv_SE")),
              std::weak_ordering::greater);
    EXPECT_EQ(text::localizedCompareCaseInsensitive("\xC3\xB6l", "zebra", en), std::weak_ordering::less);
}

TEST(Collation, LocalizedCaseInsensitiveContainment) {
    const Locale en("en_US");
    EXPECT_TRUE(text::localizedContainsCaseInsensitive("Weekly Groceries", "GROCER", en));
    EXPECT_TRUE(text::localizedContainsCaseInsensitive("Groceries", "groceries", en));
    EXPECT_FALSE(text::localizedContainsCaseInsensitive("Caf\xC3\xA9", "cafe", en));
    EXPECT_FALSE(text::localizedContainsCaseInsensitive("Groceries", "", en));
    EXPECT_FALSE(text::localizedContainsCaseInsensitive("", "a", en));
}
