/*
 * Pins the exact JSON text of the messages the client sends. Each message struct converts to a
 * LiveClientMessage, whose json() is compared as a whole string, so the order of keys, the
 * rounding of numbers and the absence of unset fields are all part of what is checked. The metrics
 * tests go further into the rounding of single fields and the order of a fully filled session
 * report.
 */
#include "TandroVoice/live/live_client_message.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tandro::voice;
using M = LiveClientMessage;

namespace {

// The message member is built by conversion from whichever message struct a row names, so one
// table can hold all the kinds. The name is only printed when a row fails.
struct Case {
    const char* name;
    LiveClientMessage message;
    const char* json;
};

// Builds a turn report with the fixed turn "t1". An argument of nullopt leaves its field unset,
// and the JSON must then lack that key instead of holding a null or a zero.
LiveTurnMetrics::Report report(std::optional<double> answer, std::optional<double> ack,
                               std::optional<double> duck, std::optional<double> stop,
                               std::optional<LiveTurnMetrics::Barge> barge) {
    LiveTurnMetrics::Report r;
    r.turn = "t1";
    r.speechEndToAnswerMs = answer;
    r.speechEndToAckMs = ack;
    r.bargeDuckMs = duck;
    r.bargeStopMs = stop;
    r.barge = barge;
    return r;
}

} // namespace

