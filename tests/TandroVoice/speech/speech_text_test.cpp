/*
 * Pins down how reply text is made fit for speaking: clean strips markup and turns line structure
 * into punctuation, and sentences cuts text into pieces of a limited length. Both are checked
 * through tables of named rows, each run as its own parameterised test.
 */
#include "TandroVoice/speech/speech_text.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

// The name becomes part of the test's name, so it must be unique within the table and use only
// characters GoogleTest accepts there.
struct CleanCase {
    const char* name;
    const char* in;
    const char* out;
};

class SpeechTextClean : public ::testing::TestWithParam<CleanCase> {};

TEST_P(SpeechTextClean, Rewrites) {
    // Line ends turn into full stops unless punctuation already closes the line: "Line one:\nLine
    // two" keeps its colon and gains only a space. A missing space after a stop is put in, but not
    // when a digit stands before the stop, so "2.Beta" stays whole.
    EXPECT_EQ(SpeechText::clean(GetParam().in), GetParam().out);
}

// One row per rule, in rule order, then the edge cases that show how the rules meet.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpeechTextClean,
    ::testing::Values(
        CleanCase{"fence", "First.\n```\nlet x = 1\n```\nSecond.", "First. (code is in the chat). Second."},
        CleanCase{"inlineCode", "Run `make all` now", "Run make all now"},
        CleanCase{"link", "See [the guide](https://example.com/a) today", "See the guide today"},
        CleanCase{"bareAddress", "Go to https://example.com/x?y=1 now", "Go to the link now"},
        CleanCase{"tableRows", "Before.\n| a | b |\n|---|---|\n| 1 | 2 |\nAfter.", "Before. After."},
        CleanCase{"ruleLine", "Above.\n- - -\nBelow.", "Above. Below."},
        CleanCase{"heading", "# Title\nSome text", "Title. Some text"},
        CleanCase{"list", "- one\n- two", "one. two"},
        CleanCase{"numberedList", "1. first\n2) second", "first. second"},
        CleanCase{"emphasis", "snake_case and **bold**", "snakecase and bold"},
        CleanCase{"bar", "a | b", "a , b"}, CleanCase{"lineEnd", "Line one\nLine two", "Line one. Line two"},
        CleanCase{"lineEndKeepsPunctuation", "Line one:\nLine two", "Line one: Line two"},
        CleanCase{"missingSpace", "It works.Then we go", "It works. Then we go"},
        CleanCase{"digitBeforeStop", "Version 2.Beta", "Version 2.Beta"},
        CleanCase{"whitespace", "  a\t\tb \n\n c  ", "a b. c"}, CleanCase{"empty", "", ""},
        CleanCase{"onlyWhitespace", " \n\t ", ""},
        CleanCase{"linkToAddressKeepsLabel", "[docs](http://x.y/z)", "docs"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    const char* in;
    // Counted in graphemes, not bytes: "ééééé, ü." is exactly 9 and stays whole, though its UTF-8
    // form is longer.
    std::int64_t max;
    std::vector<std::string> out;
};

class SpeechTextSentences : public ::testing::TestWithParam<CutCase> {};

TEST_P(SpeechTextSentences, Cuts) {
    EXPECT_EQ(SpeechText::sentences(GetParam().in, GetParam().max, text::Locale("en_US")), GetParam().out);
}

// A sentence over the limit is split at commas, and clauses are packed back together while they
// fit. With a limit of 10, "aaaa, bbbb" fills a piece exactly and "cccc." starts the next. The
// limit is not a hard cap, since a long sentence without a comma comes back whole. Empty clauses
// vanish, and the stop in "Mr." ends no sentence.
INSTANTIATE_TEST_SUITE_P(
    Cutting, SpeechTextSentences,
    ::testing::Values(CutCase{"empty", "", 10, {}}, CutCase{"onlyWhitespace", "  \n ", 10, {"  \n "}},
                      CutCase{"two", "One here. Two there.", 280, {"One here.", "Two there."}},
                      CutCase{"lastWithoutStop", "Done. And then", 280, {"Done.", "And then"}},
                      CutCase{"exactlyMax", "abcdefghi.", 10, {"abcdefghi."}},
                      CutCase{"oneOver", "abcd, efghij.", 12, {"abcd", "efghij."}},
                      CutCase{"packed", "aaaa, bbbb, cccc.", 10, {"aaaa, bbbb", "cccc."}},
                      CutCase{"noComma", "averyveryverylongword.", 5, {"averyveryverylongword."}},
                      CutCase{"emptyClauses", ",aaaa,, bbbb,", 6, {"aaaa", "bbbb"}},
                      CutCase{"graphemes", "ééééé, ü.", 9, {"ééééé, ü."}},
                      CutCase{
                          "abbreviation", "Mr. Smith is here. Yes.", 280, {"Mr. Smith is here.", "Yes."}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tandro::voice
