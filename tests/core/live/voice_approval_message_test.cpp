/*
 * Specifies how voice approval messages, their cards and batches are read from JSON, and the rules
 * derived from them. Decoding is lenient at the top level, where a bad member falls back to its
 * default, and strict inside nested rows, where one bad part discards the whole member. Input that
 * is not an object throws. The rest covers the owner check, countdown totals, the mapping of
 * changed text to byte ranges, and the conversions between enums and their raw strings.
 */
#include "core/live/voice_approval_message.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tandro;

namespace {

VoiceApprovalMessage message(const char* json) {
    return json::decode<VoiceApprovalMessage>(json);
}
VoiceApprovalCard card(const char* json) {
    return json::decode<VoiceApprovalCard>(json);
}

} // namespace

TEST(VoiceApprovalMessage, OnlyTypeGivesEveryDefault) {
    const auto m = message(R"({"type":"approval"})");
    // The type member leaves no trace in the value, so a message with nothing else equals a
    // default one.
    EXPECT_EQ(m, VoiceApprovalMessage{});
    EXPECT_EQ(m.phase, VoiceApprovalPhase::unknown);
    EXPECT_EQ(m.seq, 0);
    EXPECT_FALSE(m.card);
}

TEST(VoiceApprovalMessage, EveryMemberRead) {
    const auto m = message(R"({"type":"approval","phase":"listening","id":"a1","seq":7,
        "card":{"id":"c","kind":"money.refund","heading":"Refund","risk":"high","tag":"t",
                "fields":[{"label":"To","value":"Ana","mono":true,"changed":false,"note":"n"}],
                "body":"Hello","bodyMore":2,"bodyChanged":{"start":0,"end":5},"command":"cmd",
                "context":"ctx","riskNote":"rn","note":"no","quoted":{"label":"L","text":"T"},
                "flags":["money"],"buttons":{"approve":"Yes","decline":"No","edit":true},
                "summary":"s","hash":"h"},
        "label":"lab","help":"hp","reading":{"lines":["a","b"],"line":1,"utterance":"u"},
        "until":12.5,"ms":4000,"say":"sy","purpose":"p","heard":"yes","at":3,"result":"r","why":"w",
        "replaces":"a0","changes":[{"field":"to","from":"x","to":"y"}],"undo":true,"stop":false,"more":3})");
    EXPECT_EQ(m.phase, VoiceApprovalPhase::listening);
    EXPECT_EQ(m.id, "a1");
    EXPECT_EQ(m.seq, 7);
    ASSERT_TRUE(m.card);
    // Here changed is an explicit false, which must stay distinct from unset.
    EXPECT_EQ(m.card->fields, (std::vector<VoiceApprovalField>{{"To", "Ana", true, false, "n"}}));
    EXPECT_EQ(m.card->bodyChanged, (VoiceApprovalCard::Span{0, 5}));
    EXPECT_EQ(m.card->quoted, (VoiceApprovalCard::Quote{"L", "T"}));
    EXPECT_EQ(m.card->buttons, (VoiceApprovalCard::Buttons{"Yes", "No", true}));
    EXPECT_EQ(m.card->bodyMore, 2);
    EXPECT_EQ(m.card->hash, "h");
    EXPECT_EQ(m.reading, (VoiceApprovalMessage::Reading{{"a", "b"}, 1, "u"}));
    EXPECT_EQ(m.until, 12.5);
    // A whole JSON number is accepted for a double member; the reverse, 2.5 for the integer seq,
    // is rejected further down.
    EXPECT_EQ(m.at, 3.0);
    EXPECT_EQ(m.changes, (std::vector<VoiceApprovalMessage::Change>{{"to", "x", "y"}}));
    EXPECT_EQ(m.undo, true);
    EXPECT_EQ(m.stop, false);
    EXPECT_EQ(m.more, 3);
    EXPECT_EQ(m.why, "w");
}

