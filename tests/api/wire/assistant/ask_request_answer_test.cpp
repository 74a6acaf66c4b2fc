/*
 * Checks the JSON of a question to the assistant and of its answer, from text to typed values and
 * back. Most cases go through check: same expects a text to come back unchanged after reading and
 * writing, and reads gives either the text expected after writing or the expected error. Answer
 * cases are pasted together from raw JSON by message and answer, so a case can spoil one part and
 * keep the rest valid. The other tests look at decoded values, to show which names are known and
 * that a written value reads back equal.
 */
#include "api/wire/assistant/ask_answer.hpp"
#include "api/wire/assistant/ask_request.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;

// For an optional field null and absent mean the same, but a required field tells them apart:
// without text the error is "missing", with a null text it is "expected string". Error paths join
// members with dots and count list items from zero, so the 2 in ["f1",2] is reported at
// attachmentIds[1].
TEST(AskRequestWire, Fixtures) {
    // A page may come without an entity but not without its path, and an entity needs both kind
    // and id. The stream body repeats the main cases because it is a separate type that has to
    // stay in step with the plain one.
    check({
        same<AssistantAskBody>(R"({"text":"How did we do?"})"),
        same<AssistantAskBody>(R"({"text":"T","conversationId":"c1","page":{"path":"/invoices/i1",)"
                               R"("entity":{"kind":"invoice","id":"i1"}},"attachmentIds":["f1","f2"]})"),
        // Only an absent list is left out.
        same<AssistantAskBody>(R"({"text":"T","attachmentIds":[]})"),
        same<AssistantAskBody>(R"({"text":"T","page":{"path":"/home"}})"),
        same<AssistantAskBody>(R"({"text":"T","page":{"path":"/p","entity":{"kind":"ticket","id":"t1"}}})"),
        reads<AssistantAskBody>(R"({"text":"T","conversationId":null,"page":null,"attachmentIds":null})",
                                R"({"text":"T"})"),
        reads<AssistantAskBody>(R"({"conversationId":"c1"})", "error: text: missing"),
        reads<AssistantAskBody>(R"({"text":null})", "error: text: expected string"),
        reads<AssistantAskBody>(R"({"text":"T","page":{"entity":{"kind":"invoice","id":"i"}}})",
                                "error: page.path: missing"),
        reads<AssistantAskBody>(R"({"text":"T","page":{"path":"p","entity":{"kind":1,"id":"i"}}})",
                                "error: page.entity.kind: expected string"),
        reads<AssistantAskBody>(R"({"text":"T","attachmentIds":["f1",2]})",
                                "error: attachmentIds[1]: expected string"),
        // The streamed ask's body has the same format.
        same<AssistantAskStreamBody>(R"({"text":"How did we do?"})"),
        same<AssistantAskStreamBody>(R"({"text":"T","conversationId":"c1","attachmentIds":["f1"]})"),
        same<AssistantAskStreamBody>(
            R"({"text":"T","page":{"path":"/p","entity":{"kind":"enquiry","id":"q1"}}})"),
        reads<AssistantAskStreamBody>(R"({"text":"T","conversationId":null})", R"({"text":"T"})"),
        reads<AssistantAskStreamBody>("{}", "error: text: missing"),
        reads<AssistantAskStreamBody>(R"({"text":"T","page":{"path":"p","entity":{"kind":"invoice"}}})",
                                      "error: page.entity.id: missing"),
    });
}

