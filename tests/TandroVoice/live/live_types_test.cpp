/*
 * Checks how the live enums, limits, timing and voice configuration are read from text and JSON.
 * Enums must survive the trip through their raw names, and a name that doesn't match exactly gives
 * nullopt. The decoders differ in strictness: limits fall back key by key, while timing and voice
 * configuration throw DecodeError for a value of the wrong kind.
 */
#include "TandroVoice/live/live_types.hpp"

#include "base/json/error.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;

TEST(LiveTypes, EnumsTravelAsTheirCaseNames) {
    // The sizes are pinned because the loops below visit just what allCases lists; a case lost
    // from the list would otherwise go unnoticed.
    EXPECT_EQ(LiveEnum<LiveTrigger>::allCases.size(), 14u);
    EXPECT_EQ(LiveEnum<LivePauseReason>::allCases.size(), 8u);
    EXPECT_EQ(LiveEnum<LiveEndReason>::allCases.size(), 7u);
    for (auto t : LiveEnum<LiveTrigger>::allCases) {
        EXPECT_EQ(from<LiveTrigger>(rawValue(t)), t);
    }
    for (auto r : LiveEnum<LivePauseReason>::allCases) {
        EXPECT_EQ(from<LivePauseReason>(rawValue(r)), r);
    }
    for (auto r : LiveEnum<LiveEndReason>::allCases) {
        EXPECT_EQ(from<LiveEndReason>(rawValue(r)), r);
    }
    EXPECT_EQ(from<LivePauseReason>("callNotes"), LivePauseReason::callNotes);
    EXPECT_EQ(from<LivePauseReason>("callNote"), std::nullopt);
    EXPECT_EQ(from<LivePauseReason>("CallNotes"), std::nullopt);
    EXPECT_EQ(from<LivePauseReason>(""), std::nullopt);
    EXPECT_EQ(from<LiveTrigger>("doubleTap"), LiveTrigger::doubleTap);
    EXPECT_EQ(from<LiveTrigger>("doubletap"), std::nullopt);
    EXPECT_EQ(from<LiveServerState>("paused"), LiveServerState::paused);
    EXPECT_EQ(rawValue(LiveServerState::quiet), "quiet");
}

TEST(LiveTypes, LimitsTakeEachKeyOnItsOwn) {
    EXPECT_EQ(decodeLiveLimits(R"({"followUpMs":4000})"), (LiveLimits{4000, 120000, 600000, 25.0}));
    // A number in quotes isn't taken: followUpMs stays at its default of 10000, while quietEndMs
    // beside it still becomes 5000.
    EXPECT_EQ(decodeLiveLimits(R"({"followUpMs":"4000","quietEndMs":5000})"),
              (LiveLimits{10000, 5000, 600000, 25.0}));
    // 1e400 is too large for a double. Like null, it leaves the default in place instead of
    // failing the whole object.
    EXPECT_EQ(decodeLiveLimits(R"({"dailyCapUsd":null,"pauseEndMs":1e400})"), LiveLimits{});
    EXPECT_EQ(decodeLiveLimits("{}"), LiveLimits{});
    EXPECT_THROW(decodeLiveLimits("[]"), json::DecodeError);
    EXPECT_THROW(decodeLiveLimits("3"), json::DecodeError);
}

TEST(LiveTypes, TimingAndVoiceConfigAreStrictAboutKinds) {
    EXPECT_EQ(decodeLiveTiming("{}"), LiveTiming{});
    EXPECT_THROW(decodeLiveTiming(R"({"ack":"yes"})"), json::DecodeError);
    EXPECT_THROW(decodeLiveTiming(R"({"stopToEot":"1"})"), json::DecodeError);
    EXPECT_THROW(decodeLiveTiming(R"({"frames":1.5})"), json::DecodeError);
    // Here null counts as absent and an unknown key is ignored.
    EXPECT_EQ(decodeLiveTiming(R"({"frames":null,"x":1})"), LiveTiming{});
    LiveTiming framed;
    // Zero is a value, not an absence, so it must differ from an empty timing.
    framed.frames = 0;
    EXPECT_NE(framed, LiveTiming{});

    VoiceConfig config;
    config.provider = "p";
    config.live = true;
    config.vocabulary = std::vector<std::string>{"Tandro"};
    EXPECT_EQ(decodeVoiceConfig(R"({"provider":"p","live":true,"vocabulary":["Tandro"],"other":0})"), config);
    EXPECT_THROW(decodeVoiceConfig(R"({"vocabulary":[1]})"), json::DecodeError);
    EXPECT_THROW(decodeVoiceConfig(R"({"live":"yes"})"), json::DecodeError);
}
