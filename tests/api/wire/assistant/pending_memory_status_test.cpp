/*
 * Checks the JSON text of the assistant's pending-proposal, memory, memory-forget and status
 * replies by reading it into typed responses and writing it back. The first test is a table: a
 * same row expects its own text back, while a reads row pairs an input with the text it is
 * rewritten to, or with an error that names the path of the bad member. The second test looks at
 * the C++ fields after reading, which a text round trip cannot show. Proposal objects come from
 * shared fixtures and are wrapped by pendingItem.
 */
#include "api/wire/assistant/pending_memory_status.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;

// Builds one list item by pasting text, with no parsing. The action must be a complete JSON
// object, and rest must begin with a comma because it lands right after that object: an action of
// {} and a rest of ,"mine":true give {"proposal":{},"mine":true}.
std::string pendingItem(std::string_view action, std::string_view rest) {
    return R"({"proposal":)" + std::string(action) + std::string(rest) + "}";
}

// Absent optionals are not treated alike across these replies: pending and memory items write them
// as null, while the status allowance drops left and warn. The expected texts fix that difference,
// so a change to one style shows up here.
TEST(PendingMemoryStatusWire, Fixtures) {
    // Integer members reject fractions instead of rounding, so a count of 1.5 and a usedShare of
    // 37.5 both fail. A usedShare of -1e30 is whole but far outside 64-bit range, and it gets the
    // same "expected integer" error. List positions in error paths count from zero, as in
    // items[0].askedBy.id.
    check({
        same<AssistantPendingResponse>(R"({"count":0,"items":[]})"),
        // The count is the service's, not checked against the list.
        same<AssistantPendingResponse>(
            R"({"count":5,"items":[)" +
            pendingItem(kFullAction,
                        R"(,"conversationId":"c1","askedBy":{"id":"u1","name":"Ann"},"mine":true)") +
            "]}"),
        // Absent conversation and asker, and an asker without a name, are written as null.
        reads<AssistantPendingResponse>(
            R"({"count":1,"items":[)" + pendingItem(kBareAction, R"(,"mine":false)") + "]}",
            R"({"count":1,"items":[)" +
                pendingItem(kBareActionWritten, R"(,"conversationId":null,"askedBy":null,"mine":false)") +
                "]}"),
        reads<AssistantPendingResponse>(
            R"({"count":1,"items":[)" +
                pendingItem(kBareActionWritten, R"(,"askedBy":{"id":"u2"},"mine":false)") + "]}",
            R"({"count":1,"items":[)" +
                pendingItem(kBareActionWritten,
                            R"(,"conversationId":null,"askedBy":{"id":"u2","name":null},"mine":false)") +
                "]}"),
        reads<AssistantPendingResponse>(R"({"items":[]})", "error: count: missing"),
        reads<AssistantPendingResponse>(R"({"count":1,"items":[)" + pendingItem(kBareAction, "") + "]}",
                                        "error: items[0].mine: missing"),
        reads<AssistantPendingResponse>(
            R"({"count":1,"items":[)" +
                pendingItem(withMember(kBareAction, "createdAt", ""), R"(,"mine":true)") + "]}",
            "error: items[0].proposal.createdAt: missing"),
        reads<AssistantPendingResponse>(
            R"({"count":1,"items":[)" + pendingItem(kBareAction, R"(,"askedBy":{"name":"Ann"},"mine":true)") +
                "]}",
            "error: items[0].askedBy.id: missing"),
        reads<AssistantPendingResponse>(R"({"count":1.5,"items":[]})", "error: count: expected integer"),

        same<AssistantMemoryResponse>(R"({"items":[]})"),
        same<AssistantMemoryResponse>(
            R"({"items":[{"id":"i1","text":"Closed on Mondays","source":{"kind":"conversation","label":null},"asked":false,)"
            R"("topic":null,"learnedAt":"l","updatedAt":"u","canForget":true},)"
            R"({"id":"i2","text":"t","source":{"kind":"import","label":"Google"},"asked":true,"topic":"money_trouble",)"
            R"("learnedAt":"l","updatedAt":"u","canForget":false}]})"),
        reads<AssistantMemoryResponse>(
            R"({"items":[{"id":"i1","text":"t","source":{"kind":"manual"},"asked":false,"learnedAt":"l","updatedAt":"u","canForget":true}]})",
            R"({"items":[{"id":"i1","text":"t","source":{"kind":"manual","label":null},"asked":false,"topic":null,)"
            R"("learnedAt":"l","updatedAt":"u","canForget":true}]})"),
        reads<AssistantMemoryResponse>(R"({"items":[{"id":"i1","text":"t"}]})",
                                       "error: items[0].source: missing"),
        same<AssistantMemoryForgetResponse>(R"({"forgotten":true,"goneFromBackupsBy":"2026-04-01"})"),
        reads<AssistantMemoryForgetResponse>(R"({"forgotten":true})", "error: goneFromBackupsBy: missing"),

        same<AssistantStatusResponse>(
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":37},"suggestions":["How was today?"]})"),
        same<AssistantStatusResponse>(
            R"({"ready":false,"allowance":{"reached":true,"plan":"plus","resetsAt":"r",)"
            R"("usedShare":100,"left":0,"warn":100},"suggestions":[]})"),
        // Left out when absent, unlike the stream's allowance event.
        reads<AssistantStatusResponse>(
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":37,"left":null,"warn":null},"suggestions":[]})",
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":37},"suggestions":[]})"),
        reads<AssistantStatusResponse>(
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":37.5},"suggestions":[]})",
            "error: allowance.usedShare: expected integer"),
        reads<AssistantStatusResponse>(
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":-1e30},"suggestions":[]})",
            "error: allowance.usedShare: expected integer"),
        reads<AssistantStatusResponse>(
            R"({"ready":true,"allowance":{"reached":false,"plan":"free","resetsAt":"r",)"
            R"("usedShare":37}})",
            "error: suggestions: missing"),
    });
}

