#pragma once

#include "base/async/async_stream.hpp"
#include "base/async/task.hpp"
#include "platform/card_terminal/card_values.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The seam in front of a card-terminal kit: discovery, connection, updates, taking cards and refunds. Calls
// are made, and events delivered, on the main queue. A kit failure is a thrown ReaderSDKError; any other
// error counts as `unknown`. No Linux build binds a kit: none exists for this platform.
namespace tandro::platform {

/// What the kit reports about the reader in use. Both readers implement it.
class ReaderEvents {
public:
    virtual ~ReaderEvents() = default;

    virtual void updateStarted(bool required, std::optional<std::string> estimate) = 0;
    /// 0 to 1.
    virtual void updateProgress(double progress) = 0;
    /// None on success.
    virtual void updateFinished(std::optional<ReaderFailure> failure) = 0;
    virtual void updateAvailable() = 0;
    /// level: 0 to 1.
    virtual void battery(double level, bool charging) = 0;
    virtual void lowBattery() = 0;
    virtual void reconnecting() = 0;
    virtual void reconnected() = 0;
    /// None for a plain disconnect.
    virtual void disconnected(std::optional<ReaderFailure> failure) = 0;
};

class TerminalSDK {
public:
    virtual ~TerminalSDK() = default;

    /// Each element is the whole list found so far; the stream finishes, or fails with `timedOut` or
    /// `noReader`, once the seconds have passed.
    virtual rt::AsyncStream<std::vector<FoundReader>> discover(int seconds) = 0;
    /// Connects the Bluetooth reader at the terminal location; its events go to `events`.
    virtual rt::Task<ReaderInfo> connectReader(std::string serial, std::string locationId,
                                               std::weak_ptr<ReaderEvents> events) = 0;
    /// None when discovery may run, else the reason.
    virtual rt::Task<std::optional<ReaderFailure>> bluetoothAccess() = 0;
    /// None when this device can take Tap to Pay.
    virtual std::optional<ReaderFailure> tapToPaySupport() = 0;
    /// On return the device can take cards.
    virtual rt::Task<void> connectTapToPay(std::string locationId, std::string merchantName,
                                           bool mayAcceptTerms, std::weak_ptr<ReaderEvents> events) = 0;
    /// Starts the available reader update; progress arrives as events.
    virtual void installUpdate() = 0;
    /// Returns once the reader in use is disconnected.
    virtual rt::Task<void> disconnect() = 0;
    virtual rt::Task<CardResult> collect(std::string clientSecret) = 0;
    virtual rt::Task<RefundResult> refund(InPersonRefund refund) = 0;
    /// A running collect or refund ends soon.
    virtual void cancel() = 0;
    /// After a change of business, with both readers disconnected: nothing of the previous business is used
    /// again.
    virtual void reset() = 0;
};

/// Gives the kit a connection-token secret from the service; may fail.
using ConnectionTokenProvider = std::function<rt::Task<std::string>()>;
/// Makes the one kit instance.
using TerminalSDKFactory = std::function<std::shared_ptr<TerminalSDK>(ConnectionTokenProvider)>;

} // namespace tandro::platform
