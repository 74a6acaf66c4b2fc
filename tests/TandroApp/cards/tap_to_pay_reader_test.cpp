/*
 * Drives TapToPayReader against a recording kit and a simulated clock. A first connect asks the
 * kit for support, then calls connectTapToPay, and ends in ready, failed or unavailable; while it
 * runs, kit events move the state and hold off the timeout. Tests queue or hold the kit's answers,
 * then check the returned failure, state() and the order of kit->calls.
 */
#include "TandroApp/cards/tap_to_pay_reader.hpp"

#include "tests/TandroApp/cards/card_fixture.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using T = TapToPayState;
using F = ReaderFailure;
using Calls = std::vector<std::string>;

struct TapToPayReaderTest : ::testing::Test, test::CardFixture {
    std::string shop = "Corner Shop";
    bool mayAccept = true;
    // kit and location() come from a base class, which is built before the members. The callbacks
    // capture this and read shop and mayAccept when called, so a later change to them is seen.
    std::shared_ptr<TapToPayReader> reader = std::make_shared<TapToPayReader>(
        kit, location(), [this] { return shop; }, [this] { return mayAccept; });
};

TEST_F(TapToPayReaderTest, ConnectPreparesTheDeviceOnceAndThenAsksNothing) {
    EXPECT_EQ(reader->state(), T(T::notConnected{}));
    EXPECT_EQ(run(reader->connect()), std::nullopt);
    EXPECT_EQ(reader->state(), T(T::ready{}));
    EXPECT_EQ(kit->calls, (Calls{"tapToPaySupport", "connectTapToPay(tml_1,Corner Shop,true)"}));
    // With the log cleared here, an empty log afterwards proves that a ready reader does not even
    // repeat the support check.
    kit->calls.clear();
    EXPECT_EQ(run(reader->connect()), std::nullopt);
    EXPECT_TRUE(kit->calls.empty());
    run(reader->disconnect());
    EXPECT_EQ(reader->state(), T(T::notConnected{}));
    EXPECT_EQ(kit->calls, Calls{"disconnect"});
}