// Covers what the table cannot: which C++ value each member ends up in, and how enum-like members
// treat text they do not list.
TEST(PendingMemoryStatusWire, ValuesRead) {
    const auto pending = read<AssistantPendingResponse>(
        R"({"count":9,"items":[)" + pendingItem(kFullAction, R"(,"conversationId":"c1","mine":true)") + "]}");
    // Nine is reported for a list of one, so the number must come from the JSON and not from the
    // list's size.
    EXPECT_EQ(pending.count, 9);
    ASSERT_EQ(pending.items.size(), 1U);
    // The hash comes from the shared kFullAction fixture, so editing that fixture can break this
    // line.
    EXPECT_EQ(pending.items[0].proposal.hash, "h2");
    EXPECT_FALSE(pending.items[0].askedBy.has_value());
    // The input had no askedBy, but the encoded text carries it as null. Equality after the second
    // read shows that absent and null end up as the same empty optional.
    EXPECT_EQ(read<AssistantPendingResponse>(json::encode(pending)), pending);

    using Topic = AssistantMemoryResponse::Item::Topic;
    const auto memory = read<AssistantMemoryResponse>(
        R"({"items":[{"id":"i2","text":"t","source":{"kind":"import"},"asked":true,"topic":"money_trouble",)"
        R"("learnedAt":"l","updatedAt":"u","canForget":false}]})");
    // The C++ constant and the wire text are spelled differently: moneyTrouble stands for
    // money_trouble, and description() gives back the wire spelling.
    EXPECT_EQ(*memory.items[0].topic, Topic::moneyTrouble);
    EXPECT_EQ(memory.items[0].topic->description(), "money_trouble");
    // "import" is not a listed kind, yet the read succeeds. Code that branches on kind therefore
    // has to expect values outside the known ones.
    EXPECT_FALSE(memory.items[0].source.kind.isKnown());

    const auto status = read<AssistantStatusResponse>(
        R"({"ready":true,"allowance":{"reached":false,"plan":"team","resetsAt":"r","usedShare":37},"suggestions":[]})");
    EXPECT_EQ(status.allowance.usedShare, 37);
    // An unlisted plan such as "team" does not fail the reply, so the rest of the status, here a
    // usedShare of 37, stays readable.
    EXPECT_FALSE(status.allowance.plan.isKnown());
    // Pins the order of the known plans, so inserting one ahead of free fails here.
    EXPECT_EQ(AssistantStatusResponse::Allowance::Plan::known[0],
              AssistantStatusResponse::Allowance::Plan::free);
}

} // namespace
} // namespace tandro
