/*
 * Runs the approvals queue against a scripted transport: a test queues replies, drives a load or a
 * decision to its end, then reads the model's fields and the requests that went out. The
 * expectations cover a list that outlives a failed load, a decided proposal replaced where it
 * stands, and a single question for a money action.
 */
#include "TandroApp/ask/approvals_model.hpp"
#include "base/async/spawn.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"

using namespace tandro;
using namespace tandro::ask_test;

namespace {

// The count stays 2 whatever is passed. The four-record load below still gives four items, so the
// list does not take its length from it.
std::string pending(std::vector<std::string> records) {
    std::string out = R"({"count":2,"items":[)";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + std::string(R"({"mine":true,"proposal":)") + records[i] + "}";
    return out + "]}";
}

struct ApprovalsTest : FeatureFixture {
    std::shared_ptr<ApprovalsModel>
    queue(std::shared_ptr<MoneyConfirming> confirm = std::make_shared<FixedConfirm>(true),
          std::optional<std::string> org = "org-1") {
        return std::make_shared<ApprovalsModel>(client, org, confirm);
    }
};

TEST_F(ApprovalsTest, LoadKeepsTheOrderAndWaitingIsThePendingOnes) {
    auto q = queue();
    transport->enqueue(
        Step::json(200, pending({action("a"), action("b", "done"), action("c"), action("d", "Pending")})));
    run(q->load());
    EXPECT_TRUE(q->loaded.peek());
    EXPECT_FALSE(q->loading.peek());
    ASSERT_EQ(q->items.peek().size(), 4u);
    const auto waiting = q->waiting();
    // Waiting goes by the exact status: "b" is done and "d" has "Pending" with a capital, which
    // leaves "a" and "c".
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[1].id, "c");
    EXPECT_EQ(transport->requests()[0].header("X-Korvanel-Org"), "org-1");

    // A failure keeps the list and shows the problem; a later success clears it.
    transport->enqueue(Step::json(200, R"({"items":[{"proposal":{}}]})"));
    run(q->load());
    EXPECT_EQ(q->items.peek().size(), 4u);
    EXPECT_EQ(q->problem.peek()->headline, "That didn\u2019t go through.");
    // A 501 empties the list, unlike the unreadable reply before it, which left all four items.
    transport->enqueue(Step::json(501, ""));
    run(q->load());
    EXPECT_TRUE(q->items.peek().empty());
    transport->enqueue(Step::json(200, pending({action("a")})));
    run(q->load());
    EXPECT_FALSE(q->problem.peek());
}

TEST_F(ApprovalsTest, ADecisionReplacesItsProposalInPlace) {
    auto q = queue();
    transport->enqueue(Step::json(200, pending({action("a"), action("b")})));
    run(q->load());
    transport->enqueue(Step::json(200, R"({"action":)" + action("a", "done") + "}"));
    run(q->approve(q->items.peek()[0]));
    EXPECT_EQ(q->items.peek()[0].status, "done");
    EXPECT_EQ(q->waiting().size(), 1u);
    EXPECT_EQ(transport->requests().back().header("Idempotency-Key"), "approve-a");
    EXPECT_EQ(transport->requests().back().body, R"({"hash":"h-a"})");

    // This action has an id and nothing else, so it cannot replace "b", which stays pending; its
    // deciding mark must still go.
    transport->enqueue(Step::json(200, R"({"action":{"id":"b"}})"));
    run(q->deny(q->items.peek()[1]));
    EXPECT_EQ(q->items.peek()[1].status, "pending");
    EXPECT_TRUE(q->deciding.peek().empty());
    EXPECT_EQ(transport->requests().back().body, "{}");

    transport->enqueue(Step::json(400, R"({"error":{"code":"x","message":"m"}})"));
    run(q->deny(q->items.peek()[1]));
    EXPECT_TRUE(q->problem.peek());
    transport->enqueue(Step::json(200, R"({"action":)" + action("gone", "done") + "}"));
    run(q->approve(*Proposal::fromJSON(action("gone"))));
    EXPECT_FALSE(q->problem.peek());
}

TEST_F(ApprovalsTest, AMoneyApprovalAsksOnceAndARefusalLeavesItWaiting) {
    auto held = std::make_shared<HeldConfirm>();
    auto q = queue(held);
    const auto p = *Proposal::fromJSON(action("m", "pending", "invoice.send"));
    // Just q is put in the demo. demoQueue takes the live path, which is why its approval reaches
    // the confirmation.
    q->showDemo({});
    auto demoQueue = queue(held);
    auto first = rt::spawn(world.main(), demoQueue->approve(p));
    // The first approval has to be suspended in its question before the second call, or the repeat
    // would find no decision under way.
    world.runUntilIdle();
    run(demoQueue->approve(p));
    EXPECT_EQ(held->reasons, std::vector<std::string>{"approve \u201cMove Priya\u201d"});
    held->waiting[0].resolve(false);
    world.runUntilIdle();
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(demoQueue->deciding.peek().empty());
    EXPECT_EQ(transport->requestCount(), 0u);
    run(q->approve(p)); // a demo queue decides nothing
    EXPECT_EQ(held->reasons.size(), 1u);
}

TEST_F(ApprovalsTest, WithoutABusinessOrInTheDemoNothingIsAsked) {
    auto none = queue(std::make_shared<FixedConfirm>(true), std::nullopt);
    run(none->load());
    EXPECT_TRUE(none->loaded.peek());
    EXPECT_FALSE(none->loading.peek());
    auto demo = queue();
    demo->showDemo({*Proposal::fromJSON(action("d"))});
    run(demo->load());
    EXPECT_EQ(demo->waiting().size(), 1u);
    EXPECT_TRUE(demo->loaded.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
