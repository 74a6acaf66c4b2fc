/*
 * Checks how heard speech is compared word by word with reference texts to tell an echo from
 * something new. The verdict holds a flag, true when the heard text is only an echo, and the text
 * that is left to act on. The later tests cover the steps below that: splitting into normalised
 * words, keying them by sound, comparing pairs, marking the heard words found in a reference and
 * judging whether enough of them were found.
 */
#include "TandroVoice/guard/echo_match.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using EchoMatch::Verdict;

TEST(EchoMatch, Check) {
    struct Case {
        const char* heard;
        std::vector<std::string> refs;
        Verdict verdict;
    };
    // An echo at the front is cut and the rest comes back: "sunny today can you book a table"
    // leaves "can you book a table". Text that isn't an echo comes back whole, only trimmed. "it
    // is" is kept although the reference says the same, while the single word "pizza" is enough
    // for an echo.
    const Case cases[] = {
        {"It's sunny today", {"It's sunny today in Paris."}, {true, ""}},
        {"sunny today can you book a table", {"It's sunny today in Paris."}, {false, "can you book a table"}},
        {"the weather is sunny", {"It is sunny and warm today"}, {false, "the weather is sunny"}},
        {"it is", {"it is"}, {false, "it is"}},
        {"um and so", {"um and so"}, {false, "um and so"}},
        {"pizza", {"we have pizza"}, {true, ""}},
        {"is", {"is"}, {false, "is"}},
        {"  \n", {"anything"}, {false, ""}},
        {" three tables ", {"we have 3 tables"}, {true, ""}},
        {"thirteen tables", {"we have 13 tables"}, {false, "thirteen tables"}},
        {"pizza", {}, {false, "pizza"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EchoMatch::check(c.heard, c.refs), c.verdict) << c.heard;
    }
    // Twenty-five repeats of a word the reference says once are not an echo. The expected text
    // lacks only the trailing space.
    std::string long25;
    for (int i = 0; i < 25; ++i) {
        long25 += "pizza ";
    }
    EXPECT_EQ(EchoMatch::check(long25, {"pizza"}), (Verdict{false, long25.substr(0, long25.size() - 1)}));
}

TEST(EchoMatch, Words) {
    EXPECT_EQ(EchoMatch::words("I'll call you at 3 o’clock, OK?"),
              (std::vector<std::string>{"ill", "call", "you", "at", "three", "oclock", "ok"}));
    // Whole tokens up to 10 can turn into words, but 11 stays in digits, so "thirteen" can't match
    // "13". A digit joined to letters, as in 3pm, is left alone.
    EXPECT_EQ(EchoMatch::words("10 11 3pm"), (std::vector<std::string>{"ten", "11", "3pm"}));
    EXPECT_EQ(EchoMatch::words("Ça va? Très-bien"), (std::vector<std::string>{"ça", "va", "très", "bien"}));
    EXPECT_EQ(EchoMatch::words("cafe\u0301 noir"), (std::vector<std::string>{"café", "noir"}));
}

TEST(EchoMatch, SoundKey) {
    struct Case {
        const char* word;
        const char* key;
    };
    // Vowels are left out, accented ones too, so "écrire" gives "kr". "gh" is silent in "knight"
    // but stands for itself when it is the whole word, so its key isn't empty.
    const Case cases[] = {{"knight", "nt"}, {"nite", "nt"}, {"phone", "fn"},  {"fone", "fn"}, {"their", "tr"},
                          {"there", "tr"},  {"box", "bks"}, {"bocks", "bks"}, {"quick", "k"}, {"kick", "k"},
                          {"gh", "gh"},     {"123", "123"}, {"écrire", "kr"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EchoMatch::soundKey(c.word), c.key) << c.word;
    }
}

TEST(EchoMatch, AlikeAndDistance) {
    // One changed letter is enough in "house" and "horse" but not in "dog" and "dot". "cat" and
    // "cut" pass because they differ only in a vowel.
    EXPECT_TRUE(EchoMatch::alike("cat", "cut"));
    EXPECT_FALSE(EchoMatch::alike("dog", "dot"));
    EXPECT_TRUE(EchoMatch::alike("house", "horse"));
    EXPECT_TRUE(EchoMatch::alike("is", "is"));
    EXPECT_EQ(EchoMatch::editDistance("sunday", "saturday"), 3);
    EXPECT_EQ(EchoMatch::editDistance("", "abc"), 3);
    EXPECT_EQ(EchoMatch::editDistance("same", "same"), 0);
}

TEST(EchoMatch, AlignAndCovers) {
    EXPECT_TRUE(EchoMatch::align({}, {"a"}).empty());
    EXPECT_EQ(EchoMatch::align({"x", "y"}, {}), (std::vector<bool>{false, false}));
    // One flag for each heard word: "please" is skipped in the reference, and "a" finds no partner
    // in "the".
    EXPECT_EQ(EchoMatch::align({"book", "a", "table"}, {"please", "book", "the", "table"}),
              (std::vector<bool>{true, false, true}));
    const std::set<std::string, std::less<>> said{"book", "table"};
    EXPECT_TRUE(EchoMatch::covers({"book", "table"}, {true, true}, said, 0.6));
    // One match of two is 0.5 and would meet the share asked for, yet short text needs every word.
    EXPECT_FALSE(EchoMatch::covers({"book", "table"}, {true, false}, said, 0.5))
        << "under 3 words: all matched";
    EXPECT_FALSE(EchoMatch::covers({}, {}, said, 0.6));
}

TEST(EchoMatch, DropWords) {
    EXPECT_EQ(EchoMatch::dropWords("well,  the   meeting is at noon", 2), "meeting is at noon");
    EXPECT_EQ(EchoMatch::dropWords("one two", 5), "");
    EXPECT_EQ(EchoMatch::dropWords("a  b", 0), "a b");
    // The lone dash doesn't count as a word: it goes together with "one".
    EXPECT_EQ(EchoMatch::dropWords("- one two", 1), "two");
}

} // namespace
} // namespace tandro::voice