TEST_F(TapToPayReaderTest, ConnectFailuresTable) {
    struct Case {
        std::string name;
        std::optional<F> support;
        std::optional<ReaderSDKError> location;
        std::exception_ptr kitError;
        F result;
        T state;
    };
    const std::vector<Case> cases{
        {"unsupported", F::passcodeOff, {}, nullptr, F::passcodeOff, T::unavailable{F::passcodeOff}},
        {"location",
         {},
         ReaderSDKError(F::serverRefused, std::string("500")),
         nullptr,
         F::serverRefused,
         T::failed{F::serverRefused, std::string("500")}},
        {"kit refused",
         {},
         {},
         std::make_exception_ptr(ReaderSDKError(F::termsNotAccepted, std::nullopt)),
         F::termsNotAccepted,
         T::failed{F::termsNotAccepted, std::nullopt}},
        {"kit odd",
         {},
         {},
         std::make_exception_ptr(std::runtime_error("boom")),
         F::unknown,
         T::failed{F::unknown, std::string("boom")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kit and the location answer outlive each case, so both are set anew; otherwise one
        // refusal would leak into the next case.
        kit->support = c.support;
        locationRefused = c.location;
        if (c.kitError) {
            kit->tapToPayConnects.pushError(c.kitError);
        }
        auto fresh = std::make_shared<TapToPayReader>(
            kit, location(), [] { return std::string(); }, [] { return false; });
        EXPECT_EQ(run(fresh->connect()), c.result);
        EXPECT_EQ(fresh->state(), c.state);
        run(fresh->disconnect());
        // disconnect clears a failed state but keeps unavailable: passcodeOff still stands
        // afterwards, while serverRefused goes back to notConnected.
        EXPECT_EQ(fresh->state(), c.support ? c.state : T(T::notConnected{}));
    }
}

TEST_F(TapToPayReaderTest, ASecondConnectIsBusyAfterTheSupportCheckAndSilenceTimesOut) {
    auto held = kit->tapToPayConnects.hold();
    // The outer optional is empty while connect runs; the inner one is empty on success. So *first
    // asks whether it ended and **first how.
    auto first = std::make_shared<std::optional<std::optional<F>>>();
    start(reader->connect(), first);
    EXPECT_EQ(reader->state(), T(T::connecting{std::nullopt}));
    // The second call repeats the support check but is turned away before a second
    // connectTapToPay.
    EXPECT_EQ(run(reader->connect()), F::busy);
    EXPECT_EQ(kit->calls,
              (Calls{"tapToPaySupport", "connectTapToPay(tml_1,Corner Shop,true)", "tapToPaySupport"}));

    // Progress every 80 s keeps it alive; 90 s of silence ends it with timedOut.
    auto events = kit->events();
    events->updateStarted(false, std::nullopt);
    EXPECT_EQ(reader->state(), T(T::connecting{0.0}));
    // Two waits of 80 s make 160 s, well over 90, so each progress call must restart the silence.
    // The -0.2 is clamped to 0.
    for (double p : {1.5, -0.2}) {
        world.advance(rt::secs(80));
        events->updateProgress(p);
    }
    EXPECT_EQ(reader->state(), T(T::connecting{0.0}));
    EXPECT_FALSE(*first);
    world.advance(rt::secs(90.25));
    ASSERT_TRUE(*first);
    EXPECT_EQ(**first, F::timedOut);
    EXPECT_EQ(reader->state(), T(T::failed{F::timedOut, std::nullopt}));
}

TEST_F(TapToPayReaderTest, EventsActInEveryState) {
    // No connect has run here: the event alone moves the reader to connecting, with 1.5 clamped to
    // 1.0.
    reader->updateProgress(1.5);
    EXPECT_EQ(reader->state(), T(T::connecting{1.0}));
    reader->reconnected();
    EXPECT_EQ(reader->state(), T(T::ready{}));
    // Battery and update notices leave the ready state as it is.
    reader->battery(0.01, false);
    reader->lowBattery();
    reader->updateAvailable();
    EXPECT_EQ(reader->state(), T(T::ready{}));
    reader->reconnecting();
    EXPECT_EQ(reader->state(), T(T::connecting{std::nullopt}));
    reader->updateFinished(F::lowBattery);
    EXPECT_EQ(reader->state(), T(T::failed{F::lowBattery, std::nullopt}));
    reader->disconnected(std::nullopt);
    EXPECT_EQ(reader->state(), T(T::notConnected{}));
    reader->disconnected(F::readerLost);
    EXPECT_EQ(reader->state(), T(T::failed{F::readerLost, std::nullopt}));
}

TEST_F(TapToPayReaderTest, CollectAndRefundGoToTheKitAndEndAfterThreeMinutes) {
    kit->collects.push(CardResult::declined{std::string("insufficient funds")});
    EXPECT_EQ(run(reader->collect("pi_secret")),
              CardResult(CardResult::declined{std::string("insufficient funds")}));
    const InPersonRefund refund{"ch_1", 1250, "chf", {{"refund_id", "r1"}, {"order_id", "o1"}}, true};
    EXPECT_EQ(run(reader->refund(refund)), RefundResult(RefundResult::refunded{"re_1", std::nullopt}));

    auto held = kit->refunds.hold();
    auto out = std::make_shared<std::optional<RefundResult>>();
    start(reader->refund(refund), out);
    // collecting also covers refunds, not just card payments.
    EXPECT_TRUE(reader->collecting());
    world.advance(rt::secs(180));
    EXPECT_EQ(*out, RefundResult(RefundResult::failed{F::timedOut, std::nullopt}));
    EXPECT_FALSE(reader->collecting());
    // The timeout must also reach the kit as a cancel, so that the kit is told to stop the refund.
    EXPECT_EQ(kit->calls.back(), "cancel");

    // A device without support never reaches the kit's collect.
    kit->support = F::notSupported;
    auto other = std::make_shared<TapToPayReader>(
        kit, location(), [] { return std::string(); }, [] { return false; });
    kit->calls.clear();
    EXPECT_EQ(run(other->collect("pi_secret")),
              CardResult(CardResult::failed{F::notSupported, std::nullopt}));
    EXPECT_EQ(kit->calls, Calls{"tapToPaySupport"});
}

} // namespace
} // namespace tandro
