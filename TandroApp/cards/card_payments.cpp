/*
 * Decides whether the card reader or the phone takes a payment, and gives both their access to the
 * server. Binding to an organisation stores its details, builds the kit and the two readers if
 * they are missing, and sets which of them are offered. The callbacks given to the kit and readers
 * hold this object weakly and read its current organisation when they run, so the same readers
 * serve one organisation after another. Connecting, collecting and refunding each pick the reader
 * from what is offered and chosen at that moment.
 */
#include "TandroApp/cards/card_payments.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "core/app_info.hpp"

namespace tandro {

namespace {

// One error for a missing client, organisation or owner, with no detail text.
ReaderSDKError unbound() {
    return ReaderSDKError(ReaderFailure::serverRefused, std::nullopt);
}

// Throws where locationVia returns its error, because a plain string result has no room for one.
// The locked pointer stays in the coroutine, so the object lives until the token arrives.
rt::Task<std::string> tokenVia(std::weak_ptr<CardPayments> weak) {
    const auto self = weak.lock();
    if (!self) {
        throw unbound();
    }
    rt::Task<std::string> call = self->connectionToken();
    co_return co_await std::move(call);
}

rt::Task<ReaderOutcome<std::string>> locationVia(std::weak_ptr<CardPayments> weak) {
    const auto self = weak.lock();
    if (!self) {
        co_return unbound();
    }
    rt::Task<ReaderOutcome<std::string>> call = self->location();
    co_return co_await std::move(call);
}

rt::Task<std::optional<ReaderFailure>> accessVia(std::weak_ptr<TerminalSDK> weak) {
    const auto sdk = weak.lock();
    if (!sdk) {
        co_return std::nullopt;
    }
    rt::Task<std::optional<ReaderFailure>> call = sdk->bluetoothAccess();
    co_return co_await std::move(call);
}

// Owns the reader for the length of the call, so a spawned disconnect can't lose it halfway.
template <class R> rt::Task<void> disconnecting(std::shared_ptr<R> reader) {
    rt::Task<void> call = reader->disconnect();
    co_await std::move(call);
}

} // namespace

// The choice is read from the parameter, so it must be initialised before the store is moved into
// its member.
CardPayments::CardPayments(ReaderStore store, std::shared_ptr<TerminalSDK> sdk, bool tapToPayInBuild,
                           TerminalSDKFactory makeSDK)
    : choice(store.choice()), store_(std::move(store)), sdk_(std::move(sdk)),
      tapToPayInBuild_(tapToPayInBuild), makeSDK_(std::move(makeSDK)) {}

// Only the exact text "YES" counts; a missing entry, a value of another type or "yes" gives false.
bool CardPayments::tapToPayBuild(const AppInfo& info) {
    const AppInfo::Value* value = info.find(AppInfo::TandroTapToPay);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text && *text == "YES";
}

void CardPayments::use(std::shared_ptr<APIClient> client, std::string org, std::string shopName,
                       bool cardReader, bool tapToPayOn, bool manage) {
    // Worked out before the stored organisation is overwritten. The first binding isn't a change,
    // so it disconnects nothing.
    const bool changed = org_ && *org_ != org;
    client_ = std::move(client);
    org_ = std::move(org);
    shopName_ = std::move(shopName);
    canManage = manage;
    const std::weak_ptr<CardPayments> weak = weak_from_this();
    // Made at most once: a kit passed to the constructor, or built by an earlier call, is kept.
    if (!sdk_ && makeSDK_) {
        sdk_ = makeSDK_([weak] { return tokenVia(weak); });
    }
    // Without a kit nothing can be offered, though the client and organisation above are already
    // stored.
    if (!sdk_) {
        cardReaderOffered = false;
        tapToPayOffered = false;
        return;
    }
    LocationProvider location = [weak] { return locationVia(weak); };
    // Built on the first call with a kit and kept when the organisation changes; rebind()
    // disconnects it instead of replacing it.
    if (!bluetooth.peek()) {
        const std::weak_ptr<TerminalSDK> kit = sdk_;
        bluetooth =
            std::make_shared<BluetoothCardReader>(sdk_, store_, location, [kit] { return accessVia(kit); });
    }
    if (!tapToPay.peek()) {
        // The shop name and the right to manage are looked up at each call, so a later binding
        // reaches this reader without rebuilding it.
        tapToPay = std::make_shared<TapToPayReader>(
            sdk_, location,
            [weak] {
                const auto self = weak.lock();
                return self ? self->shopName_ : std::string();
            },
            [weak] {
                const auto self = weak.lock();
                return self && self->canManage.peek();
            });
    }
    cardReaderOffered = cardReader;
    // Three things must hold: the organisation has it on, the build includes it, and the kit's
    // support check comes back empty.
    tapToPayOffered = tapToPayOn && tapToPayInBuild_ && !sdk_->tapToPaySupport();
    if (changed) {
        rt::spawn(rt::mainQueue(), rebind(shared_from_this(), sdk_));
    }
}

// Both readers are disconnected before the kit is reset, so that their calls still go to the
// session they belong to. It runs as its own task, holding this object and the kit, so use()
// returns without waiting.
rt::Task<void> CardPayments::rebind(std::shared_ptr<CardPayments> self, std::shared_ptr<TerminalSDK> sdk) {
    if (auto reader = self->bluetooth.peek()) {
        rt::Task<void> leaving = disconnecting(reader);
        co_await std::move(leaving);
    }
    if (auto reader = self->tapToPay.peek()) {
        rt::Task<void> leaving = disconnecting(reader);
        co_await std::move(leaving);
    }
    sdk->reset();
}

rt::Task<std::string> CardPayments::connectionToken() {
    if (!client_ || !org_) {
        throw unbound();
    }
    // Copied because another binding can replace the members during the wait. The location that
    // comes with the token is then filed under the organisation that was asked about, not the one
    // in use by then.
    const std::shared_ptr<APIClient> client = client_;
    const std::string org = *org_;
    rt::Task<ConnectionTokenResponse> call =
        client->send<API::ConnectionToken>(ConnectionTokenBody{}, {.org = org});
    ConnectionTokenResponse answer = co_await std::move(call);
    locations_[org] = answer.locationId;
    co_return std::move(answer.secret);
}

rt::Task<ReaderOutcome<std::string>> CardPayments::location() {
    if (!client_ || !org_) {
        co_return unbound();
    }
    const std::string org = *org_;
    // A connection token already brings the location along, so the request below is needed only
    // when neither call has succeeded for this organisation.
    if (auto known = locations_.find(org); known != locations_.end()) {
        co_return known->second;
    }
    const std::shared_ptr<APIClient> client = client_;
    std::optional<ReaderSDKError> failure;
    try {
        rt::Task<TerminalLocationResponse> call =
            client->send<API::TerminalLocation>(TerminalLocationBody{}, {.org = org});
        const TerminalLocationResponse answer = co_await std::move(call);
        locations_[org] = answer.locationId;
        co_return answer.locationId;
    } catch (const APIError& e) {
        // Being offline is kept apart from a refusal, and only the refusal carries the error's
        // text.
        failure = e.is<APIError::offline>()
                      ? ReaderSDKError(ReaderFailure::offline, std::nullopt)
                      : ReaderSDKError(ReaderFailure::serverRefused, std::string(e.what()));
    } catch (const rt::Cancelled&) {
        // Cancellation must pass through as itself; the handler after this one would turn it into
        // a refusal.
        throw;
    } catch (...) {
        failure = unbound();
    }
    co_return *failure;
}

// Any error, or a record that can't be read, leaves the earlier binding as it was. The
// organisation's own name stands in when there is no shop, an absent card reader feature counts as
// off, and either of the two rights is enough to manage.
rt::Task<void> CardPayments::prepare(std::shared_ptr<APIClient> client, std::string org) {
    std::optional<TillOrg> record;
    try {
        rt::Task<OrgResponse> call = client->send<API::Org>({.path = {{"orgId", org}}});
        record = TillOrg::from(co_await std::move(call));
    } catch (...) {
        co_return;
    }
    if (!record) {
        co_return;
    }
    std::string shop = record->shop ? record->shop->name : record->name;
    use(std::move(client), std::move(org), std::move(shop), record->features.cardReader.value_or(false),
        record->features.tapToPay, record->can.manageRegister || record->can.settingsEdit);
}

// The saved choice matters only when both are offered. If the phone is chosen but only the card
// reader is offered, the card reader is used and the saved choice stays as it is.
std::optional<ReaderChoice> CardPayments::current() const {
    const bool card = cardReaderOffered();
    const bool phone = tapToPayOffered();
    if (card && phone) {
        return choice();
    }
    if (card) {
        return ReaderChoice::cardReader;
    }
    if (phone) {
        return ReaderChoice::phone;
    }
    return std::nullopt;
}

bool CardPayments::updatingRequired() const {
    const auto& reader = bluetooth();
    return current() == ReaderChoice::cardReader && reader && reader->updatingRequired();
}

// Asks both readers, not just the current one, since the choice can change while a payment is
// still running on the other.
bool CardPayments::collecting() const {
    if (const auto& reader = bluetooth()) {
        if (reader->collecting()) {
            return true;
        }
    }
    const auto& phone = tapToPay();
    return phone && phone->collecting();
}

std::optional<std::string> CardPayments::line() const {
    const auto& reader = bluetooth();
    if (current() == ReaderChoice::cardReader && reader) {
        return ReaderWords::line(reader->state());
    }
    return std::nullopt;
}

// Disconnects the reader being left and doesn't connect the new one; that waits for connect() or a
// payment. Choosing the same one again returns early, so it neither writes to the store nor
// disconnects.
void CardPayments::choose(ReaderChoice next) {
    if (next == choice.peek()) {
        return;
    }
    store_.setChoice(next);
    choice = next;
    if (next == ReaderChoice::cardReader) {
        if (auto phone = tapToPay.peek()) {
            rt::spawn(rt::mainQueue(), disconnecting(phone));
        }
    } else if (auto reader = bluetooth.peek()) {
        rt::spawn(rt::mainQueue(), disconnecting(reader));
    }
}

rt::Task<std::optional<ReaderFailure>> CardPayments::connect() {
    const std::optional<ReaderChoice> using_ = current();
    if (using_ == ReaderChoice::phone) {
        // The local pointer keeps the reader alive during the wait. If the reader doesn't exist,
        // control falls through to not supported, as it does when nothing is offered.
        if (auto phone = tapToPay.peek()) {
            rt::Task<std::optional<ReaderFailure>> call = phone->connect();
            co_return co_await std::move(call);
        }
    } else if (using_ == ReaderChoice::cardReader) {
        if (auto reader = bluetooth.peek()) {
            rt::Task<std::optional<ReaderFailure>> call = reader->connect();
            co_return co_await std::move(call);
        }
    }
    co_return ReaderFailure::notSupported;
}

// Doesn't call connect() first, because the card reader's own collect does that.
rt::Task<CardResult> CardPayments::collect(std::string clientSecret) {
    const std::optional<ReaderChoice> using_ = current();
    if (using_ == ReaderChoice::phone) {
        if (auto phone = tapToPay.peek()) {
            rt::Task<CardResult> call = phone->collect(std::move(clientSecret));
            co_return co_await std::move(call);
        }
    } else if (using_ == ReaderChoice::cardReader) {
        if (auto reader = bluetooth.peek()) {
            rt::Task<CardResult> call = reader->collect(std::move(clientSecret));
            co_return co_await std::move(call);
        }
    }
    co_return CardResult::failed{ReaderFailure::notSupported, std::nullopt};
}

rt::Task<RefundResult> CardPayments::refundInPerson(InPersonRefund refund) {
    const std::optional<ReaderChoice> using_ = current();
    if (using_ == ReaderChoice::phone) {
        if (auto phone = tapToPay.peek()) {
            rt::Task<RefundResult> call = phone->refund(std::move(refund));
            co_return co_await std::move(call);
        }
    } else if (using_ == ReaderChoice::cardReader) {
        if (auto reader = bluetooth.peek()) {
            rt::Task<RefundResult> call = reader->refund(std::move(refund));
            co_return co_await std::move(call);
        }
    }
    co_return RefundResult::failed{ReaderFailure::notSupported, std::nullopt};
}

// Goes straight to the kit that both readers share, so it doesn't matter which of them is
// collecting.
void CardPayments::cancel() {
    if (sdk_) {
        sdk_->cancel();
    }
}

} // namespace tandro