TEST(VoiceApprovalMessage, PhaseTable) {
    // Matching is exact in case, and a name not in the table or a value that is not a string gives
    // unknown instead of an error, so a phase added by a newer sender does not lose the message.
    const std::vector<std::pair<const char*, VoiceApprovalPhase>> cases = {
        {R"({"phase":"reading"})", VoiceApprovalPhase::reading},
        {R"({"phase":"gone"})", VoiceApprovalPhase::gone},
        {R"({"phase":"unknown"})", VoiceApprovalPhase::unknown},
        {R"({"phase":"Reading"})", VoiceApprovalPhase::unknown},
        {R"({"phase":3})", VoiceApprovalPhase::unknown},
        {R"({"phase":null})", VoiceApprovalPhase::unknown},
        {R"({"phase":"somethingNew"})", VoiceApprovalPhase::unknown},
    };
    for (const auto& [json, phase] : cases) {
        EXPECT_EQ(message(json).phase, phase) << json;
    }
}

TEST(VoiceApprovalMessage, AMalformedMemberKeepsTheRest) {
    // Each row breaks one member; it takes its default and the id still reads.
    const std::vector<const char*> cases = {
        R"({"id":"a","seq":"7"})",
        R"({"id":"a","seq":2.5})",
        R"({"id":"a","card":"text"})",
        R"({"id":"a","reading":{"lines":["x"],"line":0}})",
        R"({"id":"a","changes":[{"field":"f","from":"x","to":"y"},{"field":"f"}]})",
        R"({"id":"a","undo":"yes"})",
        R"({"id":"a","ms":"4000"})",
        R"({"id":"a","label":null})",
    };
    for (const char* json : cases) {
        auto m = message(json);
        EXPECT_EQ(m.id, "a") << json;
        // With the id removed, the rest must equal a default message, which proves that nothing of
        // the broken member was half kept. The changes row shows it best: its first entry is
        // valid, yet the list ends up empty because the second lacks from and to.
        m.id.clear();
        EXPECT_EQ(m, VoiceApprovalMessage{}) << json;
    }
}

TEST(VoiceApprovalMessage, NotAnObjectFails) {
    // These are valid JSON of the wrong kind. Defaults cover bad members, not a bad top level, so
    // all three types throw.
    for (const char* json : {"[]", "\"approval\"", "null", "3"}) {
        EXPECT_THROW(message(json), json::DecodeError) << json;
        EXPECT_THROW(card(json), json::DecodeError) << json;
        EXPECT_THROW(json::decode<VoiceApprovalBatchMessage>(json), json::DecodeError) << json;
    }
}

TEST(VoiceApprovalCard, LenientTopStrictRows) {
    auto c = card(R"({"fields":[{"value":"no label"},{"label":"L","value":"V"}],"heading":"H"})");
    // The second row is complete, but the row without a label discards the whole list. A partial
    // list would look like a full one.
    EXPECT_TRUE(c.fields.empty());
    EXPECT_EQ(c.heading, "H");

    c = card(R"({"bodyChanged":{"start":1},"body":"abc","kind":"k"})");
    // A span needs both ends; start alone leaves it unset while its neighbours still read.
    EXPECT_FALSE(c.bodyChanged);
    EXPECT_EQ(c.body, "abc");
    EXPECT_EQ(c.kind, "k");

    for (const char* json : {R"({})", R"({"buttons":{"approve":"Yes","decline":"No"}})"}) {
        // Without edit the buttons fall back as a set, so the given Yes and No are not mixed with
        // defaults.
        EXPECT_EQ(card(json).buttons, VoiceApprovalCard::Buttons{}) << json;
    }
    EXPECT_EQ(card(R"({"flags":["money",1]})").flags, std::vector<std::string>{});
    // Null in an optional member of a row means unset, so this row is kept, unlike one that lacks
    // a required member.
    EXPECT_EQ(card(R"({"fields":[{"label":"L","value":"V","mono":null}]})").fields.size(), 1u);
}

