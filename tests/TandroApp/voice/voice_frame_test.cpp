/*
 * Checks how JSON texts from the server become voice frames, and how the texts the client sends
 * are written. Most of it is tables that pair an input with the value expected, or with nothing
 * where the input must be refused. The pattern behind them is that a bad optional field falls back
 * to its default, while a missing or wrongly typed required field drops the whole frame. One
 * proposal card is shared, so that a reply and a card frame can be shown to decode it alike.
 */
#include "TandroApp/voice/live_voice_client.hpp"
#include "TandroApp/voice/voice_frame.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using F = VoiceFrame;

// Here createdAt is a number of milliseconds. The decoded proposal holds it as ISO text, so the
// parser must convert it first.
const std::string proposalCard =
    R"({"type":"proposal","proposal":{"id":"p1","kind":"booking.move","title":"Move Priya","preview":{},)"
    R"("status":"pending","hash":"h","tainted":false,"createdAt":1700000000000}})";

TEST(VoiceFrame, ParsesEachKindAndRefusesTheRest) {
    // Flags count only as a JSON true: "final":1 reads as false. Names are matched by exact case,
    // so "You" is refused. An end frame is never refused for its code: an unknown, missing or
    // non-text code becomes failed, so the session still ends.
    struct Case {
        std::string text;
        // Empty where parse must give nothing. This includes the states connecting and
        // interrupted, which are phases of the client that a server may not set.
        std::optional<VoiceFrame> frame;
    };
    // The sample rate is cut to a whole number and tested against a range: 96000.5 becomes 96000
    // and is kept, while 96001, 7999.9 and the text "16000" fall back to 24000. A reply needs its
    // conversation id but not its body, so the one with only an id gives no cards and no
    // allowance.
    const std::vector<Case> cases{
        {R"({"type":"clear"})", F{F::clear{}}},
        {R"({"type":"ready"})", F{F::ready{std::nullopt, "en", 24000}}},
        {R"({"type":"ready","conversationId":"c1","lang":"fr","audio":{"sampleRate":16000}})",
         F{F::ready{"c1", "fr", 16000}}},
        {R"({"type":"ready","audio":{"sampleRate":7999.9}})", F{F::ready{std::nullopt, "en", 24000}}},
        {R"({"type":"ready","audio":{"sampleRate":96000.5}})", F{F::ready{std::nullopt, "en", 96000}}},
        {R"({"type":"ready","audio":{"sampleRate":96001}})", F{F::ready{std::nullopt, "en", 24000}}},
        {R"({"type":"ready","audio":{"sampleRate":"16000"}})", F{F::ready{std::nullopt, "en", 24000}}},
        {R"({"type":"ready","conversationId":5,"lang":true,"audio":3})",
         F{F::ready{std::nullopt, "en", 24000}}},
        {R"({"type":"caption","who":"you","id":"1","text":"hi","final":true,"cut":true})",
         F{F::caption{VoiceWho::you, "1", "hi", true, true}}},
        {R"({"type":"caption","who":"tandro","id":"2","text":"","final":1})",
         F{F::caption{VoiceWho::tandro, "2", "", false, false}}},
        {R"({"type":"caption","who":"You","id":"1","text":"hi"})", std::nullopt},
        {R"({"type":"caption","who":"you","id":1,"text":"hi"})", std::nullopt},
        {R"({"type":"caption","who":"you","id":"1"})", std::nullopt},
        {R"({"type":"mark","name":"m/1"})", F{F::mark{"m/1"}}},
        {R"({"type":"mark","name":3})", std::nullopt},
        {R"({"type":"state","state":"thinking"})", F{F::state{VoicePhase::thinking}}},
        {R"({"type":"state","state":"listening"})", F{F::state{VoicePhase::listening}}},
        {R"({"type":"state","state":"speaking"})", F{F::state{VoicePhase::speaking}}},
        {R"({"type":"state","state":"connecting"})", std::nullopt},
        {R"({"type":"state","state":"interrupted"})", std::nullopt},
        {R"({"type":"state"})", std::nullopt},
        {R"({"type":"end","code":"allowance_used"})", F{F::end{VoiceEndCode::allowanceUsed, std::nullopt}}},
        {R"({"type":"end","code":"replaced","message":"elsewhere"})",
         F{F::end{VoiceEndCode::replaced, "elsewhere"}}},
        {R"({"type":"end","code":"ALLOWANCE_USED"})", F{F::end{VoiceEndCode::failed, std::nullopt}}},
        {R"({"type":"end","code":4})", F{F::end{VoiceEndCode::failed, std::nullopt}}},
        {R"({"type":"end"})", F{F::end{VoiceEndCode::failed, std::nullopt}}},
        {R"({"type":"reply","reply":{"cards":[]}})", std::nullopt},
        {R"({"type":"reply","conversationId":"c2"})", F{F::reply{"c2", {}, std::nullopt}}},
        {R"({"type":"card"})", std::nullopt},
        {R"({"type":"card","card":{"type":"mystery"}})", std::nullopt},
        {R"({"type":"hello"})", std::nullopt},
        {R"({"type":3})", std::nullopt},
        {R"(["type","clear"])", std::nullopt},
        {R"(not json)", std::nullopt},
        {"", std::nullopt},
    };
    // The text is printed on failure because the loop goes on to the remaining rows.
    for (const Case& c : cases)
        EXPECT_EQ(VoiceFrame::parse(c.text), c.frame) << c.text;
}

