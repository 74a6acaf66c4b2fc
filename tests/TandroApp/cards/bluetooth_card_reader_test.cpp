/*
 * Drives BluetoothCardReader through searching, connecting, updating, pairing and collecting, with
 * a scripted kit and a virtual clock. A test first queues the kit's answers, then runs a reader
 * task, and compares the task's result, the reader's state and the kit's recorded calls. Where
 * timing matters, a held answer keeps a kit call pending while the test advances the clock or
 * sends events. The paired serial lives in the fixture's store, which outlasts each reader, so a
 * new reader starts from what the test stored before making it.
 */
#include "TandroApp/cards/bluetooth_card_reader.hpp"

#include "tests/TandroApp/cards/card_fixture.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using S = MobileReaderState;
using F = ReaderFailure;
using Kit = platform::FakeTerminalSDK;
using Calls = std::vector<std::string>;

// In order: serial, battery level as a fraction, charging, low battery.
const ReaderInfo s1Info{"S1", 0.8, false, false};

struct BluetoothReaderTest : ::testing::Test, test::CardFixture {
    void pairS1() { store.setPairedSerial("S1"); }

    // A paired reader, connected through the kit.
    std::shared_ptr<BluetoothCardReader> readyReader(ReaderInfo info = s1Info) {
        // The serial has to be stored before the reader is made, and both kit answers queued
        // before connect() runs, because connecting takes one discovery and then one connection.
        pairS1();
        auto reader = bluetooth();
        kit->discoveries.push_back({{{{"S1", 0.8}}}});
        kit->connects.push(info);
        EXPECT_EQ(run(reader->connect()), std::nullopt);
        // Clears the calls made while connecting, so that a test compares only the calls it causes
        // itself.
        kit->calls.clear();
        return reader;
    }
};

TEST_F(BluetoothReaderTest, ANewReaderRestsOnTheStoredSerial) {
    // With a serial stored the resting state is notConnected, without one notPaired; a failed or
    // finished operation is told apart from both.
    EXPECT_EQ(bluetooth()->state(), S(S::notPaired{}));
    pairS1();
    EXPECT_EQ(bluetooth()->state(), S(S::notConnected{"S1"}));
}

TEST_F(BluetoothReaderTest, ASearchListsWhatTheKitFindsAndEndsDone) {
    const std::vector<FoundReader> two{{"S1", 0.5}, {"S2", std::nullopt}};
    struct Case {
        Kit::Discovery discovery;
        S end;
    };
    // A discovery that ends with timedOut or noReader counts as a normal end: the search is done
    // and keeps what it found, even if that is nothing. Other errors turn the state into failed,
    // where a kit error keeps its reason and text, while a foreign exception becomes unknown
    // without its text. The serial in failed is empty because nothing is paired here.
    const std::vector<Case> cases{
        {{{{{"S1", 0.5}}, two}, nullptr}, S::searching{two, true}},
        {{{}, nullptr}, S::searching{{}, true}},
        {{{two}, std::make_exception_ptr(ReaderSDKError(F::timedOut, std::nullopt))},
         S::searching{two, true}},
        {{{}, std::make_exception_ptr(ReaderSDKError(F::noReader, std::nullopt))}, S::searching{{}, true}},
        {{{two}, std::make_exception_ptr(ReaderSDKError(F::bluetoothOff, std::string("radio")))},
         S::failed{std::nullopt, F::bluetoothOff, std::string("radio")}},
        {{{}, std::make_exception_ptr(std::runtime_error("odd"))},
         S::failed{std::nullopt, F::unknown, std::nullopt}},
    };
    for (const Case& c : cases) {
        auto reader = bluetooth();
        kit->discoveries.push_back(c.discovery);
        reader->search();
        world.runUntilIdle();
        EXPECT_EQ(reader->state(), c.end);
    }
    // The call record grows over the whole loop; its last entry shows the argument passed for a
    // search, 30, where connecting passes 20.
    EXPECT_EQ(kit->calls.back(), "discover(30)");
}

