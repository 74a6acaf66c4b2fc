/*
 * Tests the text helpers around live approvals, each a conversion from input to value with no
 * state kept between calls. Summary text is parsed into headed sections and loose notes, and
 * spoken answers are normalised for comparison. Approval payloads become a preview, with fallbacks
 * for what is absent, and edits become a JSON object holding the fields that were set.
 */
#include "core/live/approval_edits.hpp"
#include "core/live/approval_preview.hpp"
#include "core/live/voice_approval_words.hpp"
#include "core/live/voice_summary_text.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

using H = VoiceSummaryText::Heading;
using S = VoiceSummaryText::Section;

} // namespace

TEST(VoiceSummaryText, Parse) {
    struct Case {
        std::string text;
        std::vector<S> sections;
        std::vector<std::string> notes;
    };
    // A heading is a line wrapped in double asterisks, with a colon allowed inside or after them;
    // known titles must match in case, or they become other(). Items need a marker followed by a
    // space, so "-Sent" and a bare "-" end up as notes. Items before any heading form a section
    // without one, and a heading with no items yields no section. A repeated heading starts a new
    // section, while a plain line between items does not end the current one. U+2028 breaks lines
    // as CRLF does.
    const std::vector<Case> cases = {
        {"", {}, {}},
        {"\n \r\n\t\n", {}, {}},
        {"**Approved by voice**\n- Sent the invoice", {{H::approvedByVoice(), {"Sent the invoice"}}}, {}},
        {"**Approved by voice:**\n- a", {{H::approvedByVoice(), {"a"}}}, {}},
        {"**Approved by voice**:\n- a", {{H::approvedByVoice(), {"a"}}}, {}},
        {"**approved by voice**\n- a", {{H::other("approved by voice"), {"a"}}}, {}},
        {"**Declined by voice**\r\n* b\r\n**Waiting on you**\u2028\u2022 Booked Friday",
         {{H::declinedByVoice(), {"b"}}, {H::waitingOnYou(), {"Booked Friday"}}},
         {}},
        {"- early\n**Waiting on you**\n- late",
         {{std::nullopt, {"early"}}, {H::waitingOnYou(), {"late"}}},
         {}},
        {"**Approved by voice**\nAll done.\nNothing else", {}, {"All done.", "Nothing else"}},
        {"-Sent\n-\n  note  ", {}, {"-Sent", "-", "note"}},
        {"*****\n- x", {{H::other(""), {"x"}}}, {}},
        {"**A**\n- one\nplain\n- two\n**A**\n- three",
         {{H::other("A"), {"one", "two"}}, {H::other("A"), {"three"}}},
         {"plain"}},
    };
    for (const auto& c : cases) {
        const auto parsed = VoiceSummaryText::parse(c.text);
        EXPECT_EQ(parsed.sections, c.sections) << c.text;
        EXPECT_EQ(parsed.notes, c.notes) << c.text;
    }
}

TEST(VoiceSummaryText, Titles) {
    EXPECT_EQ(H::approvedByVoice().title(), "Approved by voice");
    EXPECT_EQ(H::declinedByVoice().title(), "Declined by voice");
    EXPECT_EQ(H::waitingOnYou().title(), "Waiting on you");
    EXPECT_EQ(H::other("Later").title(), "Later");
    // No heading is the same state that parse() gives to items found before the first heading.
    EXPECT_FALSE(S{}.heading);
}

TEST(VoiceApprovalWords, Spoken) {
    // Space, quotes and end marks are stripped at the two ends and not inside, so "a. b" and the
    // apostrophe in "don't" survive. Lower-casing reaches beyond ASCII, and text made up of marks
    // alone becomes empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\u201CApprove!\u201D", "approve"},
        {"  Send it.  ", "send it"},
        {"Don't", "don't"},
        {"\"Yes?\"\n", "yes"},
        {"...", ""},
        {"\u00C9COUTE", "\u00E9coute"},
        {"a. b", "a. b"},
    };
    for (const auto& [text, spoken] : cases) {
        EXPECT_EQ(VoiceApprovalWords::spoken(text), spoken) << text;
    }
}

