/*
 * Declares a reader driven from two sides: the application calls connect, collect, refund, cancel
 * and disconnect, while the kit reports through the `ReaderEvents` overrides. Both sides write
 * `state`, so it can change while a call is still waiting.
 */
#pragma once

#include "TandroApp/cards/bluetooth_card_reader.hpp"

namespace tandro {

/// Tap to Pay on the device itself through the kit: prepared on demand, then payments and refunds, kit
/// events folded into `state`. No pairing, no search. Main queue only; made shared.
class TapToPayReader final : public rt::Observable,
                             public ReaderEvents,
                             public std::enable_shared_from_this<TapToPayReader> {
public:
    TapToPayReader(std::shared_ptr<TerminalSDK> sdk, LocationProvider location,
                   std::function<std::string()> merchantName, std::function<bool()> mayAcceptTerms);

    rt::Prop<TapToPayState> state;
    rt::Prop<bool> collecting{false};

    // Longest silence allowed while connecting; update events restart the count, so the whole
    // connect may take longer.
    double connectIdleSeconds = 90.0;
    // One limit for payments and refunds alike.
    double collectSeconds = 180.0;

    rt::Task<std::optional<ReaderFailure>> connect();
    rt::Task<CardResult> collect(std::string clientSecret);
    rt::Task<RefundResult> refund(InPersonRefund refund);
    void cancel();
    rt::Task<void> disconnect();

    void updateStarted(bool required, std::optional<std::string> estimate) override;
    void updateProgress(double progress) override;
    void updateFinished(std::optional<ReaderFailure> failure) override;
    // This event and the two battery ones are dropped: they neither change `state` nor count as
    // activity for the connect deadline.
    void updateAvailable() override {}
    void battery(double, bool) override {}
    void lowBattery() override {}
    void reconnecting() override;
    void reconnected() override;
    void disconnected(std::optional<ReaderFailure> failure) override;

private:
    static rt::Task<std::optional<ReaderSDKError>> kitConnect(std::weak_ptr<TapToPayReader> weak,
                                                              std::shared_ptr<TerminalSDK> sdk,
                                                              std::string locationId,
                                                              std::string merchantName, bool mayAcceptTerms);

    std::shared_ptr<TerminalSDK> sdk_;
    LocationProvider location_;
    // Called during each connect attempt, like the function below, so a changed name or permission
    // reaches the next attempt.
    std::function<std::string()> merchantName_;
    std::function<bool()> mayAcceptTerms_;
    rt::Instant lastActivity_ = rt::Instant::min();
    // True from the location lookup until the kit answers or the deadline passes; a second
    // `connect` meanwhile gets `busy`.
    bool connectingNow_ = false;
};

} // namespace tandro
