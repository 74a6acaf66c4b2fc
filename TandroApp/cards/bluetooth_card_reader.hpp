#pragma once

#include "TandroApp/cards/card_types.hpp"
#include "TandroApp/cards/reader_store.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observable.hpp"
#include "base/observe/prop.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The terminal location id for the kit, or the reason there is none.
using LocationProvider = std::function<rt::Task<ReaderOutcome<std::string>>()>;

/// One paired Bluetooth card reader driven through the kit: search, pair, connect when a payment needs it,
/// optional updates, payments and refunds, every kit event folded into `state`. Main queue only; made
/// shared (its tasks and the kit hold it weakly).
class BluetoothCardReader final : public rt::Observable,
                                  public ReaderEvents,
                                  public std::enable_shared_from_this<BluetoothCardReader> {
public:
    using AccessCheck = std::function<rt::Task<std::optional<ReaderFailure>>()>;

    /// Lowest battery for an optional update while not charging; below `low` a reader not charging is low.
    static constexpr double updateMinBattery = 0.5;
    static constexpr double low = 0.15;

    BluetoothCardReader(std::shared_ptr<TerminalSDK> sdk, ReaderStore store, LocationProvider location,
                        AccessCheck access);

    rt::Prop<MobileReaderState> state;
    rt::Prop<bool> collecting{false};

    int findSeconds = 20;
    int searchSeconds = 30;
    double connectIdleSeconds = 60.0;
    double collectSeconds = 180.0;

    /// Starts a search; returns at once.
    void search();
    void stopSearch();
    rt::Task<std::optional<ReaderFailure>> pair(std::string serial);
    rt::Task<void> forget();
    rt::Task<std::optional<ReaderFailure>> connect();
    rt::Task<void> disconnect();
    std::optional<ReaderFailure> installUpdate();
    rt::Task<CardResult> collect(std::string clientSecret);
    rt::Task<RefundResult> refund(InPersonRefund refund);
    void cancel();

    bool updatingRequired() const;

    void updateStarted(bool required, std::optional<std::string> estimate) override;
    void updateProgress(double progress) override;
    void updateFinished(std::optional<ReaderFailure> failure) override;
    void updateAvailable() override;
    void battery(double level, bool charging) override;
    void lowBattery() override;
    void reconnecting() override;
    void reconnected() override;
    void disconnected(std::optional<ReaderFailure> failure) override;

private:
    MobileReaderState rest() const;
    std::optional<std::string> serialNow() const;
    rt::Task<std::optional<ReaderFailure>> connectTo(std::string serial);
    static rt::Task<void> runSearch(std::shared_ptr<BluetoothCardReader> self);
    static rt::Task<ReaderOutcome<ReaderInfo>> kitConnect(std::weak_ptr<BluetoothCardReader> weak,
                                                          std::shared_ptr<TerminalSDK> sdk,
                                                          std::string serial, std::string locationId);

    std::shared_ptr<TerminalSDK> sdk_;
    ReaderStore store_;
    LocationProvider location_;
    AccessCheck access_;
    rt::TaskHandle<void> searching_;
    bool optionalUpdate_ = false;
    bool updatePending_ = false;
    std::optional<ReaderInfo> lastInfo_;
    rt::Instant lastActivity_ = rt::Instant::min();
    bool connectingNow_ = false;
};

namespace card_kit {
/// The kit's disconnect as a task of its own (started when a connect's deadline fires).
rt::Task<void> disconnect(std::shared_ptr<TerminalSDK> sdk);
/// A collect or refund that never throws: any error is `failed(unknown, its text)`.
rt::Task<CardResult> collect(std::shared_ptr<TerminalSDK> sdk, std::string clientSecret);
rt::Task<RefundResult> refund(std::shared_ptr<TerminalSDK> sdk, InPersonRefund refund);
/// The kit call under its deadline, with the kit's cancel on time-out.
rt::Task<CardResult> collectUnderDeadline(std::shared_ptr<TerminalSDK> sdk, double seconds,
                                          std::string clientSecret);
rt::Task<RefundResult> refundUnderDeadline(std::shared_ptr<TerminalSDK> sdk, double seconds,
                                           InPersonRefund refund);
/// Connects the reader, then runs the kit call with `collecting` set; a failed connect is the result.
template <class Result, class Reader>
rt::Task<Result> connectedThen(Reader& reader, std::function<rt::Task<Result>()> call) {
    rt::Task<std::optional<ReaderFailure>> connecting = reader.connect();
    if (const std::optional<ReaderFailure> failure = co_await std::move(connecting)) {
        co_return typename Result::failed{*failure, std::nullopt};
    }
    reader.collecting = true;
    rt::Task<Result> running = call();
    Result result = co_await std::move(running);
    reader.collecting = false;
    co_return result;
}
} // namespace card_kit

} // namespace tandro
