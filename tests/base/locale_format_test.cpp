/*
 * Checks text made for people: dates, numbers, money and lists, in several locales. Most tests
 * loop over a table of inputs and expected texts, with special spaces turned into plain ones first
 * so that the expected texts stay readable. Time zones, rounding and the ends of the int64 range
 * get their own cases. The expected texts come from ICU's locale data, so they depend on that data
 * as well as on the code.
 */
#include "base/text/date_formatter.hpp"
#include "base/text/list_format.hpp"
#include "base/text/money_format.hpp"
#include "base/text/number_format.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace tandro;
using text::Locale;

namespace {

// The text must be a valid ISO 8601 time, since the result is dereferenced without a check.
WallTime utc(const char* s) {
    return *iso8601::parse(s);
}

// ICU puts narrow no-break spaces and no-break spaces in some patterns; tests read them as plain spaces.
std::string plainSpaces(std::string s) {
    for (const std::string nbsp : {"\xE2\x80\xAF", "\xC2\xA0"}) {
        // The search starts again from the front after a replacement. It ends because the plain
        // space put in contains neither sequence.
        for (auto at = s.find(nbsp); at != std::string::npos; at = s.find(nbsp)) {
            s.replace(at, nbsp.size(), " ");
        }
    }
    return s;
}

} // namespace

