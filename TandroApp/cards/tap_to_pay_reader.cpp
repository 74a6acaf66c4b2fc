/*
 * Prepares the device's own reader through the kit and runs payments and refunds over it.
 * `connect` checks support, asks for the location, then runs `kitConnect` under an idle deadline.
 * Meanwhile the kit's update events move both `state` and `lastActivity_`, the time that deadline
 * reads. `collect` and `refund` hand their own deadline-bound kit calls to
 * `card_kit::connectedThen`.
 */
#include "TandroApp/cards/tap_to_pay_reader.hpp"

#include "TandroApp/cards/reader_deadline.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"

#include <algorithm>

namespace tandro {

using T = TapToPayState;

TapToPayReader::TapToPayReader(std::shared_ptr<TerminalSDK> sdk, LocationProvider location,
                               std::function<std::string()> merchantName,
                               std::function<bool()> mayAcceptTerms)
    : state(T::notConnected{}), sdk_(std::move(sdk)), location_(std::move(location)),
      merchantName_(std::move(merchantName)), mayAcceptTerms_(std::move(mayAcceptTerms)) {}

// Turns exceptions into values, so that a kit failure and the deadline's `timedOut` reach
// `connect` as the same type. Empty means connected.
rt::Task<std::optional<ReaderSDKError>>
TapToPayReader::kitConnect(std::weak_ptr<TapToPayReader> weak, std::shared_ptr<TerminalSDK> sdk,
                           std::string locationId, std::string merchantName, bool mayAcceptTerms) {
    std::weak_ptr<ReaderEvents> events;
    // The strong reference ends with this statement, before the await below, so a kit call that
    // hangs does not keep the reader alive.
    if (auto self = weak.lock()) {
        events = self;
    } else {
        co_return ReaderSDKError(ReaderFailure::unknown, std::nullopt);
    }
    try {
        rt::Task<void> call =
            sdk->connectTapToPay(std::move(locationId), std::move(merchantName), mayAcceptTerms, events);
        co_await std::move(call);
        co_return std::nullopt;
    } catch (const ReaderSDKError& e) {
        // The kit's own error keeps its reason and detail; other standard exceptions become
        // `unknown` with their text as the detail.
        co_return e;
    } catch (const std::exception& e) {
        co_return ReaderSDKError(ReaderFailure::unknown, std::string(e.what()));
    }
}

rt::Task<std::optional<ReaderFailure>> TapToPayReader::connect() {
    if (state.peek().is<T::ready>()) {
        co_return std::nullopt;
    }
    if (const std::optional<ReaderFailure> unsupported = sdk_->tapToPaySupport()) {
        state = T::unavailable{*unsupported};
        co_return unsupported;
    }
    // The flag decides this and not `state`, since a failed update can set `state` to failed while
    // the first connect is still waiting.
    if (connectingNow_) {
        co_return ReaderFailure::busy;
    }
    connectingNow_ = true;
    state = T::connecting{std::nullopt};
    rt::Task<ReaderOutcome<std::string>> locating = location_();
    const ReaderOutcome<std::string> location = co_await std::move(locating);
    if (const auto* e = std::get_if<ReaderSDKError>(&location)) {
        state = T::failed{e->reason, e->detail};
        connectingNow_ = false;
        co_return e->reason;
    }
    const std::string locationId = std::get<std::string>(location);
    // The location lookup is over by now, so the time it took does not count towards the idle
    // limit.
    lastActivity_ = rt::clock().now();
    const std::string name = merchantName_();
    const bool mayAccept = mayAcceptTerms_();

    // The closures hold the kit strongly but the reader weakly. If the reader goes away, the
    // deadline simply counts from its start.
    std::weak_ptr<TapToPayReader> weak = weak_from_this();
    std::shared_ptr<TerminalSDK> sdk = sdk_;
    // The limit is on silence, not on total time. With 90 seconds, an update event at second 80
    // moves the end to second 170, while a kit that reports nothing is given up at about 90.
    rt::Task<std::optional<ReaderSDKError>> bounded = withReaderDeadline<std::optional<ReaderSDKError>>(
        connectIdleSeconds,
        [weak] {
            const auto self = weak.lock();
            return self ? self->lastActivity_ : noActivity();
        },
        [sdk] { rt::spawn(rt::mainQueue(), card_kit::disconnect(sdk)); },
        ReaderSDKError(ReaderFailure::timedOut, std::nullopt),
        [weak, sdk, locationId, name, mayAccept] {
            return kitConnect(weak, sdk, locationId, name, mayAccept);
        });
    const std::optional<ReaderSDKError> error = co_await std::move(bounded);
    connectingNow_ = false;
    if (!error) {
        state = T::ready{};
        co_return std::nullopt;
    }
    state = T::failed{error->reason, error->detail};
    co_return error->reason;
}

rt::Task<CardResult> TapToPayReader::collect(std::string clientSecret) {
    // The closure takes copies, so a change to `collectSeconds` applies from the next payment on.
    return card_kit::connectedThen<CardResult>(*this, [sdk = sdk_, seconds = collectSeconds, clientSecret] {
        return card_kit::collectUnderDeadline(sdk, seconds, clientSecret);
    });
}

rt::Task<RefundResult> TapToPayReader::refund(InPersonRefund refund) {
    return card_kit::connectedThen<RefundResult>(*this, [sdk = sdk_, seconds = collectSeconds, refund] {
        return card_kit::refundUnderDeadline(sdk, seconds, refund);
    });
}

void TapToPayReader::cancel() {
    sdk_->cancel();
}

rt::Task<void> TapToPayReader::disconnect() {
    if (state.peek().is<T::ready>()) {
        rt::Task<void> call = sdk_->disconnect();
        co_await std::move(call);
    }
    // Keeps `unavailable`, which comes from the support check and is not altered by disconnecting.
    // The state is read again because events may have moved it during the await.
    if (!state.peek().is<T::unavailable>()) {
        state = T::notConnected{};
    }
}

void TapToPayReader::updateStarted(bool, std::optional<std::string>) {
    lastActivity_ = rt::clock().now();
    // 0.0 means an update has begun, whereas none means connecting with no progress to show.
    state = T::connecting{0.0};
}

void TapToPayReader::updateProgress(double progress) {
    lastActivity_ = rt::clock().now();
    // A reported 1.2 is kept as 1.0 and -0.1 as 0.0.
    state = T::connecting{std::clamp(progress, 0.0, 1.0)};
}

void TapToPayReader::updateFinished(std::optional<ReaderFailure> failure) {
    lastActivity_ = rt::clock().now();
    // Success leaves `state` alone: the end of an update is not yet a connection, and `connect`
    // sets `ready` once the kit call returns.
    if (failure) {
        state = T::failed{*failure, std::nullopt};
    }
}

void TapToPayReader::reconnecting() {
    state = T::connecting{std::nullopt};
}

void TapToPayReader::reconnected() {
    state = T::ready{};
}

void TapToPayReader::disconnected(std::optional<ReaderFailure> failure) {
    if (failure) {
        state = T::failed{*failure, std::nullopt};
    } else {
        state = T::notConnected{};
    }
}

} // namespace tandro