TEST(LiveClientMessage, EveryMessageWritesItsExactKeys) {
    // The fields are optional, so false and absent differ: coldLaunch is set to false and must be
    // written, while the fields not set here must not appear.
    LiveSessionMetrics metrics;
    metrics.micHotMs = 812.5;
    metrics.coldLaunch = false;
    // Some keys depend on other values. A hello with a conversation gains protocol, trigger,
    // onScreen and capabilities, all placed before micGuard. Edits are written only for the action
    // "approve" and only when a subject or body is set, so empty edits leave no "edits" key. A
    // released ptt carries "send", a pressed one doesn't, even with the flag true. The falseAlarm
    // barge is written as the string "false", not as a boolean. An empty id is still written.
    const Case cases[] = {
        {"hello without a conversation", M::Hello{"macos", true, "1.2", "key", std::nullopt, false},
         R"({"type":"hello","client":"macos","proactive":true,"appVersion":"1.2","openedBy":"key","micGuard":false})"},
        {"hello with a conversation",
         M::Hello{"macos", false, "1.2", "wake", LiveHelloConversation{LiveTrigger::doubleTap, false}, true},
         R"({"type":"hello","client":"macos","proactive":false,"appVersion":"1.2","openedBy":"wake","protocol":2,)"
         R"("trigger":"doubleTap","onScreen":false,"capabilities":["stamped-audio","metrics","prewarm","standby"],)"
         R"("micGuard":true})"},
        {"prewarm without ttl", M::Prewarm{"wake", std::nullopt}, R"({"type":"prewarm","trigger":"wake"})"},
        {"prewarm with ttl", M::Prewarm{"key", 9000}, R"({"type":"prewarm","trigger":"key","ttlMs":9000})"},
        {"standby", M::Standby{"macos", "1.2"}, R"({"type":"standby","client":"macos","appVersion":"1.2"})"},
        {"session metrics", M::SessionMetrics{metrics},
         R"({"type":"metrics","scope":"session","micHotMs":813,"coldLaunch":false})"},
        {"turn report", M::TurnMetrics{report(800, 300, std::nullopt, std::nullopt, std::nullopt)},
         R"({"type":"metrics","scope":"turn","turn":"t1","speechEndToAnswerMs":800,"speechEndToAckMs":300})"},
        {"false alarm",
         M::TurnMetrics{
             report(std::nullopt, std::nullopt, 120, std::nullopt, LiveTurnMetrics::Barge::falseAlarm)},
         R"({"type":"metrics","scope":"turn","turn":"t1","bargeDuckMs":120,"barge":"false"})"},
        {"cut", M::TurnMetrics{report(std::nullopt, std::nullopt, 120, 400, LiveTurnMetrics::Barge::cut)},
         R"({"type":"metrics","scope":"turn","turn":"t1","bargeDuckMs":120,"bargeStopMs":400,"barge":"cut"})"},
        {"played", M::Played{"u1:3"}, R"({"type":"played","mark":"u1:3"})"},
        {"vision", M::Vision{true, false}, R"({"type":"vision","camera":true,"screen":false})"},
        {"proactive", M::Proactive{true}, R"({"type":"proactive","on":true})"},
        {"mute", M::Mute{false}, R"({"type":"mute","on":false})"},
        {"duck", M::Duck{true}, R"({"type":"duck","on":true})"},
        {"approve with a body", M::ApprovalTap{"a1", "approve", M::Edits{std::nullopt, "Hi"}},
         R"({"type":"approval.tap","id":"a1","action":"approve","edits":{"body":"Hi"}})"},
        {"approve with both edits", M::ApprovalTap{"a1", "approve", M::Edits{"S", "B"}},
         R"({"type":"approval.tap","id":"a1","action":"approve","edits":{"subject":"S","body":"B"}})"},
        {"approve with empty edits", M::ApprovalTap{"a1", "approve", M::Edits{}},
         R"({"type":"approval.tap","id":"a1","action":"approve"})"},
        {"edit never sends edits", M::ApprovalTap{"a1", "edit", M::Edits{"S", std::nullopt}},
         R"({"type":"approval.tap","id":"a1","action":"edit"})"},
        {"empty id", M::ApprovalTap{"", "later", std::nullopt},
         R"({"type":"approval.tap","id":"","action":"later"})"},
        {"batch", M::ApprovalBatch{"approve-all"}, R"({"type":"approval.batch","action":"approve-all"})"},
        {"audio env", M::AudioEnv{true}, R"({"type":"audio-env","otherAudio":true})"},
        {"say", M::Say{"hello \"there\""}, R"({"type":"say","text":"hello \"there\""})"},
        {"pause without reason", M::Pause{true, std::nullopt}, R"({"type":"pause","on":true})"},
        {"pause with reason", M::Pause{true, LivePauseReason::callNotes},
         R"({"type":"pause","on":true,"reason":"callNotes"})"},
        {"device, nothing", M::Device{}, R"({"type":"device"})"},
        {"device, all", M::Device{"speaker", "vp", "ok"},
         R"({"type":"device","route":"speaker","aec":"vp","micCheck":"ok"})"},
        {"ptt pressed", M::Ptt{true, true}, R"({"type":"ptt","on":true})"},
        {"ptt released", M::Ptt{false, false}, R"({"type":"ptt","on":false,"send":false})"},
        {"interrupt", M::Interrupt{}, R"({"type":"interrupt"})"},
        {"end", M::End{}, R"({"type":"end"})"},
        {"listen", M::Listen{}, R"({"type":"listen"})"},
        {"ping", M::Ping{}, R"({"type":"ping"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.json(), c.json) << c.name;
    }
}

TEST(LiveClientMessage, ANonFiniteNumberGivesAnEmptyObject) {
    // JSON has no form for NaN or infinity. One such number empties the whole message to "{}", so
    // even the type is gone and no half-valid report is sent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(
        LiveClientMessage(M::TurnMetrics{report(nan, std::nullopt, std::nullopt, std::nullopt, std::nullopt)})
            .json(),
        "{}");
    LiveSessionMetrics metrics;
    // inRate is written unrounded, and infinity in it must still be caught.
    metrics.inRate = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LiveClientMessage(M::SessionMetrics{metrics}).json(), "{}");
}

