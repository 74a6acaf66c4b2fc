/*
 * Drives whole sales through the till model with canned HTTP answers, then checks both the stage
 * the till ends in and the requests the server recorded. Each test queues an answer with reply
 * before the step that asks for it, drives the till's coroutine to its end and reads back headers
 * and bodies. The tests follow the idempotency key across retries and sales, going back from an
 * open and from a paid sale, and a discount that needs a manager's PIN.
 */
#include "tests/TandroApp/till/till_feature.hpp"

#include "api/adapters/memory_register_store.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::till_test;

namespace {

using Stage = TillModel::Stage;

// Turns a task handle into a Task that drive can run. The handle is taken by value, so the
// coroutine frame keeps its own copy while it is suspended.
rt::Task<void> joined(rt::TaskHandle<void> handle) {
    co_await handle.join();
}

// The sale flow against a real server on 127.0.0.1, over libcurl.
struct TillLoopback : TillFeature {
    // The order matters: the transport is switched before make() builds the model, and
    // configured() comes last because it fills in the model that make() built.
    void SetUp() override {
        TillFeature::SetUp();
        overLoopback();
        make();
        configured();
    }
    // pay() returns before the payment is finished and leaves the work in payTask. Joining that
    // task means stage and notice have settled when this returns.
    void payAndWait(PayWay way) {
        till->pay(way);
        drive(joined(till->payTask));
    }
    // Matches the whole path without its query, so "sales" finds POST /sales but not
    // /sales/or1/cash. The matches are copies in recorded order, so front() is the oldest and
    // back() the newest.
    std::vector<test::RecordedRequest> to(const std::string& method, const std::string& path) {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : server->requests())
            if (r.method == method && r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
};

TEST_F(TillLoopback, ARetriedCreationKeepsItsKeyAndTheNextSaleGetsANewOne) {
    till->setAmount(1250);
    reply("POST /sales", 503, errorBody("unavailable", ""));
    payAndWait(PayWay::cash);
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_EQ(till->notice.peek(), "Taking payments isn\u2019t available right now. Try again in a moment.");
    reply("POST /sales", 201, saleJSON("or1", 1250));
    payAndWait(PayWay::cash);
    EXPECT_EQ(till->stage.peek(), Stage::byHand);
    const auto first = to("POST", "sales");
    // At least two, one for each pay. The exact count is left open because the client may repeat a
    // failed request by itself; what matters is that all of them carry one key.
    ASSERT_GE(first.size(), 2u);
    const std::string key = first.front().header("Idempotency-Key").value_or("");
    EXPECT_FALSE(key.empty());
    for (const auto& r : first)
        EXPECT_EQ(r.header("Idempotency-Key"), key);
    // Compared as decoded JSON rather than as text, so spacing does not count.
    EXPECT_EQ(json::decode<json::Value>(first.back().body), json::decode<json::Value>(R"({"amount":1250})"));

    reply("POST /sales/or1/cash", 200,
          R"({"sale":)" + saleJSON("or1", 1250, "paid", R"("cash")") + R"(,"due":1250,"change":0})");
    drive(till->handDone());
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    till->nextSale();
    till->setAmount(900);
    reply("POST /sales", 201, saleJSON("or2", 900));
    payAndWait(PayWay::cash);
    EXPECT_NE(to("POST", "sales").back().header("Idempotency-Key"), key);
}

TEST_F(TillLoopback, GoingBackCancelsAndASaleFoundPaidIsFinished) {
    till->setAmount(1000);
    reply("POST /sales", 201, saleJSON("or1", 1000));
    payAndWait(PayWay::cash);
    // Going back reads the sale first. This one is still open, so the cancel request follows.
    reply("GET /sales/or1", 200, saleJSON("or1", 1000));
    reply("POST /sales/or1/cancel", 200, saleJSON("or1", 1000, "cancelled"));
    drive(till->back());
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_EQ(to("POST", "sales/or1/cancel").size(), 1u);
    EXPECT_EQ(to("POST", "sales/or1/cancel").front().body, "{}");

    reply("POST /sales", 201, saleJSON("or2", 1000));
    till->setAmount(1000);
    payAndWait(PayWay::cheque);
    // The same read now finds the sale paid, so the till moves to paid and sends no cancel.
    reply("GET /sales/or2", 200, saleJSON("or2", 1000, "paid", R"("cheque")"));
    drive(till->back());
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    EXPECT_EQ(till->paidWith.peek()->title(), "Cheque");
    EXPECT_TRUE(to("POST", "sales/or2/cancel").empty());
}

TEST_F(TillLoopback, ADiscountApprovedOnTheRegister) {
    auto keychain = std::make_shared<app::OffMain>("test.keychain");
    register_ = RegisterSession::make(
        client, std::make_shared<MemoryRegisterStore>(std::nullopt), [this] { return world.wall(); },
        keychain);
    const auto people = json::decode<RegisterPeopleResponse>(
        R"({"people":[{"id":"ann","name":"Ann Lee","initials":"AL","role":"cashier","roleLabel":"Cashier",)"
        R"("hasPin":true,"lockedUntil":null},{"id":"bo","name":"Bo Chen","initials":"BC","role":"manager",)"
        R"("roleLabel":"Manager","hasPin":true,"lockedUntil":null}]})");
    const auto unlocked = json::decode<RegisterUnlockResponse>(
        R"({"operatorToken":"op-1","expiresAt":"2030-01-01T00:00:00Z","person":{"id":"ann","name":"Ann Lee",)"
        R"("role":"cashier","roleLabel":"Cashier"},"can":{"viewOrders":true,"charge":true,"refund":true,)"
        R"("refundNeedsApproval":false,"void":true,"voidNeedsApproval":true,"customDiscount":true,)"
        R"("customDiscountNeedsApproval":true,"approve":false,"manageRegister":false,"settingsEdit":false}})");
    // The seller is set directly, without an unlock request. Their rights say that a custom
    // discount needs approval.
    register_->seller = RegisterOperator{people.people[0], "op-1", world.wall(), unlocked.can};
    reply("GET /register/people", 200, json::encode(people));
    // SetUp already made a model without this register, so a new one is built and configured
    // again.
    make();
    configured();
    till->setAmount(2000);
    till->setDiscount(TillDiscount::amount(800));
    reply("POST /sales", 201, saleJSON("or1", 2000));
    // 800 of 2000 is 4000 basis points, above the limit of 2000, so the sale must stop at the
    // approval pad.
    reply("GET /sales/or1/discount-approval", 200,
          R"({"amount":800,"currency":"CAD","shareBps":4000,"limitBps":2000,"approvalRequired":true,)"
          R"("action":{"kind":"discount","targetId":"or1","amount":800,"currency":"CAD"}})");
    payAndWait(PayWay::cash);
    ASSERT_EQ(till->stage.peek(), Stage::discountOK);
    EXPECT_EQ(to("GET", "register/people").size(), 1u) << "the register's people were not loaded yet";
    EXPECT_EQ(till->discountApproval.peek()->title, "Ann wants to give CA$8.00 off");
    reply(
        "POST /register/approve", 200,
        R"({"approvalToken":"ok-7","expiresAt":"2030-01-01T00:00:00Z","approver":{"id":"bo","name":"Bo Chen"}})");
    reply("POST /sales/or1/discount", 200, saleJSON("or1", 1200));
    for (char c : std::string("4321"))
        till->discountDigit(c);
    drive(till->discountEnter());
    const auto approvals = to("POST", "register/approve");
    ASSERT_EQ(approvals.size(), 1u);
    EXPECT_EQ(json::decode<json::Value>(approvals[0].body),
              json::decode<json::Value>(R"({"approverId":"bo","pin":"4321","action":{"kind":"discount",)"
                                        R"("targetId":"or1","amount":800,"currency":"CAD"}})"));
    const auto given = to("POST", "sales/or1/discount");
    ASSERT_EQ(given.size(), 1u);
    // The token from the approve answer has to travel with the discount request.
    EXPECT_EQ(json::decode<json::Value>(given[0].body),
              json::decode<json::Value>(R"({"kind":"amount","amount":800,"approvalToken":"ok-7"})"));
    EXPECT_EQ(till->stage.peek(), Stage::byHand);
    // 2000 less 800, as the server's answer to the discount states it.
    EXPECT_EQ(till->cashDue(), 1200);
}

} // namespace