TEST_F(BluetoothReaderTest, AStoppedSearchRestsAndNeverChangesTheStateAgain) {
    pairS1();
    auto reader = bluetooth();
    // The third value keeps the discovery open after its scripted finds, so the test can feed it
    // later through openDiscovery.
    kit->discoveries.push_back({{}, nullptr, true});
    reader->search();
    world.runUntilIdle();
    EXPECT_EQ(reader->state(), S(S::searching{{}, false}));
    reader->stopSearch();
    EXPECT_EQ(reader->state(), S(S::notConnected{"S1"}));
    // These finds arrive after the stop. If the reader still listened, S9 would bring back a
    // searching state.
    kit->openDiscovery->yield({{"S9", std::nullopt}});
    kit->openDiscovery->finish();
    world.runUntilIdle();
    EXPECT_EQ(reader->state(), S(S::notConnected{"S1"}));

    // A search refused by Bluetooth fails; stopping it then changes nothing.
    kit->access = F::bluetoothNotAllowed;
    reader->search();
    world.runUntilIdle();
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::bluetoothNotAllowed, std::nullopt}));
    reader->stopSearch();
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::bluetoothNotAllowed, std::nullopt}));
}

TEST_F(BluetoothReaderTest, ConnectFindsThePairedReaderThenConnectsAtTheLocation) {
    auto reader = readyReader();
    EXPECT_EQ(reader->state(), S(S::ready{s1Info, false}));
    // Ready: nothing asked of the kit.
    EXPECT_EQ(run(reader->connect()), std::nullopt);
    // The list was cleared in readyReader, so an empty one proves that the second connect()
    // returned success from the ready state alone.
    EXPECT_TRUE(kit->calls.empty());
}

