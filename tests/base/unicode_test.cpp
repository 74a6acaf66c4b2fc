/*
 * Exercises normalisation, encoding conversion, grapheme splitting, case mapping and folding on
 * UTF-8 strings. Non-ASCII text is mostly written as byte escapes, which keeps composed and
 * decomposed spellings of a letter apart. Constants whose one visible character spans several code
 * points are shared by the grapheme tests and the first-letter casing test.
 */
#include "base/text/segments.hpp"
#include "base/text/unicode.hpp"

#include <gtest/gtest.h>

using namespace tandro;

TEST(Unicode, NfcComposesDecomposedLetters) {
    EXPECT_EQ(text::nfc("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(text::nfc("plain"), "plain");
}

TEST(Unicode, Utf16RoundTripKeepsAstralCharacters) {
    const std::string s = "a\xF0\x9F\x98\x80z";
    const auto wide = text::toUtf16(s);
    // One unit each for a and z plus a surrogate pair for U+1F600 makes 1 + 2 + 1 = 4.
    EXPECT_EQ(wide.size(), 4u);
    EXPECT_EQ(text::toUtf8(wide), s);
}

namespace {

// Family emoji (a ZWJ sequence), a flag (two regional indicators), e + combining acute.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string flag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6";
const std::string eAcute = "e\xCC\x81";

} // namespace

TEST(Unicode, GraphemeCountCountsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    // Two flags in a row are four regional indicators, which must pair off into 2 clusters rather
    // than merge into 1. CR LF is a single cluster, so a, CR LF, b gives 3.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {eAcute + "t" + eAcute, 3}, {family, 1}, {flag + flag, 2}, {"a\r\nb", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::graphemeCount(c.text), c.count) << c.text;
    }
}

TEST(Unicode, GraphemePrefixNeverSplitsACluster) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string prefix;
    };
    // A count past the end returns the whole text: "hi" with 5 stays "hi".
    const Case cases[] = {
        {"hello", 2, "he"},
        {"hello", 0, ""},
        {"hi", 5, "hi"},
        {"", 3, ""},
        {family + "x", 1, family},
        {eAcute + "x", 1, eAcute},
        {flag + flag + flag, 2, flag + flag},
        // A combining mark or CR LF right after plain ASCII still joins the cluster before it.
        {"a" + eAcute, 2, "a" + eAcute},
        {"ab\r\nc", 3, "ab\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::graphemePrefix(c.text, c.count), c.prefix) << c.text << " " << c.count;
    }
}

TEST(Unicode, CaseMappingIsFull) {
    // The literal is broken before the e because a hex escape takes in every hex digit that
    // follows, and e is one.
    EXPECT_EQ(text::uppercased("stra\xC3\x9F"
                               "e"),
              "STRASSE");
    EXPECT_EQ(text::lowercased("\xC3\x89LAN"), "\xC3\xA9lan");
    // Root locale: I lower-cases to i; Turkish maps it to dotless i.
    EXPECT_EQ(text::lowercased("I"), "i");
    EXPECT_EQ(text::lowercased("I", "tr"), "\xC4\xB1");
}

TEST(Unicode, FirstGraphemeCasing) {
    struct Case {
        std::string text;
        std::string upper;
        std::string lower;
    };
    // Only the first grapheme changes: ß grows into SS while ab stays small. In the decomposed é
    // just the base letter changes, and its accent bytes CC 81 stay behind it.
    const Case cases[] = {
        {"", "", ""},
        {"hello World", "Hello World", "hello World"},
        {"\xC3\x9F"
         "ab",
         "SSab",
         "\xC3\x9F"
         "ab"},
        {"\xC3\x89"
         "COLE",
         "\xC3\x89"
         "COLE",
         "\xC3\xA9"
         "COLE"},
        {eAcute + "cole",
         "E\xCC\x81"
         "cole",
         eAcute + "cole"},
        {"1abc", "1abc", "1abc"},
        {family + "a", family + "a", family + "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::uppercasedFirst(c.text), c.upper) << c.text;
        EXPECT_EQ(text::lowercasedFirst(c.text), c.lower) << c.text;
    }
}

TEST(Unicode, CapitalizedTitlesEachWord) {
    EXPECT_EQ(text::capitalized("gift cards"), "Gift Cards");
    // Letters after the first are lowered, not left as they were.
    EXPECT_EQ(text::capitalized("LOYALTY"), "Loyalty");
    EXPECT_EQ(text::capitalized("shipping-labels"), "Shipping-Labels");
    EXPECT_EQ(text::capitalized(""), "");
}

TEST(Unicode, CaseInsensitiveComparison) {
    EXPECT_TRUE(text::equalsCaseInsensitive("Hello", "hELLO"));
    EXPECT_TRUE(text::equalsCaseInsensitive("STRASSE", "stra\xC3\x9F"
                                                       "e"));
    EXPECT_FALSE(text::equalsCaseInsensitive("cafe", "caf\xC3\xA9"));
    // By byte value B (0x42) sorts before a (0x61), so a plain comparison would give the opposite
    // answer here.
    EXPECT_EQ(text::compareCaseInsensitive("apple", "BANANA"), std::weak_ordering::less);
    EXPECT_EQ(text::compareCaseInsensitive("Zoo", "apple"), std::weak_ordering::greater);
    EXPECT_EQ(text::compareCaseInsensitive("", ""), std::weak_ordering::equivalent);
}

TEST(Unicode, CaseInsensitiveContainment) {
    EXPECT_TRUE(text::containsCaseInsensitive("Weekly Groceries", "GROC"));
    EXPECT_TRUE(text::containsCaseInsensitive("Gro\xC3\x9F"
                                              "e",
                                              "SS"));
    EXPECT_FALSE(text::containsCaseInsensitive("Weekly", "monthly"));
    // An empty needle is found nowhere, unlike with std::string::find, which reports it at
    // position 0.
    EXPECT_FALSE(text::containsCaseInsensitive("anything", ""));
}

TEST(Unicode, FoldingIgnoresCaseAndDiacritics) {
    EXPECT_EQ(text::foldedIgnoringCaseAndDiacritics("\xC3\x89lan Caf\xC3\xA9"), "elan cafe");
    EXPECT_EQ(text::foldedIgnoringCaseAndDiacritics("Cafe\xCC\x81"), "cafe");
    EXPECT_EQ(text::foldedIgnoringCaseAndDiacritics("plain"), "plain");
}

TEST(Unicode, NumberCharactersOfAnyScript) {
    // More than decimal digits count: the list has a fraction, a Roman numeral and a 4 followed by
    // a combining keycap.
    for (const char* number : {"7", "\u0663", "\uFF15", "\u00BD", "\u216B", "4\u20E3"})
        EXPECT_TRUE(text::isNumber(number)) << number;
    for (const char* other : {"", "a", "-", " ", "\u00B7"})
        EXPECT_FALSE(text::isNumber(other)) << other;
}
