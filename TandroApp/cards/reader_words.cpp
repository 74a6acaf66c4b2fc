/*
 * Turns failures and reader states into the sentences shown at the till. `problem` is a plain
 * switch, while `line` tests the state kind by kind and sends update progress and battery level
 * through `percent` before building its text.
 */
#include "TandroApp/cards/reader_words.hpp"

#include <cmath>
#include <limits>

namespace tandro {

std::string ReaderWords::problem(ReaderFailure failure) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a new failure without a sentence.
    switch (failure) {
    case ReaderFailure::notSupported:
        return "This device can\u2019t take cards right now.";
    case ReaderFailure::offline:
        return "No internet: take cash or send a link.";
    case ReaderFailure::serverRefused:
        return "tandro couldn\u2019t set up card payments for your business. Check your business address, "
               "then "
               "try again.";
    case ReaderFailure::locationOff:
        return "Card payments are off until this device\u2019s location is on.";
    case ReaderFailure::locationNotAllowed:
        return "Card payments are off until tandro may use location.";
    case ReaderFailure::bluetoothOff:
        return "Card payments are off until Bluetooth is on.";
    case ReaderFailure::bluetoothNotAllowed:
        return "Card payments are off until tandro may use Bluetooth. Allow it in Settings \u203a tandro.";
    case ReaderFailure::noReader:
        return "The card reader isn\u2019t nearby. Switch it on and keep it close.";
    case ReaderFailure::updating:
        return "The card reader is updating. Card payments wait until it\u2019s done.";
    case ReaderFailure::lowBattery:
        return "The card reader\u2019s battery is too low. Charge it, then try again.";
    case ReaderFailure::readerLost:
        return "The card reader disconnected. Keep it close and switched on, then try again.";
    case ReaderFailure::termsNotAccepted:
        return "Tap to Pay isn\u2019t turned on for this iPhone yet. An owner or admin turns it on here "
               "first.";
    case ReaderFailure::passcodeOff:
        return "Tap to Pay needs a passcode on this iPhone. Set one in Settings \u203a Face ID & Passcode.";
    case ReaderFailure::busy:
        return "Another payment is still on the reader. Finish it first.";
    case ReaderFailure::timedOut:
        return "That took too long, so nothing was charged. Try again.";
    case ReaderFailure::unknown:
        return "The card couldn\u2019t be read. Try again.";
    }
    // Reached only by a value outside the enumerators above; without it such a value would run off
    // the end of a non-void function, which is undefined.
    return "The card couldn\u2019t be read. Try again.";
}

std::int64_t ReaderWords::percent(double fraction) {
    // For example 0.125 gives 12.5 and ends as 13, and -0.125 ends as -13.
    const double scaled = fraction * 100;
    // NaN fails both range comparisons below, so without this test it would reach the cast.
    if (std::isnan(scaled)) {
        return 0;
    }
    const double rounded = std::round(scaled);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Strictly less, because -2^63 itself fits while +2^63 does not. Infinities end in one of
    // these two branches as well.
    if (rounded < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::string> ReaderWords::line(const MobileReaderState& state) {
    using S = MobileReaderState;
    const std::string notConnected = "Card reader not connected: it connects when you take a card.";
    if (state.is<S::searching>() || state.is<S::notConnected>()) {
        return notConnected;
    }
    if (state.is<S::connecting>() || state.is<S::reconnecting>()) {
        return "Connecting to the card reader\u2026";
    }
    // A required update at 0.42 reads as 42% plus the sentence that payments wait; an optional one
    // stops after the percentage.
    if (const auto* u = state.get<S::updating>()) {
        const std::string p = std::to_string(percent(u->progress));
        return u->required
                   ? "Card reader updating \u00b7 " + p + "%. Card payments wait until it\u2019s done."
                   : "Card reader updating \u00b7 " + p + "%";
    }
    if (const auto* r = state.get<S::ready>()) {
        // With no battery level there is no percentage to show, and `lowBattery` is then not
        // looked at either.
        if (!r->info.battery) {
            return "Card reader connected";
        }
        const std::string p = std::to_string(percent(*r->info.battery));
        // The wording follows the flag and not a threshold on the percentage, so the same 15% can
        // read either way.
        return r->info.lowBattery ? "Card reader battery low (" + p + "%): charge it soon"
                                  : "Card reader connected \u00b7 battery " + p + "%";
    }
    if (state.is<S::failed>()) {
        return "The card reader needs a look: open Settings \u203a Card reader.";
    }
    // The fallback for every state not matched above: a state kind added later would tell people
    // to pair a reader until it gets its own branch.
    return "No card reader paired yet: pair one in Settings \u203a Card reader.";
}

} // namespace tandro