TEST(ApprovalPreview, FullPayload) {
    JSONObject info;
    info.emplace("pvTitle", " Send the quote ");
    info.emplace("pvVia", "email");
    info.emplace("pvTo", "ana@example.com\n");
    info.emplace("pvCc", "bo@example.com");
    info.emplace("pvSubject", "Quote");
    info.emplace("pvBody", "Hello Ana,\n\nHere it is.");
    info.emplace("pvWhy", "Due today");
    info.emplace("pvDetail", "Total 120");
    const auto p = ApprovalPreview::from(info, "Other title", "Other\nbody");
    // The payload wins over the title and body arguments. Values are trimmed at their ends, while
    // the blank line inside the body is kept.
    EXPECT_EQ(p, (ApprovalPreview{"Send the quote", "email", "ana@example.com", "bo@example.com", "Quote",
                                  "Hello Ana,\n\nHere it is.", "Due today", "Total 120"}));
    EXPECT_TRUE(p.hasMessage());
}

TEST(ApprovalPreview, Fallbacks) {
    const JSONObject none;
    auto p = ApprovalPreview::from(none, "Approval", "Send the quote?\n  It is due today.  ");
    // Without pvTitle, the first line of the body beats the title argument, and the rest becomes
    // the reason.
    EXPECT_EQ(p.heading, "Send the quote?");
    EXPECT_EQ(p.why, "It is due today.");
    EXPECT_FALSE(p.hasMessage());

    p = ApprovalPreview::from(none, "Approval", "One\n\nTwo\nThree");
    EXPECT_EQ(p.heading, "One");
    // Blank lines are skipped and the remaining ones joined with one space.
    EXPECT_EQ(p.why, "Two Three");

    p = ApprovalPreview::from(none, " Approval ", "");
    // The title argument serves when the body has no text, and the fixed wording when both are
    // blank.
    EXPECT_EQ(p.heading, "Approval");
    EXPECT_FALSE(p.why);

    EXPECT_EQ(ApprovalPreview::from(none, "", "").heading, "Needs your OK");
    EXPECT_EQ(ApprovalPreview::from(none, "  ", " \n ").heading, "Needs your OK");

    JSONObject blankTitle;
    blankTitle.emplace("pvTitle", "   ");
    p = ApprovalPreview::from(blankTitle, "T", "First\nSecond");
    // A title of spaces counts as missing, so the fallbacks still apply.
    EXPECT_EQ(p.heading, "First");
    EXPECT_EQ(p.why, "Second");

    JSONObject titled;
    titled.emplace("pvTitle", "Refund");
    p = ApprovalPreview::from(titled, "T", "First\nSecond");
    EXPECT_EQ(p.heading, "Refund");
    // Once pvTitle supplies the heading, the body argument is not split, and its second line does
    // not become a reason.
    EXPECT_FALSE(p.why);

    JSONObject wrongKinds;
    wrongKinds.emplace("pvTo", 42);
    wrongKinds.emplace("pvSubject", true);
    wrongKinds.emplace("pvBody", "Hi");
    p = ApprovalPreview::from(wrongKinds, "", "");
    // A value of the wrong type is treated as absent; 42 is not turned into text.
    EXPECT_FALSE(p.to);
    EXPECT_FALSE(p.subject);
    EXPECT_TRUE(p.hasMessage());
    wrongKinds.erase("pvBody");
    // The address and subject left here have the wrong types, so they do not count as a message.
    EXPECT_FALSE(ApprovalPreview::from(wrongKinds, "", "").hasMessage());
}

TEST(ApprovalEdits, Json) {
    EXPECT_TRUE(ApprovalEdits{}.json().empty());
    const auto body = ApprovalEdits{std::nullopt, "New body"}.json();
    // An unset subject is left out altogether, not written as null, so the receiver can tell
    // "unchanged" from a value.
    EXPECT_EQ(body.size(), 1u);
    EXPECT_EQ(body.at("body"), JSONValue("New body"));
    const auto both = ApprovalEdits{"S", "B"}.json();
    // Keys come out in alphabetical order, body before subject, whatever order the fields have in
    // the struct.
    EXPECT_EQ(JSONValue(both).dump(), R"({"body":"B","subject":"S"})");
}
