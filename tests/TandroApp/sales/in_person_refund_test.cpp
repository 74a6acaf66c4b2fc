/*
 * Drives an in-person refund model through its whole course against a fake reader, a fake owner
 * confirmation and a queued HTTP transport. A refund passes the reader check, then the owner's
 * confirmation, then a start request, then the reader, then a finish request that reports what the
 * reader did. The tests queue replies in that order, spawn the refund on the main queue, run the
 * world until idle, then compare the model's step, its problem text and the recorded requests. The
 * idempotency key belongs to the start request: it survives a failed start and changes after a
 * reader outcome has been reported.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/sales/in_person_refund.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "base/log/sink.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using feature_test::Step;

namespace {

struct FakeReader final : RefundReader {
    std::optional<ReaderChoice> choice = ReaderChoice::cardReader;
    // Must hold a value before the reader is asked, because refundInPerson dereferences it
    // directly.
    std::optional<RefundResult> answer = RefundResult{RefundResult::refunded{"re_1", std::nullopt}};
    std::vector<InPersonRefund> asked;
    int cancels = 0;
    std::optional<ReaderChoice> current() const override { return choice; }
    // Records the request and answers without suspending, so a refund does not stay parked on the
    // reader.
    rt::Task<RefundResult> refundInPerson(InPersonRefund refund) override {
        asked.push_back(std::move(refund));
        co_return *answer;
    }
    void cancel() override { ++cancels; }
};

/// Answers once the test lets it.
struct HeldConfirm final : MoneyConfirming {
    bool answer = true;
    int asked = 0;
    std::vector<std::string> reasons;
    // While this is null, confirm returns `answer` straight away. Once set, confirm suspends until
    // the test resolves the gate, and the resolved value is used in place of `answer`.
    std::shared_ptr<rt::OneShot<bool>> gate;
    rt::Task<bool> confirm(std::string reason) override {
        // Counted before any suspension, so a test can see that the owner was asked while the
        // reply is still outstanding.
        ++asked;
        reasons.push_back(std::move(reason));
        if (gate) {
            auto waiting = gate->wait();
            co_return co_await std::move(waiting);
        }
        co_return answer;
    }
};

constexpr const char* started =
    R"({"refund":{"id":"rf1","amount":1200,"status":"pending","createdAt":"2026-12-08T15:00:00Z"},)"
    R"("reader":{"chargeId":"ch_1","paymentIntentId":"pi_1","amount":1200,"currency":"cad",)"
    R"("metadata":{"refund_id":"rf1","order_id":"o1"},"refundApplicationFee":true}})";
// The amount is 1150 where the start reply said 1200, which lets a test tell which of the two
// replies the refunded figure came from.
constexpr const char* finished =
    R"({"refund":{"id":"rf1","amount":1150,"status":"succeeded","createdAt":"2026-12-08T15:00:00Z"}})";

struct InPersonRefund_ : sales_test::Fixture {
    std::shared_ptr<FakeReader> reader = std::make_shared<FakeReader>();
    std::shared_ptr<HeldConfirm> owner = std::make_shared<HeldConfirm>();
    // Declared after reader and owner because members are initialised in declaration order and
    // this initialiser uses both pointers.
    std::shared_ptr<InPersonRefundModel> refunds =
        std::make_shared<InPersonRefundModel>(client, "org-1", "o1", reader, owner);

    // Returns with the refund either finished or parked on the owner's gate. The display text
    // stays "$12.00" whatever amount is passed.
    void refund(std::optional<std::int64_t> amount = 1200, std::optional<std::string> reason = std::nullopt) {
        rt::spawn(rt::mainQueue(),
                  app::keepingAlive(refunds, refunds->refund(amount, std::move(reason), "$12.00")));
        world.runUntilIdle();
    }
    std::vector<HttpRequest> requests() const { return transport->requests(); }
};

TEST_F(InPersonRefund_, TheReaderRefundsThenTheServiceHearsAndANewKeyIsMade) {
    transport->enqueue(Step::json(200, started));
    transport->enqueue(Step::json(200, finished));
    const std::string key = refunds->startKey();
    // The empty reason is dropped: the start body checked below holds the amount alone.
    refund(1200, std::string(""));
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::done);
    EXPECT_EQ(refunds->refunded.peek(), 1150);
    EXPECT_EQ(owner->reasons, (std::vector<std::string>{"refund $12.00 on the reader"}));
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_TRUE(requests()[0].url.ends_with("/orders/o1/refund/in-person"));
    EXPECT_EQ(*requests()[0].body, R"({"amount":1200})");
    EXPECT_EQ(requests()[0].header("Idempotency-Key"), key);
    EXPECT_TRUE(requests()[1].url.ends_with("/orders/o1/refund/in-person/rf1"));
    EXPECT_EQ(*requests()[1].body, R"({"stripeRefundId":"re_1"})");
    EXPECT_FALSE(requests()[1].header("Idempotency-Key").has_value());
    ASSERT_EQ(reader->asked.size(), 1u);
    EXPECT_EQ(reader->asked[0],
              (InPersonRefund{"ch_1", 1200, "cad", {{"refund_id", "rf1"}, {"order_id", "o1"}}, true}));
    EXPECT_NE(refunds->startKey(), key);
    EXPECT_FALSE(refunds->canStart());
    refund();
    EXPECT_EQ(requests().size(), 2u); // done is final
}

// For each of these outcomes the finish request still goes out, with cancelled set to true, and
// refunded stays empty although the queued finish reply says 1150. A cancelled read goes back to
// ready while the others end in failed; either way a new start is allowed.
TEST_F(InPersonRefund_, EachReaderOutcomeLeadsToItsStepAndSentence) {
    const struct {
        RefundResult result;
        InPersonRefundModel::Step step;
        const char* problem;
    } cases[] = {
        {RefundResult::declined{std::nullopt}, InPersonRefundModel::Step::failed,
         "The card said no. Nothing was refunded: it has to be the same card they paid with."},
        {RefundResult::failed{ReaderFailure::bluetoothOff, std::nullopt}, InPersonRefundModel::Step::failed,
         "Turn on Bluetooth to use the card reader. Nothing was refunded."},
        {RefundResult::failed{ReaderFailure::readerLost, std::nullopt}, InPersonRefundModel::Step::failed,
         "The card reader isn\u2019t connected. Check it in Settings \u203A Card reader. Nothing was "
         "refunded."},
        {RefundResult::failed{ReaderFailure::updating, std::nullopt}, InPersonRefundModel::Step::failed,
         "The card reader is updating. Try again when it\u2019s done. Nothing was refunded."},
        {RefundResult::failed{ReaderFailure::lowBattery, std::nullopt}, InPersonRefundModel::Step::failed,
         "The reader couldn\u2019t do it. Nothing was refunded: try again."},
        {RefundResult::cancelled{}, InPersonRefundModel::Step::ready, "Stopped. Nothing was refunded."},
    };
    for (const auto& c : cases) {
        refunds = std::make_shared<InPersonRefundModel>(client, "org-1", "o1", reader, owner);
        reader->answer = c.result;
        // The transport's record spans all the cases, two requests for each. In the second case
        // `before` is 2, so its finish request sits at index 3.
        const auto before = requests().size();
        transport->enqueue(Step::json(200, started));
        transport->enqueue(Step::json(200, finished));
        const std::string key = refunds->startKey();
        refund();
        EXPECT_EQ(refunds->step.peek(), c.step) << c.problem;
        EXPECT_EQ(refunds->problem.peek(), std::string(c.problem));
        EXPECT_EQ(refunds->refunded.peek(), std::nullopt);
        EXPECT_EQ(*requests().at(before + 1).body, R"({"cancelled":true})");
        EXPECT_NE(refunds->startKey(), key);
        EXPECT_TRUE(refunds->canStart());
    }
}

TEST_F(InPersonRefund_, AFailedStartKeepsItsKeyForTheRetry) {
    transport->enqueue(Step::json(403, R"({"error":{"code":"forbidden","message":"No."}})"));
    const std::string key = refunds->startKey();
    // Without an amount, the start body carries just the reason.
    refund(std::nullopt, std::string("damaged"));
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::failed);
    EXPECT_EQ(refunds->problem.peek(), std::string("Only an owner, admin or manager can give refunds."));
    EXPECT_EQ(*requests().at(0).body, R"({"reason":"damaged"})");
    // With no reply, the client cannot tell whether the start arrived. Sending the same key again
    // lets the service recognise a repeat instead of opening a second refund.
    transport->enqueue(Step::fail(7)); // unreachable
    refund();
    EXPECT_EQ(requests().at(1).header("Idempotency-Key"), key);
    EXPECT_EQ(refunds->startKey(), key);
    EXPECT_TRUE(reader->asked.empty());
}

// Shows the order of the checks: a missing reader stops the refund before the owner is asked, and
// the owner's refusal stops it before anything is sent.
TEST_F(InPersonRefund_, NoReaderTheOwnerSayingNoAndAStartWithoutReaderStep) {
    reader->choice = std::nullopt;
    refund();
    EXPECT_EQ(refunds->problem.peek(),
              std::string("The card reader isn\u2019t connected. Check it in Settings "
                          "\u203A Card reader. Nothing was refunded."));
    EXPECT_EQ(owner->asked, 0);
    reader->choice = ReaderChoice::phone;
    owner->answer = false;
    refund();
    EXPECT_EQ(refunds->problem.peek(),
              std::string("Not refunded. Confirm it\u2019s you to give money back."));
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::ready);
    EXPECT_TRUE(requests().empty());
    owner->answer = true;
    // With a null reader part there is nothing for the reader to do, so the start reply completes
    // the refund: 900 is taken from it and no finish request follows.
    transport->enqueue(Step::json(
        200,
        R"({"refund":{"id":"rf1","amount":900,"status":"succeeded","createdAt":"2026-12-08T15:00:00Z"},"reader":null})"));
    refund();
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::done);
    EXPECT_EQ(refunds->refunded.peek(), 900);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_TRUE(reader->asked.empty());
}

TEST_F(InPersonRefund_, ASecondRefundWhileTheOwnerIsAskedDoesNothing) {
    owner->gate = std::make_shared<rt::OneShot<bool>>();
    transport->enqueue(Step::json(200, started));
    transport->enqueue(Step::json(200, finished));
    // The first call parks on the gate, so the second arrives while the first is still in
    // progress. It must neither ask the owner again nor use up a queued reply.
    refund();
    refund();
    EXPECT_EQ(owner->asked, 1);
    owner->gate->resolve(true);
    world.runUntilIdle();
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::done);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(reader->asked.size(), 1u);
}

// The card has its money back by the time the finish fails, so showing a failure would invite a
// second refund. The model reports done with the 1200 of the start, and the log names the order,
// the refund and the processor's refund so that they can be matched up later.
TEST_F(InPersonRefund_, AFinishThatFailsAfterTheCardWasRefundedIsDoneAndLogged) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    transport->enqueue(Step::json(200, started));
    transport->enqueue(Step::json(500, ""));
    refund();
    EXPECT_EQ(refunds->step.peek(), InPersonRefundModel::Step::done);
    EXPECT_EQ(refunds->refunded.peek(), 1200);
    EXPECT_TRUE(sink->contains("order o1"));
    EXPECT_TRUE(sink->contains("refund rf1"));
    EXPECT_TRUE(sink->contains("processor refund re_1"));
}

TEST_F(InPersonRefund_, CancelReachesTheReaderOnlyWhileItWaits) {
    refunds->cancel();
    EXPECT_EQ(reader->cancels, 0);
    // The step is set by hand because the fake reader answers at once, so a spawned refund would
    // already be past onReader when the test looks.
    refunds->step = InPersonRefundModel::Step::onReader;
    refunds->cancel();
    EXPECT_EQ(reader->cancels, 1);
    refunds->step = InPersonRefundModel::Step::finishing;
    refunds->cancel();
    EXPECT_EQ(reader->cancels, 1);
}

} // namespace