TEST_F(BluetoothReaderTest, ConnectFailuresTable) {
    struct Case {
        std::string name;
        bool paired;
        std::optional<F> access;
        Kit::Discovery discovery;
        std::exception_ptr kitError;
        std::optional<ReaderSDKError> location;
        std::optional<F> result;
        S state;
    };
    // Wraps a reader error as an exception pointer, the form in which both the discovery script
    // and the connection script take their errors.
    const auto err = [](F f, std::optional<std::string> d = std::nullopt) {
        return std::make_exception_ptr(ReaderSDKError(f, std::move(d)));
    };
    const Kit::Discovery finds{{{{"S1", std::nullopt}}}};
    // The rows follow the steps of a connect, each failing one step later. A timeout becomes
    // noReader whether it strikes in discovery or in the connection. A foreign exception becomes
    // unknown in both places, but its text is kept only from the connection: "x" is dropped,
    // "boom" stays in the state.
    const std::vector<Case> cases{
        {"not paired", false, {}, {}, nullptr, {}, F::noReader, S::notPaired{}},
        {"access",
         true,
         F::bluetoothOff,
         {},
         nullptr,
         {},
         F::bluetoothOff,
         S::failed{"S1", F::bluetoothOff, {}}},
        {"missed", true, {}, {{{{"S2", {}}}}}, nullptr, {}, F::noReader, S::failed{"S1", F::noReader, {}}},
        {"discovery timed out",
         true,
         {},
         {{}, err(F::timedOut)},
         nullptr,
         {},
         F::noReader,
         S::failed{"S1", F::noReader, {}}},
        {"discovery odd",
         true,
         {},
         {{}, std::make_exception_ptr(std::runtime_error("x"))},
         nullptr,
         {},
         F::unknown,
         S::failed{"S1", F::unknown, {}}},
        {"location",
         true,
         {},
         finds,
         nullptr,
         ReaderSDKError(F::offline, std::nullopt),
         F::offline,
         S::failed{"S1", F::offline, {}}},
        {"kit timed out",
         true,
         {},
         finds,
         err(F::timedOut),
         {},
         F::noReader,
         S::failed{"S1", F::noReader, {}}},
        {"kit refused",
         true,
         {},
         finds,
         err(F::readerLost, "gone"),
         {},
         F::readerLost,
         S::failed{"S1", F::readerLost, std::string("gone")}},
        {"kit odd",
         true,
         {},
         finds,
         std::make_exception_ptr(std::runtime_error("boom")),
         {},
         F::unknown,
         S::failed{"S1", F::unknown, std::string("boom")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the reader is made, as the store is shared by all rows and still holds the
        // previous row's serial.
        store.setPairedSerial(c.paired ? std::optional<std::string>("S1") : std::nullopt);
        kit->access = c.access;
        // Assigned, not appended: the rows that fail before discovery leave their script unused,
        // and it would otherwise be served to the next row.
        kit->discoveries = {c.discovery};
        // Rows without a kit error all fail before the connection, so they queue nothing for it.
        if (c.kitError) {
            kit->connects.pushError(c.kitError);
        }
        locationRefused = c.location;
        auto reader = bluetooth();
        EXPECT_EQ(run(reader->connect()), c.result);
        EXPECT_EQ(reader->state(), c.state);
    }
}

TEST_F(BluetoothReaderTest, ASecondConnectWhileOneRunsIsBusy) {
    pairS1();
    auto reader = bluetooth();
    kit->discoveries.push_back({{{{"S1", {}}}}});
    // Leaves the kit's connection unanswered, which keeps the first connect() running until the
    // test resolves it.
    auto held = kit->connects.hold();
    // The outer optional tells whether the task has ended, the inner one holds its failure. An
    // ended task with an empty inner value is a success, hence the double dereference below.
    auto first = std::make_shared<std::optional<std::optional<F>>>();
    start(reader->connect(), first);
    EXPECT_EQ(reader->state(), S(S::connecting{"S1"}));
    // The refusal comes back at once and leaves the running connect alone, which still ends in
    // ready below.
    EXPECT_EQ(run(reader->connect()), F::busy);
    held.resolve(s1Info);
    world.runUntilIdle();
    ASSERT_TRUE(*first);
    EXPECT_EQ(**first, std::nullopt);
    EXPECT_EQ(reader->state(), S(S::ready{s1Info, false}));
}

TEST_F(BluetoothReaderTest, UpdateEventsKeepAConnectAliveAndSilenceEndsIt) {
    pairS1();
    auto reader = bluetooth();
    kit->discoveries.push_back({{{{"S1", {}}}}});
    auto held = kit->connects.hold();
    auto out = std::make_shared<std::optional<std::optional<F>>>();
    start(reader->connect(), out);
    auto events = kit->events();
    ASSERT_TRUE(events);
    events->updateStarted(true, std::string("5 min"));
    EXPECT_EQ(reader->state(), S(S::updating{"S1", 0, true, std::string("5 min")}));
    // Four gaps of 50 s make 200 s in total. The connect survives because each progress event
    // starts the wait for silence anew; a limit on the whole connect would have to allow for the
    // length of the update.
    for (int i = 1; i <= 4; ++i) {
        world.advance(rt::secs(50));
        events->updateProgress(0.2 * i);
    }
    EXPECT_FALSE(*out); // 200 s in, still connecting
    EXPECT_TRUE(reader->updatingRequired());
    // A required update makes payments wait without the kit.
    EXPECT_EQ(run(reader->collect("pi_secret")), CardResult(CardResult::failed{F::updating, std::nullopt}));
    EXPECT_EQ(run(reader->refund(InPersonRefund{"ch_1", 100, "chf", {}, false})),
              RefundResult(RefundResult::failed{F::updating, std::nullopt}));
    // Counted from the last event at 200 s, not from the start: 60.25 s without news is enough to
    // give up with noReader.
    world.advance(rt::secs(60.25));
    ASSERT_TRUE(*out);
    EXPECT_EQ(**out, F::noReader);
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::noReader, std::nullopt}));
    world.runUntilIdle();
    // Access is asked for twice, before discovery and again before connecting. Neither the payment
    // nor the refund refused above appears here, and giving up ends with a disconnect.
    EXPECT_EQ(kit->calls, (Calls{"bluetoothAccess", "discover(20)", "bluetoothAccess",
                                 "connectReader(S1,tml_1)", "disconnect"}));
    held.resolve(s1Info); // too late: dropped
    world.runUntilIdle();
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::noReader, std::nullopt}));
}