TEST(VoiceApprovalCard, Risk) {
    // Missing and wrongly typed risk both read as "normal", and highRisk() accepts nothing but the
    // exact lower-case "high".
    EXPECT_EQ(card("{}").risk, "normal");
    EXPECT_FALSE(card("{}").highRisk());
    EXPECT_TRUE(card(R"({"risk":"high"})").highRisk());
    EXPECT_FALSE(card(R"({"risk":"HIGH"})").highRisk());
    EXPECT_EQ(card(R"({"risk":5})").risk, "normal");
}

TEST(VoiceApprovalCard, BodyChangedRange) {
    // start and end count UTF-16 units, as in the message, while range counts UTF-8 bytes of the
    // body.
    struct Case {
        std::string body;
        std::int64_t start, end;
        std::optional<TextRange> range;
    };
    const std::string emoji = "a\xF0\x9F\x98\x80"
                              "b";             // a, U+1F600 (two UTF-16 units, four bytes), b
    const std::string accented = "e\xCC\x81x"; // e + combining acute (one character), x
    // In the emoji body, a is unit 0 and byte 0, the emoji is units 1 and 2 and bytes 1 to 4, and
    // b is unit 3 and byte 5. So 1..3 becomes bytes 1..5, and 3..4 becomes 5..6. In the accented
    // body the combining mark takes two bytes, so 0..2 becomes 0..3. Empty, reversed and
    // out-of-bounds spans give no range, nor do those that would split a character.
    const std::vector<Case> cases = {
        {"abc", 1, 3, TextRange{1, 3}},    {"abc", 2, 2, std::nullopt},    {"abc", 1, 4, std::nullopt},
        {"abc", -1, 2, std::nullopt},      {"abc", 3, 1, std::nullopt},    {emoji, 1, 3, TextRange{1, 5}},
        {emoji, 1, 2, std::nullopt},                                       // between the halves of the emoji
        {emoji, 3, 4, TextRange{5, 6}},    {accented, 0, 1, std::nullopt}, // inside the accented letter
        {accented, 0, 2, TextRange{0, 3}},
    };
    for (const auto& c : cases) {
        VoiceApprovalCard value;
        value.body = c.body;
        value.bodyChanged = VoiceApprovalCard::Span{c.start, c.end};
        EXPECT_EQ(value.bodyChangedRange(), c.range) << c.body << " " << c.start << ".." << c.end;
    }
    VoiceApprovalCard noBody;
    noBody.bodyChanged = VoiceApprovalCard::Span{0, 1};
    // A span with no body to point into gives no range.
    EXPECT_FALSE(noBody.bodyChangedRange());
}

TEST(VoiceApprovalMessage, NeedsOwnerCheck) {
    // Three signs each suffice: why equal to "face-id", a "money" flag at any position, or a kind
    // starting with "money." including the dot. The match is exact in case, so "Face-ID" and
    // "Money" do not count, and "moneyrefund" fails for want of the dot.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"why":"face-id"})", true},
        {R"({"why":"Face-ID"})", false},
        {R"({"card":{"flags":["x","money"]}})", true},
        {R"({"card":{"kind":"money.refund"}})", true},
        {R"({"card":{"kind":"moneyrefund"}})", false},
        {R"({"card":{"kind":"email.send","flags":["Money"]}})", false},
        {R"({})", false},
    };
    for (const auto& [json, needs] : cases) {
        EXPECT_EQ(message(json).needsOwnerCheck(), needs) << json;
    }
}

TEST(VoiceApprovalMessage, CountdownTotal) {
    // The total is ms in seconds, raised to at least 15 when listening and 10 when sending or
    // declined: 4000 gives 15, 20000 gives 20. Reading has no floor, so 4000 gives 4 and 0 stays
    // 0. Without ms there is no countdown, which is not the same as a total of 0.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {R"({"phase":"listening","ms":4000})", 15}, {R"({"phase":"listening","ms":20000})", 20},
        {R"({"phase":"sending","ms":4000})", 10},   {R"({"phase":"declined","ms":4000})", 10},
        {R"({"phase":"reading","ms":4000})", 4},    {R"({"phase":"reading"})", std::nullopt},
        {R"({"phase":"reading","ms":0})", 0},
    };
    for (const auto& [json, total] : cases) {
        EXPECT_EQ(message(json).countdownTotal(), total) << json;
    }
}