TEST(VoiceFrame, AReplyKeepsOnlyTheCardsThatDecode) {
    // Three cards go in: an unknown type, a proposal without its body and a complete one. The
    // first two are skipped without spoiling the reply, so one card is left.
    const auto frame = VoiceFrame::parse(R"({"type":"reply","conversationId":"c1","reply":{"cards":[)"
                                         R"({"type":"mystery"},{"type":"proposal"},)" +
                                         proposalCard + R"(]},"allowance":{"usedShare":12.4,"left":7.9}})");
    ASSERT_TRUE(frame);
    const auto& reply = frame->as<F::reply>();
    EXPECT_EQ(reply.conversationId, "c1");
    ASSERT_EQ(reply.cards.size(), 1u);
    ASSERT_TRUE(reply.cards[0].is<AskCard::proposal>());
    const Proposal& p = reply.cards[0].as<AskCard::proposal>().value;
    EXPECT_EQ(p.id, "p1");
    EXPECT_EQ(p.createdAt, "2023-11-14T22:13:20.000Z");
    // The share 12.4 is rounded to 12 and the 7.9 left is cut to 7; reached is false because it
    // was not sent.
    EXPECT_EQ(reply.allowance, (VoiceReplyAllowance{false, 12, 7, std::nullopt}));

    const auto card = VoiceFrame::parse(R"({"type":"card","card":)" + proposalCard + "}");
    ASSERT_TRUE(card);
    // The same card sent alone decodes to an equal value, so both kinds of frame treat cards the
    // same way.
    EXPECT_EQ(card->as<F::card>().value, reply.cards[0]);
}

