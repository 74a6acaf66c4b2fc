/*
 * Pins how a transcript is checked for the name "tandro", from the acceptance threshold to the
 * request that is left over. The early tests take the steps one at a time: threshold, tokens, edit
 * distance, name score. The later ones run whole phrases through match, name and request. Scores
 * and thresholds share one scale, so a change to either can move which phrases are accepted.
 */
#include "TandroVoice/speech/wake_phrase.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::voice {
namespace {

// The threshold falls in a straight line, so 0.5 gives 0.95 - 0.45 * 0.5 = 0.725. Input outside 0
// to 1 is clamped, and NaN counts as 0, the strictest end.
TEST(WakePhrase, MinScore) {
    EXPECT_EQ(WakePhrase::minScore(-1), 0.95);
    EXPECT_EQ(WakePhrase::minScore(0), 0.95);
    EXPECT_EQ(WakePhrase::minScore(std::nan("")), 0.95);
    EXPECT_DOUBLE_EQ(WakePhrase::minScore(0.5), 0.725);
    // 0.95 - 0.45 in doubles lands just under 0.5, and EXPECT_EQ compares exactly.
    EXPECT_EQ(WakePhrase::minScore(1), 0.49999999999999994);
    EXPECT_EQ(WakePhrase::minScore(2), 0.49999999999999994);
}

TEST(WakePhrase, Tokenize) {
    const std::string text = "Hey, Tandro's here. OK?";
    const auto tokens = WakePhrase::tokenize(text);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], (WakePhrase::Token{"hey", 0, 3, false}));
    EXPECT_EQ(tokens[1].word, "tandros");
    EXPECT_EQ(text.substr(tokens[1].begin, tokens[1].end - tokens[1].begin), "Tandro's");
    EXPECT_FALSE(tokens[2].afterBoundary);
    // Offsets index the original text with an exclusive end; the full stop before "OK" sets the
    // flag.
    EXPECT_EQ(tokens[3], (WakePhrase::Token{"ok", 20, 22, true}));
    EXPECT_EQ(WakePhrase::tokenize("Élan’s café")[0].word, "elans");
}

TEST(WakePhrase, Levenshtein) {
    EXPECT_EQ(WakePhrase::levenshtein("", "abc"), 3);
    EXPECT_EQ(WakePhrase::levenshtein("tandra", "tandro"), 1);
    EXPECT_EQ(WakePhrase::levenshtein("kitten", "sitting"), 3);
    // One edit, not two: distance counts characters, though "é" takes two bytes in UTF-8.
    EXPECT_EQ(WakePhrase::levenshtein("é", "e"), 1);
}

TEST(WakePhrase, NameScore) {
    EXPECT_EQ(WakePhrase::nameScore("tandro"), 1.0);
    EXPECT_EQ(WakePhrase::nameScore("tandra"), 0.75);
    EXPECT_EQ(WakePhrase::nameScore("tondre"), 0.55);
    // Two edits from the name, just like "tondre", yet 0: distance alone doesn't decide the score.
    EXPECT_EQ(WakePhrase::nameScore("bandre"), 0);
    EXPECT_EQ(WakePhrase::nameScore("tand"), 0);
}

struct MatchCase {
    const char* text;
    double minScore;
    std::optional<WakeMatch> match;
};

TEST(WakePhrase, Match) {
    // A name split in two ("tan dro") scores 0.9. A full stop between greeting and name leaves
    // greeted false, and "ask tandro later" fails because other words come first.
    const std::vector<MatchCase> cases{
        {"Hey Tandro, what's on today?", 0.5, WakeMatch{1.0, true, "what's on today?"}},
        {"um tandra remind me", 0.5, WakeMatch{0.75, false, "remind me"}},
        {"tan dro play music", 0.5, WakeMatch{0.9, false, "play music"}},
        {"tondre stop", 0.5, WakeMatch{0.55, false, "stop"}},
        {"bandre stop", 0.5, std::nullopt},
        {"tan stop", 0.5, std::nullopt},
        {"I said. Tandro stop", 0.5, WakeMatch{1.0, false, "stop"}},
        {"Hey. Tandro stop", 0.5, WakeMatch{1.0, false, "stop"}},
        {"hey hey hey hey tandro", 0.5, std::nullopt},
        {"um tandra", 0.95, std::nullopt},
        {"hey", 0.5, std::nullopt},
        {"", 0.5, std::nullopt},
        {"Tandro — book a table.", 0.5, WakeMatch{1.0, false, "book a table"}},
        {"ask tandro later", 0.5, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = WakePhrase::match(c.text, c.minScore);
        ASSERT_EQ(m.has_value(), c.match.has_value()) << c.text;
        if (m) {
            EXPECT_DOUBLE_EQ(m->score, c.match->score) << c.text;
            EXPECT_EQ(m->greeted, c.match->greeted) << c.text;
            EXPECT_EQ(m->rest, c.match->rest) << c.text;
        }
    }
}

TEST(WakePhrase, NameAnywhere) {
    const auto m = WakePhrase::name("could you ask tandro about it", 0.5);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (WakeMatch{1.0, false, "about it"}));
    const auto greeted = WakePhrase::name("hi tandra", 0.5);
    ASSERT_TRUE(greeted);
    EXPECT_DOUBLE_EQ(greeted->score, 0.85);
    EXPECT_TRUE(greeted->greeted);
    // The exact name beats the earlier near miss; had "tandra" won, the rest would be "then
    // tandro".
    EXPECT_EQ(WakePhrase::name("tandra then tandro", 0.5)->rest, "");
    EXPECT_FALSE(WakePhrase::name("nothing here", 0.5));
    EXPECT_FALSE(WakePhrase::name("tandra", 0.8));
}

TEST(WakePhrase, Request) {
    // Text is capitalised only when something was cut from its front, so "book a table" stays as
    // it is. Uppercasing "ß" gives two letters.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Hey tandro, what's the weather", "What's the weather"},
        {"hey tandro", ""},
        {"um so", ""},
        {"hi tan", ""},
        {"book a table", "book a table"},
        {"  hey   ", ""},
        {"tandro ßig", "SSig"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(WakePhrase::request(in), out) << in;
    }
}

} // namespace
} // namespace tandro::voice
