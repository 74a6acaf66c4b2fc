/*
 * Checks the JSON of reporting an assistant message, of the briefing, and of the consent question
 * with its saved answer. Tables of same and reads rows cover the round trips and the error paths,
 * and shorter tests then inspect the listed enum values and the optionals after reading. The
 * consent cases share one text builder, consentAnswer, and vary just the part under test, so its
 * fixed wording and member order matter to the cases that cut text out of it.
 */
#include "api/wire/assistant/consent.hpp"
#include "api/wire/assistant/report_briefing.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// A request and a reply treat null differently here: the report body drops a null note, whereas a
// briefing fact writes its missing members out as null.
TEST(ReportBriefingWire, Fixtures) {
    // The reply row uses the reason "spam", which is not among the listed reasons, and still comes
    // back unchanged. An empty facts or prompts list is valid, but leaving out prompts is an
    // error.
    check({
        same<AssistantReportBody>(R"({"reason":"wrong"})"),
        same<AssistantReportBody>(R"({"reason":"other","note":"Made up a price"})"),
        reads<AssistantReportBody>(R"({"reason":"harmful","note":null})", R"({"reason":"harmful"})"),
        reads<AssistantReportBody>(R"({"note":"n"})", "error: reason: missing"),
        same<AssistantReportResponse>(
            R"({"reported":true,"messageId":"m2","reason":"spam","reportedAt":"x"})"),
        reads<AssistantReportResponse>(R"({"reported":true,"messageId":"m2","reason":"wrong"})",
                                       "error: reportedAt: missing"),

        same<AssistantBriefingResponse>(
            R"({"briefing":{"type":"weekly","title":"This week","facts":[],"prompts":[]}})"),
        same<AssistantBriefingResponse>(
            R"({"briefing":{"type":"t","title":"T","facts":[{"key":"sales","label":"Sales",)"
            R"("now":"£1,200","before":"£900","href":"/sales"}],"prompts":["Why up?"]}})"),
        // A fact's absent before and href are written as null.
        reads<AssistantBriefingResponse>(
            R"({"briefing":{"type":"t","title":"T","facts":[{"key":"k","label":"l","now":"1"}],"prompts":[]}})",
            R"({"briefing":{"type":"t","title":"T","facts":[{"key":"k","label":"l","now":"1","before":null,"href":null}],"prompts":[]}})"),
        reads<AssistantBriefingResponse>(R"({"briefing":{"type":"t","title":"T","facts":[]}})",
                                         "error: briefing.prompts: missing"),
        reads<AssistantBriefingResponse>(
            R"({"briefing":{"type":"t","title":"T","facts":[{"key":"k","label":"l"}],"prompts":[]}})",
            "error: briefing.facts[0].now: missing"),
    });
}

TEST(ReportBriefingWire, Reasons) {
    using Reason = AssistantReportBody::Reason;
    // ASSERT stops the test on a different size, so the indexing up to known[3] below stays within
    // the list.
    ASSERT_EQ(Reason::known.size(), 4U);
    EXPECT_EQ(Reason::known[0].rawValue, "offensive");
    EXPECT_EQ(Reason::known[1].rawValue, "harmful");
    EXPECT_EQ(Reason::known[2].rawValue, "wrong");
    EXPECT_EQ(Reason::known[3].rawValue, "other");
    const auto receipt = read<AssistantReportResponse>(
        R"({"reported":true,"messageId":"m2","reason":"spam","reportedAt":"x"})");
    // The receipt keeps a reason this client does not list instead of failing, so isKnown() has to
    // be asked before relying on the value.
    EXPECT_FALSE(receipt.reason.isKnown());
    // A note that was never set leaves no key behind, matching the table row where a null note
    // disappears.
    EXPECT_EQ(json::encode(AssistantReportBody{Reason::wrong, std::nullopt}), R"({"reason":"wrong"})");
}

// Wraps a consent object in a full answer with a fixed disclosure. The arguments are pasted as raw
// JSON, so consent must be an object and providers and points must be arrays, brackets included;
// the two lists default to empty.
std::string consentAnswer(std::string_view consent, std::string_view providers = "[]",
                          std::string_view points = "[]") {
    return R"({"consent":)" + std::string(consent) +
           R"(,"disclosure":{"title":"Before you ask","lead":"Ask uses outside AI.","providers":)" +
           std::string(providers) + R"(,"points":)" + std::string(points) +
           R"(,"revoke":"Switch it off in Settings.","privacyUrl":"https://x/privacy","accept":"Agree","decline":"Not now"}})";
}