TEST(DateFormatter, Skeletons) {
    const auto t = utc("2024-05-03T21:05:00Z"); // a Friday
    struct Case {
        const char* skeleton;
        const char* locale;
        const char* zone;
        const char* expected;
    };
    // The zone decides the day as well as the hour. 21:05 UTC on Friday is already 06:05 on
    // Saturday in Tokyo, 17:05 in Toronto and 23:05 in Berlin. The j in a skeleton stands for the
    // hour form the locale prefers, hence 5:05 PM in one and 23:05 in the other.
    const Case cases[] = {
        {"MMMd", "en_US", "UTC", "May 3"},
        {"MMMd", "fr_FR", "UTC", "3 mai"},
        {"EEE", "en_US", "UTC", "Fri"},
        {"EEE", "en_US", "Asia/Tokyo", "Sat"},
        {"jmm", "en_US", "America/Toronto", "5:05 PM"},
        {"jmm", "de_DE", "Europe/Berlin", "23:05"},
        {"EEEEMMMd", "en_US", "UTC", "Friday, May 3"},
        {"yMMMd", "en_GB", "UTC", "3 May 2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainSpaces(text::formatDate(t, c.skeleton, Locale(c.locale), c.zone)), c.expected)
            << c.skeleton << " " << c.locale;
    }
}

TEST(DateFormatter, Styles) {
    const auto t = utc("2024-05-03T21:05:00Z");
    using S = text::DateStyle;
    const Locale en("en_US");
    EXPECT_EQ(plainSpaces(text::DateFormatter::fromStyles(S::short_, S::none, en, "UTC").format(t)),
              "5/3/24");
    EXPECT_EQ(plainSpaces(text::DateFormatter::fromStyles(S::medium, S::none, en, "UTC").format(t)),
              "May 3, 2024");
    EXPECT_EQ(plainSpaces(text::DateFormatter::fromStyles(S::none, S::short_, en, "UTC").format(t)),
              "9:05 PM");
    EXPECT_EQ(plainSpaces(text::DateFormatter::fromStyles(S::full, S::none, en, "UTC").format(t)),
              "Friday, May 3, 2024");
    // With neither a date nor a time style the result is empty text, not some default format.
    EXPECT_EQ(text::DateFormatter::fromStyles(S::none, S::none, en, "UTC").format(t), "");
}

TEST(DateFormatter, FixedPatternsAndReuse) {
    const auto day = text::DateFormatter::fromPattern("yyyy-MM-dd", Locale::posix(), "America/Vancouver");
    EXPECT_EQ(day.pattern(), "yyyy-MM-dd");
    // Vancouver is seven hours behind UTC in May, so its day starts at 07:00 UTC. One millisecond
    // earlier still belongs to May 2, and the fraction must not be rounded up.
    EXPECT_EQ(day.format(utc("2024-05-03T06:59:59.999Z")), "2024-05-02");
    EXPECT_EQ(day.format(utc("2024-05-03T07:00:00Z")), "2024-05-03");
    // Compares the raw pattern, so the narrow no-break space is spelled out in bytes. The literal
    // is split because a is a hex digit and would otherwise join the escape before it.
    EXPECT_EQ(text::DateFormatter::fromSkeleton("jmm", Locale("en_US"), "UTC").pattern(), "h:mm\xE2\x80\xAF"
                                                                                          "a");
}

TEST(DateFormatter, SkeletonsFromSeveralThreadsAtOnce) {
    const char* skeletons[] = {"MMMd", "EEE", "jmm", "yMMMd", "EEEEMMMd", "MMMMd", "Hm", "yMd"};
    const Locale locales[] = {Locale("en_US"), Locale("fr_FR")};
    // Filled on one thread before the others start, in the same order of locales and skeletons, so
    // the lists can be compared whole.
    std::vector<std::string> expected;
    for (const auto& locale : locales) {
        for (const char* skeleton : skeletons)
            expected.push_back(text::DateFormatter::fromSkeleton(skeleton, locale, "UTC").pattern());
    }
    // Sized before the threads start, so the inner vectors don't move. A thread appends to its own
    // vector alone, and the results need no lock.
    std::vector<std::vector<std::string>> seen(6);
    std::vector<std::thread> threads;
    for (auto& patterns : seen) {
        threads.emplace_back([&] {
            for (const auto& locale : locales) {
                for (const char* skeleton : skeletons)
                    patterns.push_back(text::DateFormatter::fromSkeleton(skeleton, locale, "UTC").pattern());
            }
        });
    }
    // The results may be read only after the joins; until then the threads are still appending.
    for (auto& thread : threads)
        thread.join();
    for (const auto& patterns : seen)
        EXPECT_EQ(patterns, expected);
}

TEST(DateFormatter, UnknownTimeZoneThrows) {
    EXPECT_THROW(text::DateFormatter::fromSkeleton("MMMd", Locale("en_US"), "Mars/Base"),
                 std::invalid_argument);
    // An empty zone name is an error too, and does not fall back to UTC or the local zone.
    EXPECT_THROW(text::DateFormatter::fromPattern("yyyy", Locale("en_US"), ""), std::invalid_argument);
}

TEST(NumberFormat, FractionLimitsAndGrouping) {
    struct Case {
        double value;
        const char* locale;
        text::NumberOptions options;
        const char* expected;
    };
    // The options are the least and the most fraction digits, then grouping. With the defaults up
    // to three digits are kept, so 1234.5678 gives 1,234.568. Exact halves go to the even digit:
    // 0.125 becomes 0.12, 2.5 becomes 2 and 1234.5 becomes 1234.
    const Case cases[] = {
        {1234.5678, "en_US", {}, "1,234.568"},
        {1234.5678, "en_US", {0, 1, true}, "1,234.6"},
        {1234.5, "en_US", {2, 2, true}, "1,234.50"},
        {1234.5, "en_US", {0, 0, false}, "1234"},
        {0.125, "en_US", {0, 2, true}, "0.12"},
        {2.5, "en_US", {0, 0, true}, "2"},
        {1234.5, "de_DE", {1, 1, true}, "1.234,5"},
        {-3.0, "en_US", {}, "-3"},
        // What rounds to nothing has no sign.
        {-0.0, "en_US", {}, "0"},
        {-0.004, "en_US", {0, 2, true}, "0"},
        {-0.004, "en_US", {2, 2, true}, "0.00"},
        {-0.4, "de_DE", {0, 0, true}, "0"},
    };
    // Formatters are kept and grow faster with use: every round, interleaved, reads the same.
    for (int round = 0; round < 5; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(plainSpaces(text::formatNumber(c.value, Locale(c.locale), c.options)), c.expected)
                << c.value << " " << c.locale << " round " << round;
        }
    }
    // The int64 value has to be formatted without a detour through double, which would turn the
    // last digits into ...808.
    EXPECT_EQ(text::formatNumber(std::int64_t{9'223'372'036'854'775'807}, Locale("en_US")),
              "9,223,372,036,854,775,807");
    EXPECT_EQ(plainSpaces(text::formatNumber(std::int64_t{1234567}, Locale("fr_FR"))), "1 234 567");
}

