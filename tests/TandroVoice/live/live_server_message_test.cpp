/*
 * Checks how text from the live voice server becomes a typed message, and how the side fields of
 * the same text are read by a second parser. The two differ in strictness. The message parser
 * mostly puts defaults in place of missing or mistyped fields and keeps a type it can't use as
 * Unknown, while the detail parser gives up all fields when one has the wrong type. Neither
 * reports an error: bad input shows up as an empty optional in the first and as a default detail
 * in the second.
 */
#include "TandroVoice/live/live_server_message.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;
using M = LiveServerMessage;

namespace {

// One row of the table. An empty expected value means no message at all, which is different from
// Unknown, where the type was readable but not usable.
struct Case {
    const char* json;
    std::optional<LiveServerMessage> expected;
};

// Fixes the word that marks an assistant line, so the table doesn't depend on the default one.
std::optional<LiveServerMessage> parse(const char* text) {
    return LiveServerMessage::parse(text, "assistant");
}

} // namespace

TEST(LiveServerMessage, ReadsEveryTypeLeniently) {
    // Timing is stricter than its neighbours: an unknown key such as x is ignored, but a mistyped
    // ack or a fractional frames turns the whole message into Unknown instead of falling back to a
    // default.
    LiveTiming timing;
    timing.stopToEot = 120;
    timing.ack = true;
    timing.frames = 3;
    // Whole numbers may be written as 2.0, which reads as 2, but 2.5 counts as absent, and 7.5
    // turns become 0. An assistant's reason is trimmed and dropped when only blanks remain, while
    // a vision reason keeps its blanks. Names are case sensitive: "Listening" makes the message
    // Unknown, and "Budget" falls back to the error reason. A spend without a cap gets 2.0.
    const Case cases[] = {
        {R"({"type":"ready","session":"s1","voice":"v","frameToken":"ft"})", M::Ready{"s1", "v", "ft"}},
        {R"({"type":"ready","session":5})", M::Ready{"", "", std::nullopt}},
        {R"({"type":"state","state":"listening"})", M::State{LiveServerState::listening}},
        {R"({"type":"state","state":"Listening"})", M::Unknown{"state"}},
        {R"({"type":"state"})", M::Unknown{"state"}},
        {R"({"type":"user","text":"hi","final":true})", M::User{"hi", true}},
        {R"({"type":"user","final":"yes"})", M::User{"", false}},
        {R"({"type":"assistant","id":"u1","text":"Hello","remark":true,"reason":"  why \n"})",
         M::Assistant{"u1", "Hello", true, "why"}},
        {R"({"type":"assistant","reason":" \n  "})", M::Assistant{"", "", false, std::nullopt}},
        {R"({"type":"cut","id":"u1","heard":"Hel"})", M::Cut{"u1", "Hel"}},
        {R"({"type":"mark","mark":"u1:2"})", M::Mark{"u1:2"}},
        {R"({"type":"clear"})", M::Clear{}},
        {R"({"type":"frame.request"})", M::FrameRequest{}},
        {R"({"type":"vision","used":3,"off":true,"reason":" r "})", M::Vision{3, true, " r "}},
        {R"({"type":"vision","used":2.5})", M::Vision{std::nullopt, false, std::nullopt}},
        {R"({"type":"vision","used":2.0})", M::Vision{2, false, std::nullopt}},
        {R"({"type":"timing","timing":{"stopToEot":120,"ack":true,"frames":3,"x":1}})", M::Timing{timing}},
        {R"({"type":"timing","timing":{"ack":"yes"}})", M::Unknown{"timing"}},
        {R"({"type":"timing","timing":{"frames":1.5}})", M::Unknown{"timing"}},
        {R"({"type":"timing"})", M::Unknown{"timing"}},
        {R"({"type":"error","message":"boom","fatal":true})", M::Error{"boom", true}},
        {R"({"type":"error"})", M::Error{"", false}},
        {R"({"type":"approval.line","id":"a","line":4})", M::ApprovalLine{"a", 4}},
        {R"({"type":"approval.line","line":"4"})", M::ApprovalLine{"", 0}},
        {R"({"type":"ended"})", M::Ended{LiveEndInfo{LiveEndReason::error, 0, 0}}},
        {R"({"type":"ended","reason":"budget","minutes":12.5,"turns":7})",
         M::Ended{LiveEndInfo{LiveEndReason::budget, 12.5, 7}}},
        {R"({"type":"ended","reason":"Budget","turns":7.5})",
         M::Ended{LiveEndInfo{LiveEndReason::error, 0, 0}}},
        {R"({"type":"spend","usedUsd":1.5})", M::Spend{1.5, 2.0}},
        {R"({"type":"spend"})", M::Spend{0, 2.0}},
        {R"({"type":"spend","usedUsd":"1","capUsd":25})", M::Spend{0, 25}},
        {R"({"type":"pong"})", M::Pong{}},
        {R"({"type":"stt","state":"open"})", M::SttOpen{}},
        {R"({"type":"stt","state":"closed"})", M::Unknown{"stt"}},
        {R"({"type":"stt"})", M::Unknown{"stt"}},
        {R"({"type":"aec","mode":"guard"})", M::AecGuard{}},
        {R"({"type":"aec","mode":"vp"})", M::Unknown{"aec"}},
        {R"({"type":"turn"})", M::Unknown{"turn"}},
        {R"({"type":"Ready"})", M::Unknown{"Ready"}},
        {R"({"type":""})", M::Unknown{""}},
        {R"({"type":7})", std::nullopt},
        {R"({"type":null})", std::nullopt},
        {R"({"session":"s"})", std::nullopt},
        {R"(["ready"])", std::nullopt},
        {R"("ready")", std::nullopt},
        {R"({"type":"ready")", std::nullopt},
        {"", std::nullopt},
        {"{\"type\":\"say\",\"text\":\"\xff\"}", std::nullopt},
    };
    // The rows that expect nothing have no string type, are not objects, are cut short or empty,
    // or hold a byte that is not valid UTF-8, which spoils the text even though its type is
    // readable.
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.json), c.expected) << c.json;
    }
}

