/*
 * Folds the app's requests and the kit's events into one reader state, with the stored serial
 * deciding what the reader falls back to at rest. Connecting for a payment looks for the paired
 * serial nearby, then asks for access and a location and joins under a deadline that update events
 * push back. Pairing enters at that joining step directly. Payments and refunds connect first and
 * then run under a fixed deadline. Since events can arrive during any wait, code that resumes
 * often looks at the state again before it writes.
 */
#include "TandroApp/cards/bluetooth_card_reader.hpp"

#include "TandroApp/cards/reader_deadline.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"

#include <algorithm>

namespace tandro {

using S = MobileReaderState;

namespace card_kit {

// Takes the kit by value so that the coroutine itself keeps it alive; when spawned from a
// deadline, nothing else need be holding it.
rt::Task<void> disconnect(std::shared_ptr<TerminalSDK> sdk) {
    rt::Task<void> call = sdk->disconnect();
    co_await std::move(call);
}

// A kit error is caught ahead of the general handler so that its own reason and detail survive;
// other standard exceptions become unknown with their text.
rt::Task<CardResult> collect(std::shared_ptr<TerminalSDK> sdk, std::string clientSecret) {
    try {
        rt::Task<CardResult> call = sdk->collect(std::move(clientSecret));
        co_return co_await std::move(call);
    } catch (const ReaderSDKError& e) {
        co_return CardResult::failed{e.reason, e.detail};
    } catch (const std::exception& e) {
        co_return CardResult::failed{ReaderFailure::unknown, std::string(e.what())};
    }
}

rt::Task<RefundResult> refund(std::shared_ptr<TerminalSDK> sdk, InPersonRefund refund) {
    try {
        rt::Task<RefundResult> call = sdk->refund(std::move(refund));
        co_return co_await std::move(call);
    } catch (const ReaderSDKError& e) {
        co_return RefundResult::failed{e.reason, e.detail};
    } catch (const std::exception& e) {
        co_return RefundResult::failed{ReaderFailure::unknown, std::string(e.what())};
    }
}

// The empty second argument is where connectTo passes its activity time. With none given, the
// limit runs from the start and events don't extend it.
rt::Task<CardResult> collectUnderDeadline(std::shared_ptr<TerminalSDK> sdk, double seconds,
                                          std::string clientSecret) {
    rt::Task<CardResult> bounded = withReaderDeadline<CardResult>(
        seconds, {}, [sdk] { sdk->cancel(); }, CardResult::failed{ReaderFailure::timedOut, std::nullopt},
        [sdk, clientSecret] { return collect(sdk, clientSecret); });
    co_return co_await std::move(bounded);
}

rt::Task<RefundResult> refundUnderDeadline(std::shared_ptr<TerminalSDK> sdk, double seconds,
                                           InPersonRefund refund) {
    // The call is qualified because the parameter named refund hides the function of the same
    // name.
    rt::Task<RefundResult> bounded = withReaderDeadline<RefundResult>(
        seconds, {}, [sdk] { sdk->cancel(); }, RefundResult::failed{ReaderFailure::timedOut, std::nullopt},
        [sdk, refund] { return card_kit::refund(sdk, refund); });
    co_return co_await std::move(bounded);
}

} // namespace card_kit

BluetoothCardReader::BluetoothCardReader(std::shared_ptr<TerminalSDK> sdk, ReaderStore store,
                                         LocationProvider location, AccessCheck access)
    : sdk_(std::move(sdk)), store_(std::move(store)), location_(std::move(location)),
      access_(std::move(access)) {
    // Set in the body because the state member is declared before the store, so its initialiser
    // would run before there was a store to read.
    state.set(rest());
}

MobileReaderState BluetoothCardReader::rest() const {
    if (auto serial = store_.pairedSerial()) {
        return S::notConnected{*serial};
    }
    return S::notPaired{};
}

// A connecting or ready state names its own reader, which matters when pairing for the first time:
// nothing is stored yet, but events still find the serial. Searching and not paired carry none,
// and a failure may lack one, so those use the stored serial. Empty means that no reader is known,
// and the event handlers then leave the state alone.
std::optional<std::string> BluetoothCardReader::serialNow() const {
    const MobileReaderState& now = state.peek();
    if (const auto* f = now.get<S::failed>()) {
        return f->serial ? f->serial : store_.pairedSerial();
    }
    if (now.is<S::searching>() || now.is<S::notPaired>()) {
        return store_.pairedSerial();
    }
    return now.serial();
}

bool BluetoothCardReader::updatingRequired() const {
    const auto* u = state.get().get<S::updating>();
    return u && u->required;
}

// The earlier search is cancelled first so that two never write lists at once. The state is set
// before the task is spawned because the task's last step only acts while the state is still
// searching. The reader must be owned by a shared pointer, or shared_from_this throws.
void BluetoothCardReader::search() {
    searching_.cancel();
    state = S::searching{{}, false};
    searching_ = rt::spawn(rt::mainQueue(), runSearch(shared_from_this()));
}

rt::Task<void> BluetoothCardReader::runSearch(std::shared_ptr<BluetoothCardReader> self) {
    rt::Task<std::optional<ReaderFailure>> check = self->access_();
    const std::optional<ReaderFailure> denied = co_await std::move(check);
    // Checked after each wait: whoever cancelled the search may already have set another state,
    // which a late result must not overwrite.
    if (rt::cancelled()) {
        co_return;
    }
    if (denied) {
        self->state = S::failed{self->store_.pairedSerial(), *denied, std::nullopt};
        co_return;
    }
    auto stream = self->sdk_->discover(self->searchSeconds);
    std::vector<FoundReader> last;
    std::optional<S::failed> failure;
    bool ended = false;
    try {
        while (true) {
            std::optional<std::vector<FoundReader>> list = co_await stream.next();
            if (rt::cancelled()) {
                co_return;
            }
            if (!list) {
                break;
            }
            // Copied before the list is moved into the state, because the closing state needs the
            // last list again.
            last = *list;
            self->state = S::searching{std::move(*list), false};
        }
        ended = true;
    } catch (const ReaderSDKError& e) {
        // Running out of time or finding nothing is a normal end of a search. With two readers
        // listed when the time runs out, the state becomes searching with those two and the ended
        // flag set, not a failure.
        if (e.reason == ReaderFailure::timedOut || e.reason == ReaderFailure::noReader) {
            ended = true;
        } else {
            failure = S::failed{std::nullopt, e.reason, e.detail};
        }
    } catch (...) {
        failure = S::failed{std::nullopt, ReaderFailure::unknown, std::nullopt};
    }
    if (rt::cancelled()) {
        co_return;
    }
    if (failure) {
        failure->serial = self->store_.pairedSerial();
        self->state = *failure;
    } else if (ended && self->state.peek().is<S::searching>()) {
        self->state = S::searching{std::move(last), true};
    }
}

// Only a searching state goes back to rest, so a failure already on show stays.
void BluetoothCardReader::stopSearch() {
    searching_.cancel();
    searching_ = {};
    if (state.peek().is<S::searching>()) {
        state = rest();
    }
}

// Cancels the search without going to rest, so that no late list replaces the connecting state. A
// different stored reader is disconnected first. The new serial is stored only once the connection
// succeeds: if A is stored and joining B fails, A stays stored.
rt::Task<std::optional<ReaderFailure>> BluetoothCardReader::pair(std::string serial) {
    searching_.cancel();
    searching_ = {};
    const std::optional<std::string> paired = store_.pairedSerial();
    if (paired && *paired != serial) {
        rt::Task<void> leaving = disconnect();
        co_await std::move(leaving);
    }
    rt::Task<std::optional<ReaderFailure>> joining = connectTo(serial);
    const std::optional<ReaderFailure> failure = co_await std::move(joining);
    if (!failure) {
        store_.setPairedSerial(serial);
    }
    co_return failure;
}

rt::Task<ReaderOutcome<ReaderInfo>> BluetoothCardReader::kitConnect(std::weak_ptr<BluetoothCardReader> weak,
                                                                    std::shared_ptr<TerminalSDK> sdk,
                                                                    std::string serial,
                                                                    std::string locationId) {
    std::weak_ptr<ReaderEvents> events;
    // The strong pointer lives only inside this branch, so a connect that is still waiting doesn't
    // keep the reader object alive.
    if (auto self = weak.lock()) {
        events = self;
    } else {
        co_return ReaderSDKError(ReaderFailure::unknown, std::nullopt);
    }
    try {
        rt::Task<ReaderInfo> call = sdk->connectReader(std::move(serial), std::move(locationId), events);
        co_return co_await std::move(call);
    } catch (const ReaderSDKError& e) {
        co_return e;
    } catch (const std::exception& e) {
        co_return ReaderSDKError(ReaderFailure::unknown, std::string(e.what()));
    }
}

rt::Task<std::optional<ReaderFailure>> BluetoothCardReader::connectTo(std::string serial) {
    // Set before the first wait so that connect() answers busy from here on; each return below has
    // to clear it first.
    connectingNow_ = true;
    rt::Task<std::optional<ReaderFailure>> check = access_();
    if (const std::optional<ReaderFailure> denied = co_await std::move(check)) {
        state = S::failed{serial, *denied, std::nullopt};
        connectingNow_ = false;
        co_return denied;
    }
    state = S::connecting{serial};
    rt::Task<ReaderOutcome<std::string>> locating = location_();
    const ReaderOutcome<std::string> location = co_await std::move(locating);
    if (const auto* e = std::get_if<ReaderSDKError>(&location)) {
        state = S::failed{serial, e->reason, e->detail};
        connectingNow_ = false;
        co_return e->reason;
    }
    const std::string locationId = std::get<std::string>(location);
    // Must be reset before the kit call, not after it: an update offered during the connect sets
    // this flag, and the ready state below picks it up.
    updatePending_ = false;
    // Starts the idle time from now; otherwise it would count from the last event of an earlier
    // connection.
    lastActivity_ = rt::clock().now();

    std::weak_ptr<BluetoothCardReader> weak = weak_from_this();
    std::shared_ptr<TerminalSDK> sdk = sdk_;
    // The limit is on silence, not on the total time, so a long required update can finish as long
    // as its events keep coming. With the default 60 seconds, a progress event at 50 seconds moves
    // the limit to 110. On expiry the disconnect is spawned, because this callback can't wait for
    // it.
    rt::Task<ReaderOutcome<ReaderInfo>> bounded = withReaderDeadline<ReaderOutcome<ReaderInfo>>(
        connectIdleSeconds,
        [weak] {
            const auto self = weak.lock();
            return self ? self->lastActivity_ : noActivity();
        },
        [sdk] { rt::spawn(rt::mainQueue(), card_kit::disconnect(sdk)); },
        ReaderSDKError(ReaderFailure::timedOut, std::nullopt),
        [weak, sdk, serial, locationId] { return kitConnect(weak, sdk, serial, locationId); });
    const ReaderOutcome<ReaderInfo> outcome = co_await std::move(bounded);
    connectingNow_ = false;
    if (const auto* info = std::get_if<ReaderInfo>(&outcome)) {
        lastInfo_ = *info;
        state = S::ready{*info, updatePending_};
        co_return std::nullopt;
    }
    const ReaderSDKError& e = std::get<ReaderSDKError>(outcome);
    // An event during the connect (a failed update) already said what went wrong.
    if (const auto* f = state.peek().get<S::failed>(); f && e.reason == ReaderFailure::unknown) {
        co_return f->reason;
    }
    // To the user, a reader that stays silent is one that isn't there, so the time-out is reported
    // as no reader.
    const ReaderFailure reason = e.reason == ReaderFailure::timedOut ? ReaderFailure::noReader : e.reason;
    state = S::failed{serial, reason, e.detail};
    co_return reason;
}

rt::Task<std::optional<ReaderFailure>> BluetoothCardReader::connect() {
    const MobileReaderState now = state.peek();
    if (now.is<S::ready>()) {
        co_return std::nullopt;
    }
    if (const auto* u = now.get<S::updating>()) {
        // An optional update counts as connected here; a required one is returned as a failure.
        co_return u->required ? std::optional(ReaderFailure::updating) : std::nullopt;
    }
    if (connectingNow_) {
        co_return ReaderFailure::busy;
    }
    const std::optional<std::string> paired = store_.pairedSerial();
    if (!paired) {
        state = S::notPaired{};
        co_return ReaderFailure::noReader;
    }
    // Asked before the discovery starts; connectTo asks again because pair() goes there without
    // passing through here.
    rt::Task<std::optional<ReaderFailure>> check = access_();
    if (const std::optional<ReaderFailure> denied = co_await std::move(check)) {
        state = S::failed{paired, *denied, std::nullopt};
        co_return denied;
    }
    state = S::connecting{*paired};
    bool found = false;
    std::optional<S::failed> failure;
    {
        // The enclosing braces end the stream's life before connectTo runs, so the discovery is
        // let go before the join begins.
        auto stream = sdk_->discover(findSeconds);
        try {
            while (std::optional<std::vector<FoundReader>> list = co_await stream.next()) {
                if (std::any_of(list->begin(), list->end(),
                                [&](const FoundReader& r) { return r.serial == *paired; })) {
                    found = true;
                    break;
                }
            }
        } catch (const ReaderSDKError& e) {
            failure = S::failed{
                paired, e.reason == ReaderFailure::timedOut ? ReaderFailure::noReader : e.reason, e.detail};
        } catch (...) {
            failure = S::failed{paired, ReaderFailure::unknown, std::nullopt};
        }
    }
    if (found) {
        rt::Task<std::optional<ReaderFailure>> joining = connectTo(*paired);
        co_return co_await std::move(joining);
    }
    // The stream ended without an error and without the paired serial, even if it listed other
    // readers.
    if (!failure) {
        failure = S::failed{paired, ReaderFailure::noReader, std::nullopt};
    }
    state = *failure;
    co_return failure->reason;
}

// The kit is called only in the four states where it may hold a connection. A failure is simply
// cleared to rest, and a running search keeps its state. The state is read again after the wait
// because a search may have started meanwhile.
rt::Task<void> BluetoothCardReader::disconnect() {
    const MobileReaderState now = state.peek();
    if (now.is<S::connecting>() || now.is<S::updating>() || now.is<S::ready>() || now.is<S::reconnecting>()) {
        rt::Task<void> call = sdk_->disconnect();
        co_await std::move(call);
        if (!state.peek().is<S::searching>()) {
            state = rest();
        }
    } else if (!now.is<S::searching>()) {
        state = rest();
    }
}

// The serial is erased after the disconnect, which still needs it to work out the rest state. From
// then on a late disconnected event finds nothing stored and is ignored, so the reader stays not
// paired.
rt::Task<void> BluetoothCardReader::forget() {
    stopSearch();
    rt::Task<void> leaving = disconnect();
    co_await std::move(leaving);
    store_.setPairedSerial(std::nullopt);
    lastInfo_.reset();
    state = S::notPaired{};
}

std::optional<ReaderFailure> BluetoothCardReader::installUpdate() {
    const auto* r = state.peek().get<S::ready>();
    if (!r) {
        return ReaderFailure::noReader;
    }
    if (!r->updateAvailable) {
        return std::nullopt;
    }
    // The bound is inclusive: at exactly 0.5 without charging the update is turned down, at 0.51
    // it starts. An unknown level doesn't block it.
    if (!r->info.charging && r->info.battery && *r->info.battery <= updateMinBattery) {
        return ReaderFailure::lowBattery;
    }
    optionalUpdate_ = true;
    // The pointer r looks into the state being replaced, so nothing may read it after this
    // assignment. The optional flag is already set for the start event that the kit call can
    // bring.
    state = S::updating{r->info.serial, 0, false, std::nullopt};
    sdk_->installUpdate();
    return std::nullopt;
}

// The reader is passed on by reference, so the caller must keep it alive until the task ends.
rt::Task<CardResult> BluetoothCardReader::collect(std::string clientSecret) {
    return card_kit::connectedThen<CardResult>(*this, [sdk = sdk_, seconds = collectSeconds, clientSecret] {
        return card_kit::collectUnderDeadline(sdk, seconds, clientSecret);
    });
}

rt::Task<RefundResult> BluetoothCardReader::refund(InPersonRefund refund) {
    return card_kit::connectedThen<RefundResult>(*this, [sdk = sdk_, seconds = collectSeconds, refund] {
        return card_kit::refundUnderDeadline(sdk, seconds, refund);
    });
}

void BluetoothCardReader::cancel() {
    sdk_->cancel();
}

void BluetoothCardReader::updateStarted(bool required, std::optional<std::string> estimate) {
    lastActivity_ = rt::clock().now();
    if (auto serial = serialNow()) {
        // An update started from installUpdate stays optional even if the kit reports it as
        // required.
        state = S::updating{*serial, 0, required && !optionalUpdate_, std::move(estimate)};
    }
}

void BluetoothCardReader::updateProgress(double progress) {
    lastActivity_ = rt::clock().now();
    if (const auto* u = state.peek().get<S::updating>()) {
        S::updating next = *u;
        next.progress = std::clamp(progress, 0.0, 1.0);
        state = next;
    }
}

// An optional update ends in ready, and its offer stays if it failed. A required one that fails
// becomes a failure; one that succeeds leaves the state at updating, and connectTo sets ready when
// the kit's connect returns.
void BluetoothCardReader::updateFinished(std::optional<ReaderFailure> failure) {
    lastActivity_ = rt::clock().now();
    const auto* u = state.peek().get<S::updating>();
    if (!u) {
        return;
    }
    if (optionalUpdate_) {
        optionalUpdate_ = false;
        updatePending_ = failure.has_value();
        state =
            S::ready{lastInfo_.value_or(ReaderInfo{u->serial, std::nullopt, false, false}), updatePending_};
    } else if (failure) {
        state = S::failed{u->serial, *failure, std::nullopt};
    }
}

void BluetoothCardReader::updateAvailable() {
    // Remembered in every state, since the offer can come before the reader is ready.
    updatePending_ = true;
    if (const auto* r = state.peek().get<S::ready>()) {
        state = S::ready{r->info, true};
    }
}

void BluetoothCardReader::battery(double level, bool charging) {
    const auto* r = state.peek().get<S::ready>();
    std::string serial;
    if (lastInfo_) {
        serial = lastInfo_->serial;
    } else if (r) {
        serial = r->info.serial;
    } else {
        serial = serialNow().value_or("");
    }
    // The comparison is strict: 0.15 isn't low, 0.14 is unless charging. The reading is kept even
    // when the reader isn't ready, so that reconnected() can show it.
    lastInfo_ = ReaderInfo{serial, level, charging, level < low && !charging};
    if (r) {
        state = S::ready{*lastInfo_, r->updateAvailable};
    }
}

void BluetoothCardReader::lowBattery() {
    if (const auto* r = state.peek().get<S::ready>()) {
        S::ready next = *r;
        // The kit's warning sets the flag whatever the last level was; the next battery event
        // works it out afresh.
        next.info.lowBattery = true;
        lastInfo_ = next.info;
        state = next;
    }
}

void BluetoothCardReader::reconnecting() {
    if (auto serial = serialNow()) {
        state = S::reconnecting{*serial};
    }
}

void BluetoothCardReader::reconnected() {
    if (auto serial = serialNow()) {
        // Without an earlier reading, the reader comes back with its serial and an unknown
        // battery.
        state = S::ready{lastInfo_.value_or(ReaderInfo{*serial, std::nullopt, false, false}), updatePending_};
    }
}

// Goes by the store, not the state: during a first pairing nothing is stored, so the event is
// dropped and the connect's own result is what shows.
void BluetoothCardReader::disconnected(std::optional<ReaderFailure> failure) {
    const std::optional<std::string> paired = store_.pairedSerial();
    if (!paired) {
        return;
    }
    if (failure) {
        state = S::failed{paired, *failure, std::nullopt};
    } else {
        state = S::notConnected{*paired};
    }
}

} // namespace tandro
