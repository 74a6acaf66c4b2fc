/*
 * Checks the logic that paces a spoken reply: waiting for it, cutting streamed text into pieces,
 * picking a filler line, splitting said from unsaid text and reporting delays. Times are passed in
 * as arguments, so a limit of 240 s needs no real waiting. Text positions count graphemes, not
 * bytes. ReplyWait and SpeechFeed keep state between calls, so the order of calls in a test
 * matters.
 */
#include "TandroVoice/speech/reply_pacing.hpp"

#include "base/text/segments.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tandro::voice {
namespace {

using Kind = ReplyWait::Verdict::Kind;
const WallTime t0{std::chrono::seconds(77'000)};

WallTime at(double seconds) {
    return t0 + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds));
}

// The limit is inclusive: with no turn seen, the wait fails at 25 s, not just after it.
TEST(ReplyWait, StartTimeout) {
    ReplyWait wait(t0, std::nullopt);
    EXPECT_EQ(wait.step(std::nullopt, true, at(24.9)).kind, Kind::waiting);
    EXPECT_EQ(wait.step(std::nullopt, true, at(25)),
              ReplyWait::Verdict::timeout("tandro didn't answer. Try again."));
}

// A turn that was known before the wait began isn't the reply, so "old" keeps it waiting. The
// reply starts with another id, and the wait is done when that turn goes away.
TEST(ReplyWait, TheReplyComesInAnotherTurn) {
    ReplyWait wait(t0, "old");
    EXPECT_EQ(wait.step("old", true, at(1)).kind, Kind::waiting);
    EXPECT_FALSE(wait.startedAt);
    EXPECT_EQ(wait.step("new", true, at(2)).kind, Kind::waiting);
    EXPECT_EQ(wait.startedAt, at(2));
    EXPECT_EQ(wait.step(std::nullopt, true, at(3)).kind, Kind::done);

    // Once the old turn is seen to end, its id is forgotten, so the same id coming back counts as
    // the reply.
    ReplyWait same(t0, "old");
    same.step(std::nullopt, true, at(1));
    EXPECT_FALSE(same.previousTurn);
    same.step("old", true, at(2));
    EXPECT_EQ(same.startedAt, at(2));
}

TEST(ReplyWait, OfflineAndRunTimeouts) {
    const auto lost =
        ReplyWait::Verdict::timeout("Lost the connection to tandro. Check your signal and try again.");
    ReplyWait wait(t0, std::nullopt);
    wait.step("t", false, at(0));
    EXPECT_EQ(wait.step("t", false, at(11.9)).kind, Kind::waiting);
    EXPECT_EQ(wait.step("t", false, at(12)), lost);

    // Coming back online at 6 clears the offline time; the next 12 s count from 7 and run out at
    // 19.
    ReplyWait back(t0, std::nullopt);
    back.step("t", false, at(0));
    back.step("t", true, at(6));
    EXPECT_EQ(back.step("t", false, at(7)).kind, Kind::waiting);
    EXPECT_EQ(back.step("t", false, at(18.9)).kind, Kind::waiting);
    EXPECT_EQ(back.step("t", false, at(19)), lost);

    ReplyWait running(t0, std::nullopt);
    running.step("t", true, at(0));
    EXPECT_EQ(running.step("t", true, at(239)).kind, Kind::waiting);
    EXPECT_EQ(running.step("t", true, at(240)),
              ReplyWait::Verdict::timeout("Still working on it. The reply will show in the chat."));
}

std::size_t cut(std::string_view text, bool firstClip = false, std::size_t from = 0) {
    return SpeechFeed::safeCut(text::graphemes(text), from, firstClip);
}

// A full stop at the very end gives no cut, as the stream may go on. Abbreviations, list numbers
// and decimals don't end a sentence, and open code, bold or links hold the text back. A cut at a
// newline falls before it, so "one\ntwo" gives 3.
TEST(SpeechFeed, SafeCut) {
    struct Case {
        const char* text;
        std::size_t at;
    };
    const std::vector<Case> cases{
        {"Hello there. How", 12},
        {"Hello there.", 0},
        {"Dr. Smith is here. Yes", 18},
        {"See e.g. this one", 0},
        {"Version 2.5 is out. Now", 19},
        {"1. First item", 0},
        {"| a. | b |\nnext", 10},
        {"He said \"stop.\" Then", 15},
        {"Wait?! Go", 6},
        {"```\ncode. more\n", 0},
        {"Run `a. b` now", 0},
        {"Some **bold. text", 0},
        {"A [link. text", 0},
        {"A [x](http://a. b", 0},
        {"A [x](y). Next", 9},
        {"\nText", 0},
        {"one\ntwo", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cut(c.text), c.at) << c.text;
    }
}

// The first clip may end at a comma, at 45 + 1 = 46 here; later ones may not. It needs enough text
// on both sides: 10 characters after the comma or 20 before it are too few.
TEST(SpeechFeed, FirstClipNeedsLengthAndLead) {
    const std::string clause(45, 'a');
    const std::string longTail = clause + ", " + std::string(50, 'b');
    EXPECT_EQ(cut(longTail, true), 46u);
    EXPECT_EQ(cut(longTail, false), 0u);
    EXPECT_EQ(cut(clause + ", " + std::string(10, 'b'), true), 0u);
    EXPECT_EQ(cut(std::string(20, 'a') + ", " + std::string(80, 'b'), true), 0u);
}

// Matches don't overlap, so the run of four backticks holds one fence, not two.
TEST(SpeechFeed, CountAndLastIndex) {
    const auto chars = text::graphemes("a``` b ```` c");
    EXPECT_EQ(SpeechFeed::count("```", chars, 0, chars.size()), 2u);
    EXPECT_EQ(SpeechFeed::count("abc", text::graphemes("ab"), 0, 2), 0u);
    EXPECT_EQ(SpeechFeed::lastIndex("`", chars, 0, chars.size()), 10u);
    EXPECT_FALSE(SpeechFeed::lastIndex("z", chars, 0, chars.size()));
}

// Each push takes the whole text so far, and the feed remembers how far it has spoken. Here that
// is 12 graphemes, also the length of the revised "Hullo there!", so the next piece starts after
// it.
TEST(SpeechFeed, StreamsPiecesOnce) {
    SpeechFeed feed;
    EXPECT_EQ(feed.push("Hello"), std::vector<std::string>{});
    EXPECT_FALSE(feed.started());
    EXPECT_EQ(feed.push("Hello there. How"), std::vector<std::string>{"Hello there."});
    EXPECT_EQ(feed.count(), 1);
    // The spoken part was revised by the stream: it stays as said, the rest comes from the new text.
    EXPECT_EQ(feed.push("Hullo there! How are you? I"), std::vector<std::string>{"How are you?"});
    EXPECT_EQ(feed.finish("Hullo there! How are you? I am fine"), std::vector<std::string>{"I am fine"});
    EXPECT_EQ(feed.finish(std::nullopt), std::vector<std::string>{});
    EXPECT_EQ(feed.count(), 3);
}

// A flush stops before a fence that is still open. Once it is closed, a spoken note replaces the
// code. Symbols alone give no piece and aren't counted.
TEST(SpeechFeed, FlushHoldsAnOpenFenceAndDropsSymbols) {
    SpeechFeed feed;
    EXPECT_EQ(feed.flush("Look.\n```\nx = 1"), std::vector<std::string>{"Look."});
    EXPECT_EQ(feed.finish("Look.\n```\nx = 1\n```\n"), std::vector<std::string>{"(code is in the chat)"});
    SpeechFeed symbols;
    EXPECT_EQ(symbols.finish("--- !!"), std::vector<std::string>{});
    EXPECT_EQ(symbols.count(), 0);
}

TEST(Acknowledgement, NeverTwiceInARow) {
    int next = 3;
    // Gives the set value once and then 1, and checks that it lies in the range pick() asks for. A
    // draw of 3, the line used last, must end elsewhere.
    const Acknowledgement::Draw scripted = [&next](int lo, int hi) {
        const int v = next;
        next = 1;
        EXPECT_LE(lo, v);
        EXPECT_GE(hi, v);
        return v;
    };
    EXPECT_EQ(Acknowledgement::pick(3, scripted), (std::pair<int, std::string>{4, "Let me have a look."}));
    next = 9;
    EXPECT_EQ(Acknowledgement::pick(std::nullopt, scripted).second, "Let me see.");
    for (int i = 0; i < 200; ++i) {
        const auto [index, line] = Acknowledgement::pick(3);
        EXPECT_NE(index, 3);
        EXPECT_EQ(line, Acknowledgement::lines()[static_cast<std::size_t>(index)]);
    }
}

// The index is that of the last piece spoken, so 0 already counts "A." as said. -1 means none, and
// an index past the end means all.
TEST(SpokenProgress, Split) {
    const std::vector<std::string> s{"A.", "B.", "C."};
    EXPECT_EQ(SpokenProgress::split(s, 0), (std::pair<std::string, std::string>{"A.", "B. C."}));
    EXPECT_EQ(SpokenProgress::split(s, -1), (std::pair<std::string, std::string>{"", "A. B. C."}));
    EXPECT_EQ(SpokenProgress::split(s, 7), (std::pair<std::string, std::string>{"A. B. C.", ""}));
    EXPECT_EQ(SpokenProgress::split({}, 2), (std::pair<std::string, std::string>{"", ""}));
}

// Nothing is reported before the turn ends, and a second call gives nothing. Missing times show as
// -, and 2000.5 ms rounds up to 2001.
TEST(VoiceTiming, ReportsOnce) {
    VoiceTiming timing(t0);
    timing.sent = at(0.1004);
    timing.firstAudio = at(1.5);
    EXPECT_FALSE(timing.report());
    timing.turnEnd = at(2.0005);
    EXPECT_EQ(timing.report(),
              "[voice] timing from release (ms): sent 100, turn start -, first text -, first audio "
              "1500, turn end 2001 (before streaming, speech started after the turn end plus one "
              "clip)");
    EXPECT_FALSE(timing.report());

    // Without a release time, sent becomes zero, so a turn that started a second earlier shows as
    // -1000.
    VoiceTiming fromSent(std::nullopt);
    fromSent.turnStart = at(1);
    fromSent.sent = at(2);
    fromSent.firstAudio = at(3);
    fromSent.turnEnd = at(4);
    EXPECT_TRUE(fromSent.report()->starts_with("[voice] timing from sent (ms): sent 0, turn start -1000,"));

    VoiceTiming skipped(t0);
    skipped.firstAudio = t0;
    skipped.turnEnd = t0;
    skipped.skip();
    EXPECT_FALSE(skipped.report());
}

} // namespace
} // namespace tandro::voice