TEST(LiveServerMessage, ApprovalsCarryTheWholeObject) {
    const auto approval = parse(R"({"type":"approval","id":"a1","seq":2,"phase":"open"})");
    ASSERT_TRUE(approval && approval->is<M::Approval>());
    // A reference into the optional above, so that one has to stay alive while the object is read.
    const auto& object = approval->as<M::Approval>().message;
    EXPECT_EQ(object.at("id"), json::Value("a1"));
    EXPECT_EQ(object.at("type"), json::Value("approval"));
    const auto batch = parse(R"({"type":"approval.batch","items":[]})");
    ASSERT_TRUE(batch && batch->is<M::ApprovalBatch>());
    // The two entries are "type" and "items": the object is kept as received, with its type and
    // even an empty list.
    EXPECT_EQ(batch->as<M::ApprovalBatch>().message.size(), 2u);
}

TEST(LiveServerMessage, TheAssistantWordComesAfterTheFirstThreeTypes) {
    // With "reply" as the word, a "reply" message is the assistant's line, and the literal
    // "assistant" is just another unknown type.
    EXPECT_EQ(LiveServerMessage::parse(R"({"type":"reply","text":"x"})", "reply"),
              LiveServerMessage(M::Assistant{"", "x", false, std::nullopt}));
    EXPECT_EQ(LiveServerMessage::parse(R"({"type":"assistant"})", "reply"),
              LiveServerMessage(M::Unknown{"assistant"}));
    // A word equal to an earlier type never gives an assistant line; one equal to a later type does.
    EXPECT_EQ(LiveServerMessage::parse(R"({"type":"user","text":"x"})", "user"),
              LiveServerMessage(M::User{"x", false}));
    EXPECT_EQ(LiveServerMessage::parse(R"({"type":"cut","text":"x"})", "cut"),
              LiveServerMessage(M::Assistant{"", "x", false, std::nullopt}));
    // The built-in brand's word.
    EXPECT_TRUE(LiveServerMessage::parse(R"({"type":"assistant"})")->is<M::Assistant>());
}

TEST(LiveMessageDetail, ReadsTheSideFieldsOrNothing) {
    // No "type" is needed here, as this parser looks only at the side fields.
    LiveMessageDetail stt;
    stt.sttOpen = true;
    stt.capabilities = {"metrics"};
    EXPECT_EQ(LiveMessageDetail::parse(R"({"stt":"open","capabilities":["metrics"]})"), stt);

    // An empty limits object is not the same as a missing one: it yields limits with every default
    // filled in. The daily cap defaults to 25.0 here, whereas a spend message without a cap falls
    // back to 2.0.
    LiveMessageDetail limits;
    limits.limits = LiveLimits{};
    EXPECT_EQ(LiveMessageDetail::parse(R"({"limits":{}})"), limits);
    EXPECT_EQ(limits.limits->followUpMs, 10000);
    EXPECT_EQ(limits.limits->dailyCapUsd, 25.0);

    LiveMessageDetail ready;
    ready.resume = "r1";
    ready.resumed = true;
    // Only followUpMs is sent, so 4000 replaces its default of 10000 and the other three values
    // are the defaults.
    ready.limits = LiveLimits{4000, 120000, 600000, 25.0};
    ready.ms = 12.5;
    ready.turn = "t";
    ready.quiet = true;
    ready.aside = true;
    ready.accepting = true;
    ready.ack = true;
    // The "stt" value "closed" is valid but leaves sttOpen as it was, so the expected detail
    // doesn't set it.
    EXPECT_EQ(LiveMessageDetail::parse(
                  R"({"type":"ready","resume":"r1","resumed":true,"limits":{"followUpMs":4000},)"
                  R"("ms":12.5,"turn":"t","quiet":true,"aside":true,"accepting":true,"ack":true,)"
                  R"("stt":"closed"})"),
              ready);

    const LiveMessageDetail none;
    // One mistyped field discards its neighbours too: in the first text "turn" is fine, yet it is
    // lost because "resumed" is a string. Text that is not an object, or not JSON, ends the same
    // way.
    for (const char* text : {R"({"resumed":"yes","turn":"t"})", R"({"limits":[]})", R"({"capabilities":[1]})",
                             R"({"stt":true})", R"([1])", "nope", R"({"ms":"1"})"}) {
        EXPECT_EQ(LiveMessageDetail::parse(text), none) << text;
    }
    // A null counts as absent, and false is what resumed holds by default, so nothing differs from
    // an empty detail.
    EXPECT_EQ(LiveMessageDetail::parse(R"({"turn":null,"resumed":false})"), none);
}