TEST_F(BluetoothReaderTest, AFailedUpdateDuringAConnectIsWhatTheConnectReports) {
    pairS1();
    auto reader = bluetooth();
    kit->discoveries.push_back({{{{"S1", {}}}}});
    auto held = kit->connects.hold();
    auto out = std::make_shared<std::optional<std::optional<F>>>();
    start(reader->connect(), out);
    kit->events()->updateStarted(true, std::nullopt);
    kit->events()->updateFinished(F::lowBattery);
    // The kit's own error says only unknown. The reason from the failed update, lowBattery, was
    // remembered and takes its place.
    held.fail(std::make_exception_ptr(ReaderSDKError(F::unknown, std::nullopt)));
    world.runUntilIdle();
    EXPECT_EQ(**out, F::lowBattery);
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::lowBattery, std::nullopt}));
}

TEST_F(BluetoothReaderTest, OptionalUpdatesNeedBatteryOrChargingAndPaymentsGoOn) {
    struct Case {
        std::optional<double> battery;
        bool charging;
        std::optional<F> result;
    };
    // Without charging the level must be above one half: 0.5 is refused and 0.51 accepted.
    // Charging lifts the limit, as at 0.2, and an unknown level does not block the update.
    for (const Case c : {Case{0.5, false, F::lowBattery}, Case{0.51, false, std::nullopt},
                         Case{0.2, true, std::nullopt}, Case{std::nullopt, false, std::nullopt}}) {
        auto reader = readyReader(ReaderInfo{"S1", c.battery, c.charging, false});
        EXPECT_EQ(reader->installUpdate(), std::nullopt); // no update waiting: nothing
        reader->updateAvailable();
        EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S1", c.battery, c.charging, false}, true}));
        EXPECT_EQ(reader->installUpdate(), c.result);
        // A refused install leaves no update running, so the rest of the pass does not apply.
        if (c.result) {
            continue;
        }
        EXPECT_EQ(reader->state(), S(S::updating{"S1", 0, false, std::nullopt}));
        EXPECT_EQ(kit->calls, Calls{"installUpdate"});
        // An update asked for is never required: payments still go to the kit.
        reader->updateStarted(true, std::nullopt);
        EXPECT_FALSE(reader->updatingRequired());
        EXPECT_EQ(run(reader->collect("pi_secret")).is<CardResult::approved>(), true);
        // Progress is clamped to the range 0 to 1: 1.5 is stored as 1 and -0.2 as 0.
        reader->updateProgress(1.5);
        EXPECT_EQ(reader->state().as<S::updating>().progress, 1);
        reader->updateProgress(-0.2);
        EXPECT_EQ(reader->state().as<S::updating>().progress, 0);
        // A failed optional update returns to ready, not to failed, and the true flag keeps the
        // update on offer for another try.
        reader->updateFinished(F::unknown);
        EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S1", c.battery, c.charging, false}, true}));
    }
    auto idle = bluetooth();
    EXPECT_EQ(idle->installUpdate(), F::noReader);
}

