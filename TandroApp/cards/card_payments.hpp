#pragma once

#include "TandroApp/cards/bluetooth_card_reader.hpp"
#include "TandroApp/cards/reader_store.hpp"
#include "TandroApp/cards/reader_words.hpp"
#include "TandroApp/cards/tap_to_pay_reader.hpp"
#include "TandroApp/cards/till_org.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;
class AppInfo;

/// The one entry point of card-present payments: holds the kit, builds both readers over it, decides which
/// is in use, answers the kit's needs from the service and forwards connect, collect, refund and cancel.
/// The composition root makes one; without a kit factory nothing is offered, `current` is none and every
/// card operation answers `notSupported` (Linux has no card-terminal kit). Main queue only; made shared.
class CardPayments final : public rt::Observable, public std::enable_shared_from_this<CardPayments> {
public:
    /// `makeSDK` makes the kit on the first binding when no kit was given.
    CardPayments(ReaderStore store, std::shared_ptr<TerminalSDK> sdk, bool tapToPayInBuild,
                 TerminalSDKFactory makeSDK = {});

    /// Tap to Pay is switched on in this build: `TandroTapToPay` is "YES" exactly.
    static bool tapToPayBuild(const AppInfo& info);

    rt::Prop<std::shared_ptr<BluetoothCardReader>> bluetooth;
    rt::Prop<std::shared_ptr<TapToPayReader>> tapToPay;
    rt::Prop<bool> cardReaderOffered{false};
    rt::Prop<bool> tapToPayOffered{false};
    rt::Prop<ReaderChoice> choice;
    rt::Prop<bool> canManage{false};

    /// Binds to the business in use; a change of business disconnects both readers and resets the kit in
    /// the background.
    void use(std::shared_ptr<APIClient> client, std::string org, std::string shopName, bool cardReader,
             bool tapToPay, bool canManage);
    /// Loads the business record and binds to it; never fails.
    rt::Task<void> prepare(std::shared_ptr<APIClient> client, std::string org);

    /// The connection-token secret for the kit; fails with the service's error, or `serverRefused` unbound.
    rt::Task<std::string> connectionToken();
    /// The business's terminal location id (cached per business for the life of this object).
    rt::Task<ReaderOutcome<std::string>> location();

    std::optional<ReaderChoice> current() const;
    bool takesCards() const { return current().has_value(); }
    bool updatingRequired() const;
    bool collecting() const;
    std::optional<std::string> line() const;

    void choose(ReaderChoice choice);
    rt::Task<std::optional<ReaderFailure>> connect();
    rt::Task<CardResult> collect(std::string clientSecret);
    rt::Task<RefundResult> refundInPerson(InPersonRefund refund);
    void cancel();

    const std::shared_ptr<TerminalSDK>& sdk() const { return sdk_; }

private:
    static rt::Task<void> rebind(std::shared_ptr<CardPayments> self, std::shared_ptr<TerminalSDK> sdk);

    ReaderStore store_;
    std::shared_ptr<TerminalSDK> sdk_;
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::string shopName_;
    std::map<std::string, std::string> locations_;
    bool tapToPayInBuild_;
    TerminalSDKFactory makeSDK_;
};

} // namespace tandro