TEST(LiveSessionMetrics, RoundsLevelsAndLeavesOutAbsentFields) {
    EXPECT_EQ(LiveClientMessage(M::SessionMetrics{}).json(), R"({"type":"metrics","scope":"session"})");
    struct Row {
        // A pointer to member lets each row name the field it sets. It fits only the fields of
        // type std::optional<double>; the flags and strings are covered by the test of all fields.
        std::optional<double> LiveSessionMetrics::*field;
        double value;
        const char* json;
    };
    // Most of these fields are rounded to whole numbers with halves going away from zero: 812.5
    // gives 813 and -62.5 gives -63, while -62.4 gives -62. gainDb keeps one decimal, so 2.46
    // gives 2.5. inRate isn't rounded at all and keeps its 44100.5. Whole values are written
    // without a decimal point.
    const Row rows[] = {
        {&LiveSessionMetrics::micHotMs, 812.5, R"("micHotMs":813)"},
        {&LiveSessionMetrics::noiseDb, -62.4, R"("noiseDb":-62)"},
        {&LiveSessionMetrics::noiseDb, -62.5, R"("noiseDb":-63)"},
        {&LiveSessionMetrics::gainDb, 2.46, R"("gainDb":2.5)"},
        {&LiveSessionMetrics::gainDb, 2.44, R"("gainDb":2.4)"},
        {&LiveSessionMetrics::sendQueueMaxMs, 2300, R"("sendQueueMaxMs":2300)"},
        {&LiveSessionMetrics::inRate, 44100.5, R"("inRate":44100.5)"},
        {&LiveSessionMetrics::erleDb, 39.5, R"("erleDb":40)"},
    };
    for (const auto& row : rows) {
        // A new object for each row keeps the field set by the row before out of this one's JSON.
        LiveSessionMetrics metrics;
        // The member access row.field binds first, then .* picks that field of metrics, and the
        // assignment gives the optional its value.
        metrics.*row.field = row.value;
        // The expected text closes the object right after the row's key, so a second key written
        // by mistake would fail the comparison.
        EXPECT_EQ(LiveClientMessage(M::SessionMetrics{metrics}).json(),
                  std::string(R"({"type":"metrics","scope":"session",)") + row.json + "}")
            << row.json;
    }
}

TEST(LiveSessionMetrics, WritesEveryFieldInOrder) {
    // The fields are set in the same order as their keys must appear in the JSON, which makes the
    // two lists easy to compare. Moving a key in the writer breaks this test even though a JSON
    // reader wouldn't mind.
    LiveSessionMetrics m;
    m.micHotMs = 1;
    m.trigger = "key";
    m.standby = true;
    m.prewarmed = false;
    m.coldLaunch = true;
    m.route = "Speaker";
    m.inRate = 48000;
    m.vp = true;
    m.agc = false;
    m.aec = "vp";
    // The speech levels lose their decimals: -30.2 becomes -30 and -20.7 becomes -21.
    m.speechP50Db = -30.2;
    m.speechP90Db = -20.7;
    m.noiseDb = -60;
    m.erleDb = 25;
    // 1.25 is exact in binary and so a true tie: ten times it is 12.5, which rounds to 13 and is
    // written as 1.3.
    m.gainDb = 1.25;
    m.spliceGapMs = 12.4;
    m.overflowBlocks = 3;
    m.sendQueueMaxMs = 500;
    m.aecSwitches = 1;
    m.bt = "a2dp";
    EXPECT_EQ(LiveClientMessage(M::SessionMetrics{m}).json(),
              R"({"type":"metrics","scope":"session","micHotMs":1,"trigger":"key","standby":true,)"
              R"("prewarmed":false,"coldLaunch":true,"route":"Speaker","inRate":48000,"vp":true,"agc":false,)"
              R"("aec":"vp","speechP50Db":-30,"speechP90Db":-21,"noiseDb":-60,"erleDb":25,"gainDb":1.3,)"
              R"("spliceGapMs":12,"overflowBlocks":3,"sendQueueMaxMs":500,"aecSwitches":1,"bt":"a2dp"})");
}