// A single provider object without brackets, so a caller has to add them to make the list.
constexpr std::string_view kProvider =
    R"({"id":"p1","name":"Model Co","purpose":"answers","does":"Writes answers","sends":["your question"],)"
    R"("where":"EU","trains":false,"privacyUrl":"https://p/privacy"})";

TEST(ConsentWire, Fixtures) {
    // Must match the text in consentAnswer exactly, leading comma included. Cutting it out then
    // leaves valid JSON that lacks just this member; if it were not found, replace would throw
    // std::out_of_range.
    constexpr std::string_view kDecline = R"(,"decline":"Not now")";
    const std::string accepted =
        R"({"version":"3","accepted":true,"acceptedAt":"2026-02-01T10:00:00Z","acceptedVersion":"3"})";
    // This is the written form of a refusal, with both accepted members as explicit nulls. The
    // rows that leave out one or both of them expect this text back.
    const std::string declined =
        R"({"version":"3","accepted":false,"acceptedAt":null,"acceptedVersion":null})";
    // The provider cut off after purpose also lacks sends, where, trains and privacyUrl, but the
    // error names just does, the first one missing. In the row without decline, consentAnswer is
    // called twice because replace edits a temporary; both calls build the same text, so the
    // position found in one fits the other.
    check({
        same<AssistantConsentResponse>(consentAnswer(
            accepted, std::string("[") + std::string(kProvider) + "]", R"(["Nothing is sold."])")),
        same<AssistantConsentResponse>(consentAnswer(declined)),
        reads<AssistantConsentResponse>(consentAnswer(R"({"version":"3","accepted":false})"),
                                        consentAnswer(declined)),
        reads<AssistantConsentResponse>(
            consentAnswer(R"({"version":"3","accepted":false,"acceptedAt":null})"), consentAnswer(declined)),
        same<AssistantConsentSaveResponse>(consentAnswer(declined)),
        same<AssistantConsentResponse>(consentAnswer(
            declined,
            R"([{"id":"p","name":"n","purpose":"images","does":"d","sends":[],"where":"w","trains":true,"privacyUrl":"u"}])")),
        reads<AssistantConsentResponse>(consentAnswer(R"({"accepted":true})"),
                                        "error: consent.version: missing"),
        reads<AssistantConsentResponse>(
            consentAnswer(declined, R"([{"id":"p","name":"n","purpose":"voice"}])"),
            "error: disclosure.providers[0].does: missing"),
        reads<AssistantConsentResponse>(
            consentAnswer(declined).replace(consentAnswer(declined).find(kDecline), kDecline.size(), ""),
            "error: disclosure.decline: missing"),
        reads<AssistantConsentSaveResponse>(R"({"consent":)" + declined + "}", "error: disclosure: missing"),

        same<AssistantConsentSaveBody>(R"({"version":"3","accepted":true})"),
        same<AssistantConsentSaveBody>(R"({"version":"3","accepted":false})"),
        reads<AssistantConsentSaveBody>(R"({"accepted":false})", "error: version: missing"),
    });
}

TEST(ConsentWire, PurposesAndReadBack) {
    using Purpose = AssistantConsentResponse::Disclosure::Provider::Purpose;
    // The order answers, voice is part of the check, and "images" is deliberately outside the list
    // for the read below.
    ASSERT_EQ(Purpose::known.size(), 2U);
    EXPECT_EQ(Purpose::known[0], Purpose::answers);
    EXPECT_EQ(Purpose::known[1], Purpose::voice);
    const auto answer = read<AssistantConsentSaveResponse>(consentAnswer(
        R"({"version":"3","accepted":false})",
        R"([{"id":"p","name":"n","purpose":"images","does":"d","sends":[],"where":"w","trains":true,"privacyUrl":"u"}])"));
    EXPECT_FALSE(answer.disclosure.providers[0].purpose.isKnown());
    EXPECT_FALSE(answer.consent.acceptedAt.has_value());
    // The first read saw no acceptedAt and the second sees null, yet the two answers are equal, so
    // encoding loses nothing that a comparison would notice.
    EXPECT_EQ(read<AssistantConsentSaveResponse>(json::encode(answer)), answer);
}

} // namespace
} // namespace tandro