TEST(VoiceApprovalBatchMessage, Decoding) {
    const auto empty = json::decode<VoiceApprovalBatchMessage>(R"({"type":"approval.batch"})");
    EXPECT_EQ(empty, VoiceApprovalBatchMessage{});
    // A batch defaults to gone, where a single message defaults to unknown, so one with no phase
    // closes a batch instead of offering one.
    EXPECT_EQ(empty.phase, "gone");

    const auto b = json::decode<VoiceApprovalBatchMessage>(
        R"({"phase":"offer","seq":4,"label":"Three things","covers":["a","b"],"ms":9000,
            "items":[{"id":"a","summary":"Send","status":"not-included","why":"w"},{"id":"b","summary":"Pay","status":""}],
            "buttons":{"all":"All","one":"One by one"}})");
    EXPECT_EQ(b.phase, "offer");
    EXPECT_EQ(b.seq, 4);
    ASSERT_EQ(b.items.size(), 2u);
    EXPECT_FALSE(b.items[0].included());
    // An empty status counts as included; "not-included" does not.
    EXPECT_TRUE(b.items[1].included());
    EXPECT_EQ(b.buttons, (VoiceApprovalBatchMessage::Buttons{"All", "One by one"}));

    const auto bad = json::decode<VoiceApprovalBatchMessage>(
        R"({"phase":"offer","items":[{"id":"a","summary":"s","status":"x"},{"id":"b"}],"buttons":{"all":"A"}})");
    // Item b has no summary, so the whole list goes, a included. The buttons lack one and are left
    // unset, while the phase still reads.
    EXPECT_TRUE(bad.items.empty());
    EXPECT_FALSE(bad.buttons);
    EXPECT_EQ(bad.phase, "offer");
}

TEST(VoiceApprovalPhase, RawValuesAndFinished) {
    // The loop depends on the enumerators running from 0 without gaps and on unknown being the
    // last; one added after it would go untested.
    for (int i = 0; i <= static_cast<int>(VoiceApprovalPhase::unknown); ++i) {
        const auto phase = static_cast<VoiceApprovalPhase>(i);
        EXPECT_EQ(voiceApprovalPhaseFrom(rawValue(phase)), phase);
        EXPECT_EQ(finished(phase), phase == VoiceApprovalPhase::sent || phase == VoiceApprovalPhase::failed);
    }
    // The lookup itself returns nothing for a name it does not know; turning that into unknown is
    // left to decoding.
    EXPECT_FALSE(voiceApprovalPhaseFrom("Sent"));
    EXPECT_EQ(json::encode(VoiceApprovalPhase::listening), "\"listening\"");
}

TEST(VoiceApprovalTapAction, RawValues) {
    EXPECT_EQ(rawValue(VoiceApprovalTapAction::later), "later");
    EXPECT_EQ(voiceApprovalTapActionFrom("undo"), VoiceApprovalTapAction::undo);
    EXPECT_FALSE(voiceApprovalTapActionFrom("Approve"));
    // An empty string is no action, and as with phases the match is exact in case.
    EXPECT_FALSE(voiceApprovalTapActionFrom(""));
}

TEST(VoiceApprovalField, EncodesAndHashes) {
    const VoiceApprovalField field{"To", "Ana", std::nullopt, true, std::nullopt};
    // The initialisers run label, value, mono, changed, note. The unset mono and note are left out
    // of the JSON, not written as null.
    EXPECT_EQ(json::encode(field), R"({"label":"To","value":"Ana","changed":true})");
    std::unordered_set<VoiceApprovalField> set{field, field, VoiceApprovalField{"To", "Bo", {}, {}, {}}};
    // The two equal fields fall together and the one for Bo stays, which needs the hash to agree
    // with equality.
    EXPECT_EQ(set.size(), 2u);
    // Items follow the same rule: the unset why is not written.
    EXPECT_EQ(json::encode(VoiceApprovalBatchMessage::Item{"a", "s", "x", std::nullopt}),
              R"({"id":"a","summary":"s","status":"x"})");
}
