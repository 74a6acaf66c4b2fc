/*
 * Runs text::Regex on short literal inputs and compares matches, groups, replacements and options
 * with expected values. Each test builds its own patterns, so no state passes between tests. A
 * malformed pattern and a replacement naming a group that doesn't exist are both expected to throw
 * text::RegexError.
 */
#include "base/text/regex.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using text::Regex;

TEST(Regex, WholeAndPartialMatching) {
    const Regex email(R"([^@\s]+@[^@\s]+\.[A-Za-z]{2,})");
    struct Case {
        std::string text;
        bool whole;
        bool anywhere;
    };
    const Case cases[] = {
        {"a@b.co", true, true},  {"write to a@b.co now", false, true},
        {"a@b.c", false, false}, {"a b@c.de", false, true},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(email.matchesWhole(c.text), c.whole) << c.text;
        EXPECT_EQ(email.search(c.text), c.anywhere) << c.text;
    }
}

TEST(Regex, GroupsCarryByteOffsetsIntoUtf8) {
    const Regex r("(\\d+)(x)?-(\\w+)");
    EXPECT_EQ(r.groupCount(), 3u);
    const std::string s = "\xC3\xA9t\xC3\xA9 42-caf\xC3\xA9!";
    const auto m = r.firstMatch(s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "42-caf\xC3\xA9");
    // Offsets count bytes, not characters: é takes two, so é, t, é and the space fill 0 to 5. The
    // eight bytes of 42-café then end at 14, exclusive.
    EXPECT_EQ(m->begin, 6u);
    EXPECT_EQ(m->end, 14u);
    ASSERT_EQ(m->groups.size(), 3u);
    EXPECT_EQ(m->groups[0], (text::RegexMatch::Group{6, 8, "42"}));
    // An optional group that took no part keeps its slot, but empty.
    EXPECT_FALSE(m->groups[1]);
    EXPECT_EQ(m->groups[2]->text, "caf\xC3\xA9");
    EXPECT_FALSE(r.firstMatch("none"));
}

TEST(Regex, AllMatchesAndReplacement) {
    const Regex r("\\s+");
    EXPECT_EQ(r.allMatches("a  b\tc").size(), 2u);
    EXPECT_EQ(r.replacingAll(" a  b\t\nc ", " "), " a b c ");
    EXPECT_EQ(Regex("(\\w+)@(\\w+)").replacingAll("x@y and p@q", "$2 at $1"), "y at x and q at p");
    EXPECT_EQ(Regex("a").replacingAll("bbb", "c"), "bbb");
    EXPECT_THROW(Regex("(a)").replacingAll("a", "$9"), text::RegexError);
}

TEST(Regex, Options) {
    EXPECT_FALSE(Regex("zoom").search("Join ZOOM call"));
    EXPECT_TRUE(Regex("zoom", {.caseInsensitive = true}).search("Join ZOOM call"));
    EXPECT_FALSE(Regex("^b$").search("a\nb\nc"));
    EXPECT_TRUE(Regex("^b$", {.anchorsMatchLines = true}).search("a\nb\nc"));
    EXPECT_FALSE(Regex("a.b").search("a\nb"));
    EXPECT_TRUE(Regex("a.b", {.dotMatchesLineSeparators = true}).search("a\nb"));
    EXPECT_TRUE(Regex("(?i)meet").search("Google MEET"));
}

TEST(Regex, InvalidPatternThrows) {
    for (const char* bad : {"(", "[a-", "a{2,1}", "*"}) {
        EXPECT_THROW(Regex{bad}, text::RegexError) << bad;
    }
}
