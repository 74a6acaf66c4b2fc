/*
 * Builds CallLog values in memory and checks how they grow, are cut into parts and survive JSON.
 * append() trims text and filters owner lines that repeat the other side; cutPart() closes the
 * segments added since the last cut, and markSent() and markUnsent() track those closed parts by
 * index. Segment times are in milliseconds, while clock() takes seconds.
 */
#include "device/calls/call_log.hpp"

#include "base/json/error.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandro::device {
namespace {

CallSegment owner(double at, std::string text) {
    return {"owner", at, std::move(text)};
}
CallSegment them(double at, std::string text) {
    return {"them", at, std::move(text)};
}

CallLog log() {
    return CallLog("mac-1", "Zoom", "zoom", "mac", 1000);
}

TEST(CallLog, SplitsWordsAtEveryNonLetterOrNumber) {
    EXPECT_EQ(CallLog::words("Hello, hello-World 42!"),
              (std::vector<std::string>{"hello", "hello", "world", "42"}));
    // Lowercasing has to work on whole characters: É becomes é, and ü and ß stay inside their
    // word.
    EXPECT_EQ(CallLog::words("Grüße, ÉCOLE"), (std::vector<std::string>{"grüße", "école"}));
    EXPECT_TRUE(CallLog::words("  ...  ").empty());
}

TEST(CallLog, DropsTheOwnersEchoOfTheOtherSideWithinEightSeconds) {
    CallLog l = log();
    l.append(them(4000, "we should ship it on friday then"));
    // 6000 ms after the other side's line, so it counts as an echo; the same words at 13000 are
    // 9000 ms away and stay.
    l.append(owner(10000, "we should ship it on friday"));
    EXPECT_EQ(l.segments.size(), 1u);
    l.append(owner(13000, "we should ship it on friday"));
    EXPECT_EQ(l.segments.size(), 2u);
    l.append(owner(4100, "ship it"));
    EXPECT_EQ(l.segments.size(), 3u); // two words are never an echo
    // Text that trims to nothing adds no segment.
    l.append(owner(4100, "  \n "));
    EXPECT_EQ(l.segments.size(), 3u);
    // Segments stay in the order they were appended. Sorted by time, the line at 4100 would stand
    // here instead.
    EXPECT_EQ(l.segments[1].text, "we should ship it on friday");
}

TEST(CallLog, TheOtherSideRemovesOwnerEchoesOfTheOpenPartOnly) {
    CallLog l = log();
    l.append(owner(1000, "the numbers look good to me"));
    // Closing part 0 fixes its segments: removing one later would shift the indices that partEnds
    // holds.
    ASSERT_EQ(l.cutPart(), 0);
    l.append(owner(2000, "the numbers look good to me"));
    l.append(owner(2500, "something else entirely now"));
    l.append(owner(3000, "numbers look good to me"));
    // This removes the owner lines at 2000 and 3000, the second although it lacks the first word.
    // The unrelated line between them stays.
    l.append(them(3500, "  the numbers look good to me "));
    ASSERT_EQ(l.segments.size(), 3u);
    EXPECT_EQ(l.segments[0].text, "the numbers look good to me"); // closed: kept
    EXPECT_EQ(l.segments[1].text, "something else entirely now");
    EXPECT_EQ(l.segments[2], them(3500, "the numbers look good to me"));
}

TEST(CallLog, CutsPartsAndTracksWhatWasSent) {
    CallLog l = log();
    EXPECT_EQ(l.cutPart(), std::nullopt);
    l.append(them(1, "one"));
    l.append(them(2, "two"));
    l.append(them(3, "three"));
    EXPECT_EQ(l.cutPart(), 0);
    EXPECT_EQ(l.part(0).size(), 3u);
    // Nothing was added since the last cut, so no empty part is made.
    EXPECT_EQ(l.cutPart(), std::nullopt);
    l.append(them(4, "four"));
    EXPECT_EQ(l.cutPart(), 1);
    l.append(them(5, "open"));
    l.markSent(0);
    // The segment at 5 is in no closed part yet, so it isn't listed as unsent.
    EXPECT_EQ(l.unsentParts(), std::vector<std::int64_t>{1});
    l.markUnsent({0});
    EXPECT_EQ(l.unsentParts(), (std::vector<std::int64_t>{0, 1}));
    // Index 2 would be the open part, which part() doesn't return; a negative index gives an empty
    // result too.
    EXPECT_TRUE(l.part(2).empty());
    EXPECT_TRUE(l.part(-1).empty());
    // Five segments of one word each: the open one counts as well.
    EXPECT_EQ(l.wordCount(), 5);
}

TEST(CallLog, NamesAndClocks) {
    const std::string id = CallLog::noteCallId("x-coredata://note/1");
    // Five characters of prefix and 32 hex digits for 16 bytes. The id depends on the note's id
    // alone, so the same note gives the same call id again.
    EXPECT_EQ(id.size(), 37u);
    EXPECT_EQ(id.substr(0, 5), "note-");
    EXPECT_EQ(id, CallLog::noteCallId("x-coredata://note/1"));
    // The first 16 bytes of SHA-256("abc").
    EXPECT_EQ(CallLog::noteCallId("abc"), "note-ba7816bf8f01cfea414140de5dae2223");
    EXPECT_EQ(CallLog::newLocalId().substr(0, 4), "mac-");
    EXPECT_EQ(CallLog::newLocalId().size(), 40u);

    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut off, not rounded, and hours show only from 3600 on. NaN and negative
    // values read as zero. Values too large are held at the highest signed 64-bit count,
    // 9223372036854775807 s, which is 2562047788015215 h, 30 min and 7 s; converting such a double
    // directly would be undefined.
    const std::pair<double, std::string> clocks[] = {
        {59.9, "0:59"},
        {61, "1:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {-5, "0:00"},
        {0.4, "0:00"},
        {std::nan(""), "0:00"},
        {-inf, "0:00"},
        {inf, "2562047788015215:30:07"},
        {1e300, "2562047788015215:30:07"},
    };
    for (const auto& [seconds, text] : clocks) {
        EXPECT_EQ(CallLog::clock(seconds), text) << seconds;
    }
}

TEST(CallLog, RoundTripsThroughJsonAndLeavesAbsentKeysOut) {
    CallLog l = log();
    l.append(them(1, "hello there"));
    EXPECT_EQ(l.encode(), R"({"id":"mac-1","app":"Zoom","appId":"zoom","source":"mac","startedAt":1000,)"
                          R"("segments":[{"speaker":"them","at":1,"text":"hello there"}],"partEnds":[],)"
                          R"("sentParts":[],"finished":false})");
    l.cutPart();
    l.markSent(0);
    l.endedAt = 2000;
    l.noteId = "n";
    l.noteTitle = "Call";
    l.noteText = "Text";
    l.finished = true;
    // The optional fields are set by now, and partEnds and sentParts are no longer empty, so
    // equality covers them too.
    EXPECT_EQ(CallLog::decode(l.encode()), l);
}

TEST(CallLog, RefusesPartEndsThatDoNotAscendWithinTheSegments) {
    // Two segments with a chosen partEnds. Each entry is the index just past a part's last
    // segment, so [1,2] makes two parts of one segment each.
    const auto with = [](const std::string& ends) {
        return R"({"id":"a","app":"b","appId":"c","source":"d","startedAt":0,"segments":[)"
               R"({"speaker":"them","at":1,"text":"x"},{"speaker":"them","at":2,"text":"y"}],)"
               R"("partEnds":)" +
               ends + R"(,"sentParts":[],"finished":false,"endedAt":null})";
    };
    EXPECT_EQ(CallLog::decode(with("[1,2]")).partCount(), 2);
    // In turn: an empty first part, an end past the two segments, a descending pair, a repeated
    // end (an empty second part) and a negative end.
    for (const char* bad : {"[0]", "[3]", "[2,1]", "[1,1]", "[-1]"}) {
        EXPECT_THROW(CallLog::decode(with(bad)), json::DecodeError) << bad;
    }
    EXPECT_THROW(CallLog::decode(R"({"id":"a"})"), json::DecodeError);
}

TEST(CallLog, ADamagedLogInMemoryIsNeverReadOutOfRange) {
    CallLog l = log();
    l.append(them(1, "one"));
    // Set directly, past the check in decode(). Part 0 would run from 0 to 5 and is cut to the one
    // segment there is; part 1 would run from 5 back to 2 and is empty.
    l.partEnds = {5, 2};
    EXPECT_TRUE(l.part(1).empty());
    EXPECT_EQ(l.part(0).size(), 1u);
    l.append(owner(1, "one two three"));
    EXPECT_EQ(l.segments.size(), 2u);
}

} // namespace
} // namespace tandro::device