TEST_F(BluetoothReaderTest, BatteryBelowFifteenPercentAndNotChargingIsLow) {
    struct Case {
        double level;
        bool charging;
        bool low;
    };
    // The limit itself is not low: 0.14 is, 0.15 is not, and charging clears the warning even at
    // 0.14.
    for (const Case c : {Case{0.14, false, true}, Case{0.14, true, false}, Case{0.15, false, false}}) {
        auto reader = readyReader();
        reader->battery(c.level, c.charging);
        EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S1", c.level, c.charging, c.low}, false}));
    }
    auto reader = readyReader(ReaderInfo{"S1", 0.5, false, false});
    // The kit's warning sets the low flag by itself, even though the known level of 0.5 is well
    // above the limit.
    reader->lowBattery();
    EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S1", 0.5, false, true}, false}));
    // What was learnt stays for a reconnection.
    reader->reconnecting();
    EXPECT_EQ(reader->state(), S(S::reconnecting{"S1"}));
    reader->reconnected();
    EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S1", 0.5, false, true}, false}));
    // A disconnect with a reason is a failure; one without a reason returns to rest with the
    // serial kept.
    reader->disconnected(F::readerLost);
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::readerLost, std::nullopt}));
    reader->disconnected(std::nullopt);
    EXPECT_EQ(reader->state(), S(S::notConnected{"S1"}));
}

TEST_F(BluetoothReaderTest, PairingKeepsTheOldSerialWhenItFailsAndForgetLeavesNothing) {
    auto reader = readyReader();
    // The same serial again: no disconnect first.
    kit->connects.push(s1Info);
    EXPECT_EQ(run(reader->pair("S1")), std::nullopt);
    // No discovery is listed: pairing connects straight to the serial it is given, whereas
    // connect() searches for the stored one first.
    EXPECT_EQ(kit->calls, (Calls{"bluetoothAccess", "connectReader(S1,tml_1)"}));
    kit->calls.clear();
    kit->connects.pushThrow(ReaderSDKError(F::readerLost, std::nullopt));
    // A different serial drops the present connection first. The new serial is not in the store
    // after the failure, so S1 remains paired although it is no longer connected.
    EXPECT_EQ(run(reader->pair("S2")), F::readerLost);
    EXPECT_EQ(kit->calls, (Calls{"disconnect", "bluetoothAccess", "connectReader(S2,tml_1)"}));
    EXPECT_EQ(store.pairedSerial(), "S1");

    run(reader->forget());
    EXPECT_EQ(store.pairedSerial(), std::nullopt);
    EXPECT_EQ(reader->state(), S(S::notPaired{}));
    // Nothing learnt is kept: a new pairing starts from the kit's own answer.
    kit->connects.push(ReaderInfo{"S3", std::nullopt, false, false});
    EXPECT_EQ(run(reader->pair("S3")), std::nullopt);
    // A reconnection shows the remembered info again. The empty battery level proves that S1's 0.8
    // did not survive forget().
    reader->reconnecting();
    reader->reconnected();
    EXPECT_EQ(reader->state(), S(S::ready{ReaderInfo{"S3", std::nullopt, false, false}, false}));
}

TEST_F(BluetoothReaderTest, ACollectionLongerThanThreeMinutesIsCancelled) {
    auto reader = readyReader();
    auto held = kit->collects.hold();
    auto out = std::make_shared<std::optional<CardResult>>();
    start(reader->collect("pi_secret"), out);
    EXPECT_TRUE(reader->collecting());
    // A disconnect shows at once; the collection goes on.
    kit->events()->disconnected(F::readerLost);
    EXPECT_EQ(reader->state(), S(S::failed{"S1", F::readerLost, std::nullopt}));
    // 179.75 s and 0.25 s add up to exactly 180 s. The held collection is never answered, so the
    // result and the cancel call come from the time limit alone.
    world.advance(rt::secs(179.75));
    EXPECT_FALSE(*out);
    world.advance(rt::secs(0.25));
    EXPECT_EQ(*out, CardResult(CardResult::failed{F::timedOut, std::nullopt}));
    EXPECT_FALSE(reader->collecting());
    EXPECT_EQ(kit->calls, (Calls{"collect(pi_secret)", "cancel"}));
}

} // namespace
} // namespace tandro
