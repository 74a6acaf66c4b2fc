/*
 * Pins the fixed texts and stored values around card readers, mostly as tables of input and
 * expected output. Raw failure names must survive a round trip, states and refunds must compare by
 * content, and ReaderWords must turn each failure or state into its exact sentence. The store test
 * runs on in-memory settings and also reads them directly, so the stored keys and strings are held
 * fixed too.
 */
#include "TandroApp/cards/reader_store.hpp"
#include "TandroApp/cards/reader_words.hpp"

#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

namespace tandro {
namespace {

using F = ReaderFailure;
using S = MobileReaderState;

TEST(CardValuesTest, RawValuesRoundTripExactly) {
    std::unordered_set<F> seen;
    for (const F f : platform::kReaderFailures) {
        EXPECT_EQ(platform::readerFailureFrom(platform::rawValue(f)), f);
        seen.insert(f);
    }
    // A set drops repeats, so 16 proves that the list holds sixteen different failures. Adding a
    // failure means changing this number and adding a row to the table in
    // EveryFailureHasItsOwnSentence.
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(platform::rawValue(F::bluetoothNotAllowed), "bluetoothNotAllowed");
    // Matching is exact: another case, an underscore or an empty text gives no failure, and does
    // not fall back to unknown.
    for (const char* other : {"NotSupported", "notsupported", "", "timed_out"}) {
        EXPECT_EQ(platform::readerFailureFrom(other), std::nullopt) << other;
    }
    EXPECT_EQ(platform::readerChoiceFrom("cardReader"), ReaderChoice::cardReader);
    EXPECT_EQ(platform::readerChoiceFrom("phone"), ReaderChoice::phone);
    EXPECT_EQ(platform::readerChoiceFrom("card_reader"), std::nullopt);
}

TEST(CardValuesTest, SerialsAndEquality) {
    EXPECT_EQ(S(S::failed{std::nullopt, F::unknown, std::nullopt}).serial(), std::nullopt);
    EXPECT_EQ(S(S::notPaired{}).serial(), std::nullopt);
    // A search has no serial of its own, even when it has already found S1; ready takes the serial
    // from its ReaderInfo.
    EXPECT_EQ(S(S::searching{{{"S1", 0.5}}, false}).serial(), std::nullopt);
    EXPECT_EQ(S(S::ready{ReaderInfo{"S7", std::nullopt, false, false}, false}).serial(), "S7");
    EXPECT_NE(S(S::ready{ReaderInfo{"S7", {}, false, false}, false}),
              S(S::ready{ReaderInfo{"S7", {}, false, false}, true}));
    // The order of the readers found is part of the state, so the same two readers swapped make a
    // different one.
    EXPECT_NE(S(S::searching{{{"A", {}}, {"B", {}}}, false}), S(S::searching{{{"B", {}}, {"A", {}}}, false}));
    EXPECT_NE(CardResult(CardResult::failed{F::unknown, std::string("a")}),
              CardResult(CardResult::failed{F::unknown, std::string("b")}));
    InPersonRefund one{"ch", 5, "chf", {}, false};
    InPersonRefund two = one;
    // Filled in opposite orders, the two maps must still be equal: the pairs count, not when they
    // went in.
    one.metadata.emplace("refund_id", "r");
    one.metadata.emplace("order_id", "o");
    two.metadata.emplace("order_id", "o");
    two.metadata.emplace("refund_id", "r");
    EXPECT_EQ(one, two);
    EXPECT_EQ(ReaderSDKError(F::busy, std::nullopt), ReaderSDKError(F::busy, std::nullopt));
}

TEST(ReaderWordsTest, EveryFailureHasItsOwnSentence) {
    const std::vector<std::pair<F, std::string>> table{
        {F::notSupported, "This device can’t take cards right now."},
        {F::offline, "No internet: take cash or send a link."},
        {F::serverRefused,
         "tandro couldn’t set up card payments for your business. Check your business address, "
         "then try again."},
        {F::locationOff, "Card payments are off until this device’s location is on."},
        {F::locationNotAllowed, "Card payments are off until tandro may use location."},
        {F::bluetoothOff, "Card payments are off until Bluetooth is on."},
        {F::bluetoothNotAllowed,
         "Card payments are off until tandro may use Bluetooth. Allow it in Settings › tandro."},
        {F::noReader, "The card reader isn’t nearby. Switch it on and keep it close."},
        {F::updating, "The card reader is updating. Card payments wait until it’s done."},
        {F::lowBattery, "The card reader’s battery is too low. Charge it, then try again."},
        {F::readerLost, "The card reader disconnected. Keep it close and switched on, then try again."},
        {F::termsNotAccepted,
         "Tap to Pay isn’t turned on for this iPhone yet. An owner or admin turns it on here first."},
        {F::passcodeOff,
         "Tap to Pay needs a passcode on this iPhone. Set one in Settings › Face ID & Passcode."},
        {F::busy, "Another payment is still on the reader. Finish it first."},
        {F::timedOut, "That took too long, so nothing was charged. Try again."},
        {F::unknown, "The card couldn’t be read. Try again."},
    };
    std::set<std::string> distinct;
    for (const auto& [failure, text] : table) {
        EXPECT_EQ(ReaderWords::problem(failure), text) << platform::rawValue(failure);
        distinct.insert(text);
    }
    // Two failures with one sentence would make the set smaller, and a failure missing from the
    // table would leave it short of the full list.
    EXPECT_EQ(distinct.size(), std::size(platform::kReaderFailures));
}

TEST(ReaderWordsTest, TheStatusLineOfEveryState) {
    const std::string away = "Card reader not connected: it connects when you take a card.";
    // Some rows show what a line leaves out: a search that found S1 still reads as not connected,
    // the "2 min" is not shown, a failure names neither busy nor x, and a ready reader without a
    // battery level reads as just connected although its last flag is set.
    const std::vector<std::pair<S, std::string>> table{
        {S::searching{{{"S1", 0.3}}, true}, away},
        {S::notConnected{"S1"}, away},
        {S::connecting{"S1"}, "Connecting to the card reader…"},
        {S::reconnecting{"S1"}, "Connecting to the card reader…"},
        {S::updating{"S1", 0, false, std::string("2 min")}, "Card reader updating · 0%"},
        {S::updating{"S1", 0.125, true, std::nullopt},
         "Card reader updating · 13%. Card payments wait until it’s done."},
        {S::ready{ReaderInfo{"S1", 0.125, false, true}, false},
         "Card reader battery low (13%): charge it soon"},
        {S::ready{ReaderInfo{"S1", 1.0, true, false}, true}, "Card reader connected · battery 100%"},
        {S::ready{ReaderInfo{"S1", std::nullopt, false, true}, false}, "Card reader connected"},
        {S::failed{std::nullopt, F::busy, std::string("x")},
         "The card reader needs a look: open Settings › Card reader."},
        {S::notPaired{}, "No card reader paired yet: pair one in Settings › Card reader."},
    };
    for (const auto& [state, text] : table) {
        EXPECT_EQ(ReaderWords::line(state), text);
    }
}

TEST(ReaderWordsTest, PercentagesRoundHalfAwayAndNonFiniteValuesStayDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Halves round away from zero, so 0.125 gives 12.5 and then 13, and -0.125 gives -13. NaN
    // becomes 0, and values beyond the 64-bit range stop at its ends, because converting such a
    // double to an integer is undefined in C++.
    const std::vector<std::pair<double, std::int64_t>> table{
        {0.125, 13},       {-0.125, -13}, {0.5, 50},     {1.0, 100},    {0, 0},
        {std::nan(""), 0}, {inf, most},   {-inf, least}, {1e300, most}, {-1e300, least}};
    for (const auto& [fraction, percent] : table) {
        EXPECT_EQ(ReaderWords::percent(fraction), percent) << fraction;
    }
    // NaN counts as a known level, so the line says 0% where a missing level would drop the
    // battery part.
    EXPECT_EQ(ReaderWords::line(S::ready{ReaderInfo{"S1", std::nan(""), false, false}, false}),
              "Card reader connected · battery 0%");
}

TEST(ReaderStoreTest, OnlyCardReaderReadsAsTheCardReaderAndWritesGoStraightThrough) {
    auto defaults = SettingsStore::inMemory();
    ReaderStore store(defaults);
    EXPECT_EQ(store.pairedSerial(), std::nullopt);
    EXPECT_EQ(store.choice(), ReaderChoice::phone);
    for (const char* other : {"CardReader", "cardreader", "phone", "card_reader", ""}) {
        // Written behind the store's back, so choice must read the settings on each call; these
        // near misses all fall back to phone.
        defaults->setString(ReaderStore::choiceKey, other);
        EXPECT_EQ(store.choice(), ReaderChoice::phone) << other;
    }
    store.setChoice(ReaderChoice::cardReader);
    // The literal key makes the test fail if the key is renamed, which would lose choices already
    // saved.
    EXPECT_EQ(defaults->getString("tandro.reader.choice"), "cardReader");
    EXPECT_EQ(ReaderStore(defaults).choice(), ReaderChoice::cardReader);
    store.setPairedSerial("S1");
    EXPECT_EQ(defaults->getString("tandro.reader.serial"), "S1");
    store.setPairedSerial(std::nullopt);
    EXPECT_EQ(store.pairedSerial(), std::nullopt);
    // Clearing removes the key instead of storing an empty serial.
    EXPECT_FALSE(defaults->contains("tandro.reader.serial"));
}

} // namespace
} // namespace tandro