// The kind is an open set: names outside the known list are still read and keep their text. Adding
// a kind or reordering the list means changing the count and positions checked here.
TEST(AskRequestWire, EntityKinds) {
    using Kind = AssistantAskBody::Page::Entity::Kind;
    // An assertion that ends the test on failure, because index 5 below exists only if the list
    // has at least six entries.
    ASSERT_EQ(Kind::known.size(), 6U);
    EXPECT_EQ(Kind::known[0], Kind::invoice);
    EXPECT_EQ(Kind::known[5].rawValue, "enquiry");
    // The text holds both a page and an entity, so the two optionals dereferenced below have
    // values.
    const auto body = read<AssistantAskStreamBody>(
        R"({"text":"T","page":{"path":"p","entity":{"kind":"ticket","id":"t"}}})");
    EXPECT_FALSE(body.page->entity->kind.isKnown());
    EXPECT_EQ(body.page->entity->kind.rawValue, "ticket");
    // Members are set by position: text, conversationId, then page and attachmentIds. The two
    // absent ones must leave no key behind, not even a null.
    EXPECT_EQ(json::encode(AssistantAskStreamBody{"Hi", "c1", std::nullopt, std::nullopt}),
              R"({"text":"Hi","conversationId":"c1"})");
}

// Builds a message with fixed text, no cards and a fixed time. The rest argument lands just before
// the closing brace, so it must bring its own leading comma, as in ,"source":"voice". The id and
// role are not escaped, so they must not contain quotes or backslashes.
std::string message(std::string_view id, std::string_view role, std::string_view rest = "") {
    return R"({"id":")" + std::string(id) + R"(","role":")" + std::string(role) +
           R"(","text":"Hello","cards":[],)" + R"("createdAt":"2026-03-01T09:00:00Z")" + std::string(rest) +
           "}";
}

// The three parts go in as raw JSON without added quotes, which lets a case pass a whole object,
// an incomplete one or the bare word null.
std::string answer(std::string_view question, std::string_view reply, std::string_view allowance) {
    return R"({"conversationId":"c1","question":)" + std::string(question) + R"(,"reply":)" +
           std::string(reply) + R"(,"allowance":)" + std::string(allowance) + "}";
}

// Leaves out the optional left and warn, so a same case built on it also shows that they are not
// written as null.
constexpr std::string_view kAllowance =
    R"({"reached":false,"plan":"free","resetsAt":"2026-04-01T00:00:00Z","usedShare":37})";