TEST(VoiceFrame, ReadsAllowances) {
    struct Case {
        std::string json;
        std::optional<VoiceReplyAllowance> allowance;
    };
    // The share is required; it is rounded and held within 0 to 100, so 49.5 gives 50, -0.5 gives
    // 0 and 250 gives 100. What is left is cut towards zero: -2.5 gives -2, where rounding down
    // would give -3. The reset time comes out in milliseconds since 1970, from a number as it
    // stands or from ISO text with or without a fraction; text that is no time leaves it empty but
    // keeps the allowance.
    const std::vector<Case> cases{
        {R"({"usedShare":49.5})", VoiceReplyAllowance{false, 50, std::nullopt, std::nullopt}},
        {R"({"usedShare":-0.5})", VoiceReplyAllowance{false, 0, std::nullopt, std::nullopt}},
        {R"({"usedShare":250,"reached":true,"left":-2.5})", VoiceReplyAllowance{true, 100, -2, std::nullopt}},
        {R"({"usedShare":1,"reached":"true","left":"3"})",
         VoiceReplyAllowance{false, 1, std::nullopt, std::nullopt}},
        {R"({"usedShare":1,"resetsAt":"2025-03-01T00:00:00Z"})",
         VoiceReplyAllowance{false, 1, {}, 1740787200000.0}},
        {R"({"usedShare":1,"resetsAt":"2025-03-01T00:00:00.000Z"})",
         VoiceReplyAllowance{false, 1, {}, 1740787200000.0}},
        {R"({"usedShare":1,"resetsAt":1234.5})", VoiceReplyAllowance{false, 1, {}, 1234.5}},
        {R"({"usedShare":1,"resetsAt":"soon"})", VoiceReplyAllowance{false, 1, {}, std::nullopt}},
        {R"({"reached":true})", std::nullopt},
        {R"({"usedShare":"5"})", std::nullopt},
        {R"(5)", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceFrame::allowance(JSONValue::parse(c.json)), c.allowance) << c.json;
    EXPECT_EQ(VoiceFrame::allowance(std::nullopt), std::nullopt);
}

TEST(VoiceFrame, IsoTimesRewritesOnlyTheTimeFieldsOfObjects) {
    // Numbers are rewritten in the object itself and in its action object, but not inside arrays:
    // items and list keep theirs. The title stays 5 because it is no time field, "x" stays because
    // it is no number, and 0 counts as a real time.
    const JSONValue in = JSONValue::parse(
        R"({"type":"result","createdAt":1700000000000,"title":5,"action":{"undoUntil":0,"expiresAt":"x",)"
        R"("items":[{"createdAt":1700000000000}]},"list":[{"decidedAt":1}]})");
    const JSONValue want = JSONValue::parse(
        R"({"type":"result","createdAt":"2023-11-14T22:13:20.000Z","title":5,"action":{"undoUntil":)"
        R"("1970-01-01T00:00:00.000Z","expiresAt":"x","items":[{"createdAt":1700000000000}]},)"
        R"("list":[{"decidedAt":1}]})");
    EXPECT_EQ(isoTimes(in), want);
    // A value that is not an object comes back unchanged.
    EXPECT_EQ(isoTimes(JSONValue(3.0)), JSONValue(3.0));
}

TEST(VoiceFrame, EndCodesAndWhatIsWorthSaying) {
    EXPECT_EQ(serverEndCodes().size(), 6u);
    EXPECT_EQ(serverEndCodes().at("allowance_used"), VoiceEndCode::allowanceUsed);
    // These endings are left without a message for the person, unlike those in the next loop.
    for (VoiceEndCode quiet : {VoiceEndCode::bye, VoiceEndCode::notice, VoiceEndCode::firstNotice})
        EXPECT_FALSE(worthSaying(quiet));
    for (VoiceEndCode said : {VoiceEndCode::idle, VoiceEndCode::lost, VoiceEndCode::micBlocked})
        EXPECT_TRUE(worthSaying(said));
}

TEST(VoiceFrame, TheClientTextsAreExact) {
    EXPECT_STREQ(LiveVoiceClient::byeText, R"({"type":"bye"})");
    EXPECT_STREQ(LiveVoiceClient::stopText, R"({"type":"stop"})");
    // The slash is written as \/, which JSON allows and which reads back as a plain slash.
    EXPECT_EQ(LiveVoiceClient::markText("a/b"), R"({"type":"mark","name":"a\/b"})");
    const std::string odd = "say \"hi\" \\ now/then";
    const std::string text = LiveVoiceClient::markText(odd);
    EXPECT_EQ(text, R"({"type":"mark","name":"say \"hi\" \\ now\/then"})");
    // Parsing the text again gives the name as it was, which shows that quotes, backslashes and
    // slashes survive the trip.
    EXPECT_EQ(JSONValue::parse(text).ifObject()->string("name"), odd);
    // The surrounding quotes are part of the result, so an empty text gives two characters.
    EXPECT_EQ(LiveVoiceClient::quote(""), "\"\"");
}

} // namespace
} // namespace tandro