TEST(MoneyFormat, CurrencyFractionDigits) {
    struct Case {
        const char* code;
        int digits;
    };
    // Codes are accepted in lower case too, and a code without data, such as XYZ, gets two digits.
    for (const auto& c : {Case{"CAD", 2}, Case{"EUR", 2}, Case{"JPY", 0}, Case{"KWD", 3}, Case{"XYZ", 2},
                          Case{"jpy", 0}, Case{"bhd", 3}}) {
        EXPECT_EQ(text::currencyFractionDigits(c.code), c.digits) << c.code;
    }
}

TEST(MoneyFormat, ExactDecimalFromMinorUnits) {
    struct Case {
        std::int64_t minor;
        int digits;
        const char* decimal;
    };
    // Zeros at the end of the fraction are dropped, so 1250 with two digits is 12.5 and -100 is
    // -1. Zeros are added in front when the number is too short: 5 gives 0.05, and with 20 digits
    // 7 gets 19 zeros after the point. INT64_MIN needs care because its positive counterpart does
    // not fit an int64.
    const Case cases[] = {
        {1250, 2, "12.5"},
        {1250, 0, "1250"},
        {1250, 3, "1.25"},
        {1999, 2, "19.99"},
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {0, 2, "0"},
        {-100, 2, "-1"},
        {INT64_MAX, 2, "92233720368547758.07"},
        {INT64_MIN, 2, "-92233720368547758.08"},
        {INT64_MIN, 0, "-9223372036854775808"},
        {7, 20, "0.00000000000000000007"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::decimalFromMinorUnits(c.minor, c.digits), c.decimal) << c.minor << " " << c.digits;
    }
}

TEST(MoneyFormat, LocaleCurrencyText) {
    struct Case {
        std::int64_t minor;
        const char* code;
        const char* locale;
        const char* expected;
    };
    // The currency decides where the point goes, so 1250 is 1,250 yen but 1.250 in KWD. The locale
    // decides the separators and the side of the symbol. Both ends of the int64 range must keep
    // their last digit, which a double could not. The yen literals are split because the 1 would
    // otherwise be read as part of the hex escape.
    const Case cases[] = {
        {1999, "CAD", "en_CA", "$19.99"},
        {0, "CAD", "en_CA", "$0.00"},
        {-1250, "CAD", "en_CA", "-$12.50"},
        {1250, "JPY", "en_US",
         "\xC2\xA5"
         "1,250"},
        {1250, "KWD", "en_US", "KWD 1.250"},
        {123456, "EUR", "de_DE", "1.234,56 \xE2\x82\xAC"},
        {123456, "CAD", "fr_CA", "1 234,56 $"},
        {INT64_MAX, "USD", "en_US", "$92,233,720,368,547,758.07"},
        {INT64_MIN, "USD", "en_US", "-$92,233,720,368,547,758.08"},
        {1250, "XYZ", "en_US", "XYZ 12.50"},
        {1250, "jpy", "en_US",
         "\xC2\xA5"
         "1,250"},
        {1250, "bhd", "en_US", "BHD 1.250"},
        {-1250, "Bhd", "en_US", "-BHD 1.250"},
    };
    for (const auto& c : cases) {
        const auto text = text::formatMoney(c.minor, c.code, Locale(c.locale));
        // ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(text) << c.code;
        EXPECT_EQ(plainSpaces(*text), c.expected) << c.minor << " " << c.code << " " << c.locale;
    }
    // A code that isn't three letters long gives no text at all, while an unknown one of the right
    // length, such as XYZ above, is still formatted with its code.
    EXPECT_FALSE(text::formatMoney(100, "US", Locale("en_US")));
    EXPECT_FALSE(text::formatMoney(100, "", Locale("en_US")));
}

TEST(ListFormat, JoinsTheLocalesWay) {
    const Locale en("en_US");
    EXPECT_EQ(text::formatList({}, en), "");
    EXPECT_EQ(text::formatList({"a"}, en), "a");
    EXPECT_EQ(text::formatList({"a", "b"}, en), "a and b");
    // English puts a comma before the last "and", French does not. Without a list type the words
    // are joined with "and".
    EXPECT_EQ(text::formatList({"a", "b", "c"}, en), "a, b, and c");
    EXPECT_EQ(text::formatList({"a", "b", "c"}, en, text::ListType::or_), "a, b, or c");
    EXPECT_EQ(text::formatList({"a", "b", "c"}, Locale("fr_FR")), "a, b et c");
}