TEST(AskAnswerWire, Fixtures) {
    // The valid base parts. Failing cases replace one of them or pass it to withMember, which
    // returns a changed copy, so later cases still start from valid text.
    const std::string question = message("m1", "user");
    const std::string reply = message("m2", "assistant");
    // In the second case "cards":[] is 10 characters long, and its offset is looked up in a
    // message without chips. That offset still fits the longer message because chips come after
    // cards. Among the numbers, usedShare and left take whole numbers only, so 12.5 and 2.5 fail,
    // while warn accepts 95.5.
    check({
        same<AssistantAskResponse>(answer(question, reply, kAllowance)),
        same<AssistantAskResponse>(answer(
            message("m1", "user", R"(,"source":"voice","chips":[])"),
            message("m2", "assistant", R"(,"chips":[{"name":"more","label":"Tell me more"}])")
                .replace(
                    message("m2", "assistant").find(R"("cards":[])"), 10,
                    R"("cards":[{"type":"person","question":"q","url":"u"},{"kind":"x","type":"later"}])"),
            R"({"reached":true,"plan":"plus","resetsAt":"r","usedShare":100,"left":0,"warn":95.5})")),
        // Null optionals read as absent and are left out.
        reads<AssistantAskResponse>(
            answer(message("m1", "user", R"(,"source":null,"chips":null)"), reply, kAllowance),
            answer(question, reply, kAllowance)),
        reads<AssistantAskResponse>(
            answer(question, reply,
                   R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":3,"left":null,"warn":null})"),
            answer(question, reply, R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":3})")),
        // Roles and plans outside the lists are kept.
        same<AssistantAskResponse>(answer(message("m1", "system"), reply,
                                          R"({"reached":false,"plan":"team","resetsAt":"r","usedShare":0})")),
        // Failures anywhere fail the whole answer.
        reads<AssistantAskResponse>(answer(withMember(question, "cards", ""), reply, kAllowance),
                                    "error: question.cards: missing"),
        reads<AssistantAskResponse>(answer(question, withMember(reply, "role", R"("role":2)"), kAllowance),
                                    "error: reply.role: expected string"),
        reads<AssistantAskResponse>(
            answer(question, withMember(reply, "cards", R"("cards":[{"type":"proposal"}])"), kAllowance),
            "error: reply.cards[0].proposal: missing"),
        reads<AssistantAskResponse>(
            answer(question, reply, R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":12.5})"),
            "error: allowance.usedShare: expected integer"),
        reads<AssistantAskResponse>(
            answer(question, reply, R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":"12"})"),
            "error: allowance.usedShare: expected integer"),
        // Far outside the integer range: refused before any conversion.
        reads<AssistantAskResponse>(
            answer(question, reply, R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":1e30})"),
            "error: allowance.usedShare: expected integer"),
        reads<AssistantAskResponse>(
            answer(question, reply,
                   R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":1,"left":2.5})"),
            "error: allowance.left: expected integer"),
        reads<AssistantAskResponse>(
            answer(question, reply, R"({"reached":false,"plan":null,"resetsAt":"r","usedShare":1})"),
            "error: allowance.plan: expected string"),
        reads<AssistantAskResponse>(
            answer(question, reply,
                   R"({"reached":false,"plan":"free","resetsAt":"r","usedShare":1,"warn":1e400})"),
            "error: allowance.warn: number out of range"),
        reads<AssistantAskResponse>(answer(question, R"({"id":"m2"})", kAllowance),
                                    "error: reply.role: missing"),
        reads<AssistantAskResponse>(R"({"conversationId":"c1"})", "error: question: missing"),
        reads<AssistantAskResponse>(answer(question, reply, "null"), "error: allowance: expected object"),
        reads<AssistantAskResponse>(
            answer(message("m1", "user", R"(,"chips":[{"name":"n"}])"), reply, kAllowance),
            "error: question.chips[0].label: missing"),
    });
}

TEST(AskAnswerWire, ReadWriteReadGivesAnEqualValue) {
    // Puts three kinds of card in one reply: a proposal with every optional present, a plan whose
    // action has only the required fields, and a type that is not known.
    const std::string full =
        answer(message("m1", "user", R"(,"source":"voice")"),
               R"({"id":"m2","role":"assistant","text":"Done.","cards":[{"type":"proposal","proposal":)" +
                   std::string(kFullAction) + R"(},{"type":"plan","action":)" + std::string(kBareAction) +
                   R"(},{"type":"unheard","n":1}],"createdAt":"c","chips":[{"name":"n","label":"l"}]})",
               R"({"reached":true,"plan":"plus","resetsAt":"r","usedShare":100,"left":0,"warn":99.9})");
    for (const std::string& text :
         {answer(message("m1", "user"), message("m2", "assistant"), kAllowance), full}) {
        const auto first = read<AssistantAskResponse>(text);
        // Compares values and not texts, because the written text may differ from the input:
        // kBareAction has no result, resultRef or decidedAt, and those are written as null.
        EXPECT_EQ(read<AssistantAskResponse>(json::encode(first)), first) << text;
    }
    const auto value = read<AssistantAskResponse>(full);
    EXPECT_EQ(value.reply.role, AssistantAskResponse::Reply::Role::assistant);
    // The card of type unheard is kept as an unknown card; it does not fail the answer.
    EXPECT_TRUE(value.reply.cards[2].isUnknown());
    EXPECT_EQ(value.allowance.plan, AssistantAskResponse::Allowance::Plan::plus);
    // Exact comparison works here because 99.9 in the JSON and 99.9 in the code round to the same
    // double.
    EXPECT_EQ(value.allowance.warn, std::optional<double>(99.9));
    EXPECT_FALSE(AssistantAskResponse::Question::Role("system").isKnown());
}

} // namespace
} // namespace tandro
