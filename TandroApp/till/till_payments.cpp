// The till's payment flow: the sale start and the discount approval, card and TWINT payments, tips, payment
// by hand, the way back, receipts, the next sale and today's takings.

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/till/till_calls.hpp"
#include "TandroApp/till/till_model.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>

namespace tandro {

using namespace till_calls;

namespace {

/// Runs `undo` when the scope ends, also when the task is cancelled.
template <class F> struct AtEnd {
    F undo;
    AtEnd(F f) : undo(std::move(f)) {}
    // Not copyable, because each copy would run `undo` again when it is destroyed.
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;
    ~AtEnd() { undo(); }
};

// Counted in characters as the seller sees them. The messages in `handDone` spell out the same 64,
// so the two have to change together.
constexpr std::size_t kLongestReference = 64;
// Counts what `textReceipt` keeps of the typed number, a "+" included.
constexpr std::size_t kShortestPhone = 7;

const char* const kAlreadyPaid =
    "That sale was already paid, so it wasn\u2019t cancelled. You\u2019ll find it in Orders.";

/// The same discount as the service's query and body take it.
DiscountApprovalQuery approvalQuery(const TillDiscount& discount) {
    if (const auto* percent = std::get_if<TillDiscount::Percent>(&discount.value)) {
        return DiscountApprovalQuery::Percent{"percent", percent->bps};
    }
    return DiscountApprovalQuery::Amount{"amount", std::get<TillDiscount::Amount>(discount.value).amount};
}

// `token` is the manager's approval from the pad; it is none when the service said the seller may
// give the discount alone.
SaleDiscountBody discountBody(const TillDiscount& discount, std::optional<std::string> token) {
    if (const auto* percent = std::get_if<TillDiscount::Percent>(&discount.value)) {
        return SaleDiscountBody::Percent{"percent", percent->bps, std::move(token)};
    }
    return SaleDiscountBody::Amount{"amount", std::get<TillDiscount::Amount>(discount.value).amount,
                                    std::move(token)};
}

// Refusals that concern the manager's approval and not the discount itself. `giveDiscount` answers
// them on the open pad, so another PIN can be tried without ringing up the sale again.
bool isApprovalRefusal(const std::string& code) {
    return code == "approval_invalid" || code == "approval_expired" || code == "approval_used" ||
           code == "approval_required";
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The sale start.

rt::Task<void> TillModel::start(PayWay chosen) {
    // The coroutine's own hold on the model. Without it the last outside owner could let go during
    // a `co_await`, and the code after it would write to a destroyed object. The other tasks here
    // open with the same line.
    auto self = shared_from_this();
    busy = true;
    problem = std::nullopt;
    CreateSaleBody body;
    // Only what the current mode shows is sent: a keypad amount left over from before does not
    // travel with the items, nor the cart with an amount.
    if (mode.peek() == BuildMode::items) {
        std::vector<CreateSaleBody::Line> lines;
        for (const CartLine& line : cart.peek()) {
            lines.push_back({line.variantId, line.qty});
        }
        body.lines = std::move(lines);
    } else {
        body.amount = amount.peek();
    }
    if (!note.peek().empty()) {
        body.note = note.peek();
    }
    // There is no order id yet, so the step has a fixed name. After a failure the key stays, and
    // trying again repeats the same request under it; once the sale exists it is erased below, so
    // that the next sale gets a key of its own.
    auto creating = tried(client_->send<API::CreateSale>(std::move(body), {.idempotencyKey = key("sale")}));
    Outcome<CreateSaleResponse> outcome = co_await std::move(creating);
    if (outcome.error) {
        stage = Stage::build;
        notice = payWords(*outcome.error);
        busy = false;
        co_return;
    }
    if (!outcome.value) {
        busy = false;
        co_return;
    }
    keys.erase("sale");
    const std::optional<TillSale> created = TillSale::from(*outcome.value);
    if (!created) {
        busy = false;
        co_return;
    }
    sale = *created;
    way = chosen;
    // The discount is settled before anything is paid, because the tip options and the payment
    // must start from the reduced total. `giveDiscount` calls `begin` with the sale the service
    // returns for it.
    if (const std::optional<TillDiscount> giving = discount.peek()) {
        auto first = discountFirst(*created, chosen, *giving);
        co_await std::move(first);
    } else {
        begin(chosen, *created);
    }
    busy = false;
}

// Shows the tip step when the shop takes tips for this way of paying, and otherwise goes straight
// to the payment. On the tip step the flow rests until `chooseTip`, which needs `sale` and `way`
// to be set already.
void TillModel::begin(PayWay chosen, const TillSale& created) {
    const auto& offered = shop.peek();
    if (offered && offered->tipsFor(chosen)) {
        tipOptions = offered->tipOptions(created.total);
        stage = Stage::tip;
        return;
    }
    go(chosen, created);
}

// Asks the service whether the seller may give this discount alone. If so it is given at once. If
// not, the approval pad opens when a seller is signed in on a register; anywhere else nobody could
// approve, so the sale is cancelled.
rt::Task<void> TillModel::discountFirst(TillSale created, PayWay chosen, TillDiscount giving) {
    auto self = shared_from_this();
    auto asking = tried(client_->send<API::DiscountApproval>(
        {.query = approvalQuery(giving), .path = {{"orderId", created.orderId}}}));
    Outcome<DiscountApprovalResponse> outcome = co_await std::move(asking);
    if (outcome.error) {
        auto refusing = discountRefused(created, *outcome.error);
        co_await std::move(refusing);
        co_return;
    }
    if (!outcome.value) {
        co_return;
    }
    const DiscountApprovalResponse& answer = *outcome.value;
    if (!answer.approvalRequired) {
        auto giving_ = giveDiscount(created, chosen, giving, std::nullopt);
        co_await std::move(giving_);
        co_return;
    }
    if (!register__ || !register__->seller.peek()) {
        auto leaving = leave(created);
        co_await std::move(leaving);
        notice = "This discount is above your limit, and only a register can take a manager\u2019s OK. Lower "
                 "it, or "
                 "ask an owner or manager to ring up the sale. Nothing was charged.";
        co_return;
    }
    const RegisterOperator seller = *register__->seller.peek();
    // The list of people is fetched only while it is empty; a list that is already there is used
    // as it stands.
    if (register__->people.peek().empty()) {
        auto loading = register__->loadPeople();
        co_await std::move(loading);
    }
    std::vector<RegisterPerson> approvers = RegisterSession::approvers(
        register__->people.peek(),
        RegisterApproveBody::Action::Kind(RegisterApproveBody::Action::Kind::discount), seller.person);
    // Target, amount and currency come from the service's answer and not from the local discount,
    // so the manager approves what the service asked approval for. `discountEnter` sends this
    // action later.
    discountAction = RegisterApproveBody::Action{
        RegisterApproveBody::Action::Kind(RegisterApproveBody::Action::Kind::discount),
        answer.action.targetId, answer.action.amount, answer.action.currency};
    const std::string title = RegisterSession::firstName(seller.person) + " wants to give " +
                              MoneyWords::money(answer.amount, currency(), locale) + " off";
    // The pad is in place before the stage changes, so whoever reacts to the stage finds it open.
    discountApproval = ManagerApproval(title, std::move(approvers));
    stage = Stage::discountOK;
}

// Sends the discount and, when it is accepted, goes on to the tip or the payment. It is reached
// from `discountFirst` without a token and from `discountEnter` with one.
rt::Task<void> TillModel::giveDiscount(TillSale created, PayWay chosen, TillDiscount giving,
                                       std::optional<std::string> token) {
    auto self = shared_from_this();
    const std::string step = "discount:" + created.orderId;
    const bool fromPad = token.has_value();
    auto sending = tried(client_->send<API::SaleDiscount>(
        discountBody(giving, std::move(token)),
        {.path = {{"orderId", created.orderId}}, .idempotencyKey = key(step)}));
    Outcome<SaleDiscountResponse> outcome = co_await std::move(sending);
    if (outcome.value) {
        keys.erase(step);
        discountApproval = std::nullopt;
        if (const std::optional<TillSale> given = TillSale::from(*outcome.value)) {
            sale = *given;
            begin(chosen, *given);
        }
        co_return;
    }
    if (!outcome.error) {
        co_return;
    }
    // An idempotency key stands for one request. The next PIN brings another token and so another
    // body, which must not go out under the old key.
    keys.erase(step);
    // The pad takes the refusal only if the token came from it, the refusal is about the approval,
    // and the pad is still open; the seller may have closed it while the request ran. Any other
    // failure ends in cancelling the sale.
    if (fromPad && isApprovalRefusal(app::serverCode(*outcome.error)) && stage.peek() == Stage::discountOK &&
        discountApproval.peek()) {
        ManagerApproval::refused(discountApproval, RegisterSession::words(*outcome.error));
        co_return;
    }
    auto refusing = discountRefused(created, *outcome.error);
    co_await std::move(refusing);
}

rt::Task<void> TillModel::discountRefused(TillSale created, APIError error) {
    auto self = shared_from_this();
    discountApproval = std::nullopt;
    auto leaving = leave(created);
    co_await std::move(leaving);
    const std::string code = app::serverCode(error);
    notice =
        code == "invalid" || code == "conflict"
            ? std::string("That discount couldn\u2019t be given (it may be more than the sale). Nothing was "
                          "charged: change it and try again.")
            : payWords(error);
}

// Takes the sale by value, because callers pass what `sale` holds and `sale` is cleared here. The
// cart, amount, note and discount are left alone, so the seller can change something and charge
// again; `nextSale` is what empties them.
rt::Task<void> TillModel::leave(TillSale left) {
    auto self = shared_from_this();
    busy = true;
    // Read before cancelling, since a card or TWINT payment may have gone through at the last
    // moment. A sale found paid goes to the paid screen and is not cancelled. If the read fails,
    // the cancel is sent all the same.
    auto reading = tried(client_->send<API::Sale>({.path = {{"orderId", left.orderId}}}));
    Outcome<SaleResponse> read = co_await std::move(reading);
    if (read.value) {
        if (const std::optional<TillSale> now_ = TillSale::from(*read.value); now_ && now_->isPaid()) {
            // No payment step reported back on this path, so how it was paid has to be told from
            // the sale record alone.
            finish(*now_, paidWithOf(*now_));
            notice = kAlreadyPaid;
            busy = false;
            co_return;
        }
    }
    const std::string step = "cancel:" + left.orderId;
    auto cancelling = tried(client_->send<API::SaleCancel>(
        SaleCancelBody{}, {.path = {{"orderId", left.orderId}}, .idempotencyKey = key(step)}));
    Outcome<SaleCancelResponse> cancelled = co_await std::move(cancelling);
    // A "conflict" settles the step as much as a success does, so its key is dropped in both
    // cases.
    if (cancelled.value || (cancelled.error && app::serverCode(*cancelled.error) == "conflict")) {
        keys.erase(step);
    }
    // Reached whatever the cancel's answer was: the seller gets back to the build screen even when
    // the service could not be reached.
    sale = std::nullopt;
    way = std::nullopt;
    problem = std::nullopt;
    collecting = false;
    stage = Stage::build;
    busy = false;
}

// The approval pad.

void TillModel::discountApprover(const RegisterPerson& person) {
    ManagerApproval::select(discountApproval, person);
}

void TillModel::discountDigit(char c) {
    ManagerApproval::digit(discountApproval, c);
}

void TillModel::discountBackspace() {
    ManagerApproval::backspace(discountApproval);
}

// Trades the manager's PIN for an approval token and gives the discount with it. Nothing happens
// unless a sale with its way of paying and discount is pending and the pad has an approver and a
// PIN made of digits, within the allowed length.
rt::Task<void> TillModel::discountEnter() {
    auto self = shared_from_this();
    const auto& pad = discountApproval.peek();
    if (!register__ || !sale.peek() || !way.peek() || !discount.peek() || !pad || !pad->approver() ||
        !discountAction || pad->busy || pad->pin.size() < Pin::min || pad->pin.size() > Pin::max ||
        !allDigits(pad->pin)) {
        co_return;
    }
    // `pad` refers into the observable's own value, and the seller can change or close things
    // during the wait. What is needed later is therefore copied before the first write and the
    // first `co_await`.
    const TillSale pending = *sale.peek();
    const PayWay chosen = *way.peek();
    const TillDiscount giving = *discount.peek();
    const RegisterPerson approver = *pad->approver();
    const std::string pin = pad->pin;
    // The check above refuses a busy pad, so a second Enter cannot send the PIN again while the
    // first is being answered.
    discountApproval.mutate([](std::optional<ManagerApproval>& open) { open->busy = true; });
    auto approving = register__->approve(*discountAction, approver, pin);
    const RegisterSession::Approved approved = co_await std::move(approving);
    // Without a token the pad stays open and shows why. A result that carries no error either is
    // worded like a transport failure.
    if (!approved.token) {
        ManagerApproval::refused(discountApproval, RegisterSession::words(approved.error.value_or(
                                                       APIError(APIError::transport{""}))));
        co_return;
    }
    auto giving_ = giveDiscount(pending, chosen, giving, approved.token);
    co_await std::move(giving_);
}

rt::Task<void> TillModel::cancelDiscountOK() {
    auto self = shared_from_this();
    discountApproval = std::nullopt;
    if (const std::optional<TillSale> pending = sale.peek()) {
        auto leaving = leave(*pending);
        co_await std::move(leaving);
    }
}

// Card and TWINT.

void TillModel::go(PayWay chosen, const TillSale& paying) {
    way = chosen;
    sale = paying;
    problem = std::nullopt;
    if (chosen == PayWay::tap) {
        runPayTask(startCard(paying));
    } else if (chosen == PayWay::twintQr) {
        runPayTask(startTwint(paying));
    } else {
        // Cash and reference typed for an earlier sale must not be recorded on this one.
        received = std::nullopt;
        reference = std::string();
        stage = Stage::byHand;
    }
}

// Asks the service for a card payment, then either collects it on the reader or, when the answer
// is the demo kind, waits and has the sale marked paid. Failures are put in `problem` and leave
// the card stage open for `retryCard`.
rt::Task<void> TillModel::startCard(TillSale paying) {
    auto self = shared_from_this();
    stage = Stage::card;
    collecting = false;
    problem = std::nullopt;
    // A required update blocks card payments, except in a demo shop.
    if (!(shop.peek() && shop.peek()->demo) && cards_->updatingRequired()) {
        problem = kUpdating;
        co_return;
    }
    // One key per sale: it is erased when the payment succeeds, so a retry after a decline or a
    // lost answer asks again under the same key instead of as a new request.
    const std::string step = "card:" + paying.orderId;
    auto asking = tried(client_->send<API::CardPayment>(
        CardPaymentBody{}, {.path = {{"orderId", paying.orderId}}, .idempotencyKey = key(step)}));
    Outcome<CardPaymentResponse> outcome = co_await std::move(asking);
    if (outcome.error) {
        problem = payWords(*outcome.error);
        co_return;
    }
    // The seller may have gone back, or begun another sale, while the request ran. The reader must
    // not start for a sale that is no longer on the screen.
    if (!outcome.value || stage.peek() != Stage::card || !sameSale(paying.orderId)) {
        co_return;
    }
    // From here `retryCard` does nothing, and `back` knows that the reader has to be cancelled
    // too.
    collecting = true;
    holdRegister(true);
    // Also when the payment is cancelled while a call runs.
    AtEnd release{[this] {
        collecting = false;
        holdRegister(false);
    }};
    if (const auto* intent = outcome.value->as<CardPaymentResponse::Variant1>()) {
        auto collect = cards_->collect(intent->clientSecret);
        std::optional<CardResult> result;
        try {
            result.emplace(co_await std::move(collect));
        } catch (...) {
        }
        if (result && sameSale(paying.orderId)) {
            if (const auto* approved = std::get_if<CardResult::approved>(&result->value())) {
                keys.erase(step);
                TillSale paid = paying;
                paid.status = "paid";
                // The reader's result holds no sale record, so the paid sale is built from the one
                // being paid. The larger amount is shown: with a sale of 1000 and a payment of
                // 1150 it is 1150.
                paid.total = std::max(paying.total, intent->amount);
                finish(paid, PaidWith{PaidWith::Card{approved->brand, approved->last4}});
            } else if (result->is<CardResult::declined>()) {
                problem = "The card was declined. Try another card, or pay another way.";
            } else if (const auto* failed = std::get_if<CardResult::failed>(&result->value())) {
                problem = ReaderWords::problem(failed->reason);
            }
        }
    } else if (outcome.value->is<CardPaymentResponse::Variant2>()) {
        auto waiting = rt::sleepFor(rt::secs(demoTapSeconds));
        (void)co_await std::move(waiting);
        // Checked again because the seller can leave during the wait; a sale that was left must
        // not be marked paid.
        if (stage.peek() == Stage::card && sameSale(paying.orderId)) {
            auto marking = tried(client_->send<API::DemoPaid>(
                DemoPaidBody{}, {.path = {{"orderId", paying.orderId}},
                                 .idempotencyKey = key("demoPaid:" + paying.orderId)}));
            Outcome<DemoPaidResponse> marked = co_await std::move(marking);
            if (marked.value) {
                keys.erase(step);
                if (const std::optional<TillSale> paid = TillSale::from(*marked.value)) {
                    // No card was read, so the brand and digits are fixed ones for the paid
                    // screen.
                    finish(*paid, PaidWith{PaidWith::Card{"visa", "4242"}});
                }
            } else if (marked.error) {
                problem = payWords(*marked.error);
            }
        }
    } else {
        problem = kNotNow;
    }
}

// Does nothing while the reader is collecting, so two collections cannot run for one sale.
void TillModel::retryCard() {
    if (stage.peek() != Stage::card || !sale.peek() || collecting.peek()) {
        return;
    }
    runPayTask(startCard(*sale.peek()));
}

rt::Task<void> TillModel::startTwint(TillSale paying) {
    auto self = shared_from_this();
    stage = Stage::twint;
    // An earlier code and its expired mark go first, so the old link is not on the screen while
    // the new one is fetched.
    twintURL = std::nullopt;
    twintExpired = false;
    problem = std::nullopt;
    const std::string step = "twint:" + paying.orderId + ":" + std::to_string(keys.size());
    auto asking = tried(client_->send<API::TwintQr>(
        TwintQrBody{}, {.path = {{"orderId", paying.orderId}}, .idempotencyKey = key(step)}));
    Outcome<TwintQrResponse> outcome = co_await std::move(asking);
    if (outcome.error) {
        problem = payWords(*outcome.error);
        co_return;
    }
    if (!outcome.value) {
        co_return;
    }
    keys.erase(step);
    twintURL = urlOf(outcome.value->url);
    // If the service's expiry time cannot be read, the code counts as valid for 600 seconds from
    // now, so the loop below still ends.
    const WallTime expires =
        iso8601::parse(outcome.value->expiresAt).value_or(now() + std::chrono::seconds(600));
    holdRegister(true);
    AtEnd release{[this] { holdRegister(false); }};
    // Asks for the sale until it is paid, the code expires, the seller leaves or the task is
    // cancelled. At the default of 2 seconds a round, a code valid for 600 seconds is checked at
    // most about 300 times.
    while (stage.peek() == Stage::twint && sameSale(paying.orderId) && !rt::cancelled()) {
        // Tested before the wait and not after it: when the time runs out during a wait, the sale
        // is still read once more, so a payment made in the last seconds is noticed.
        if (now() >= expires) {
            twintExpired = true;
            break;
        }
        auto waiting = rt::sleepFor(rt::secs(pollSeconds));
        (void)co_await std::move(waiting);
        auto reading = tried(client_->send<API::Sale>({.path = {{"orderId", paying.orderId}}}));
        Outcome<SaleResponse> read = co_await std::move(reading);
        // A failed read shows nothing and does not end the loop; the next round asks again.
        if (read.value) {
            if (const std::optional<TillSale> now_ = TillSale::from(*read.value); now_ && now_->isPaid()) {
                // The seller may have left while the read was running; the paid screen must not
                // replace the one they went to.
                if (stage.peek() == Stage::twint) {
                    finish(*now_, PaidWith{PaidWith::TwintQr{}});
                }
                break;
            }
        }
    }
}

// Asks for a fresh code, for instance after the last one expired. `startTwint` resets the link and
// the expired mark itself.
void TillModel::newTwintCode() {
    if (stage.peek() != Stage::twint || !sale.peek()) {
        return;
    }
    runPayTask(startTwint(*sale.peek()));
}

// Tips and finishing.

rt::Task<void> TillModel::chooseTip(std::int64_t tip) {
    auto self = shared_from_this();
    if (stage.peek() != Stage::tip || !sale.peek() || !way.peek() || busy.peek()) {
        co_return;
    }
    const TillSale tipped = *sale.peek();
    const PayWay chosen = *way.peek();
    // No tip needs no request: the sale goes to payment unchanged.
    if (tip <= 0) {
        go(chosen, tipped);
        co_return;
    }
    // The amount is part of the name: trying the same tip again repeats its key, while another tip
    // is another request with its own.
    const std::string step = "tip:" + tipped.orderId + ":" + std::to_string(tip);
    busy = true;
    auto adding = tried(client_->send<API::SaleTip>(
        SaleTipBody{tip}, {.path = {{"orderId", tipped.orderId}}, .idempotencyKey = key(step)}));
    Outcome<SaleTipResponse> outcome = co_await std::move(adding);
    if (outcome.value) {
        keys.erase(step);
        if (const std::optional<TillSale> withTip = TillSale::from(*outcome.value)) {
            go(chosen, *withTip);
        }
    } else if (outcome.error) {
        problem = payWords(*outcome.error);
    }
    busy = false;
}

// The one place that enters the paid stage, whichever way the money came. It clears the last
// receipt's state, so that an old link or address is not shown for this sale, and sets the stage
// last, when `sale` and `paidWith` already fit it.
void TillModel::finish(const TillSale& paid, const PaidWith& how) {
    sale = paid;
    paidWith = how;
    problem = std::nullopt;
    receiptURL = std::nullopt;
    receiptSentTo = std::nullopt;
    receiptProblem = std::nullopt;
    stage = Stage::paid;
}

// By hand.

std::int64_t TillModel::cashDue() const {
    return TillMoney::cashDue(sale.peek() ? sale.peek()->total : 0, currency());
}

// Changes between the ways by hand without leaving the screen. Only a way the shop offers is
// taken, and none while a payment is being recorded. Unlike `go`, it keeps the typed cash and
// reference.
void TillModel::switchHand(PayWay chosen) {
    const auto& offered = shop.peek();
    if (stage.peek() != Stage::byHand || busy.peek() || !offered) {
        return;
    }
    const std::vector<PayWay> byHand = offered->byHand();
    if (std::find(byHand.begin(), byHand.end(), chosen) == byHand.end()) {
        return;
    }
    way = chosen;
    problem = std::nullopt;
}

// The key is erased only on success. After a failure or a lost answer, pressing again repeats the
// same recording under the same key, so that the payment is not recorded twice. The error goes
// back to `handDone`, which words it.
template <class E>
rt::Task<std::optional<APIError>> TillModel::recordByHand(typename E::Body body, std::string orderId,
                                                          std::string step, PaidWith how) {
    auto self = shared_from_this();
    auto sending = tried(
        client_->send<E>(std::move(body), {.path = {{"orderId", orderId}}, .idempotencyKey = key(step)}));
    Outcome<typename E::Response> outcome = co_await std::move(sending);
    if (outcome.value) {
        keys.erase(step);
        if (const std::optional<TillSale> paid = TillSale::from(*outcome.value)) {
            finish(*paid, how);
        }
    }
    co_return outcome.error;
}

rt::Task<void> TillModel::handDone() {
    auto self = shared_from_this();
    if (stage.peek() != Stage::byHand || !sale.peek() || !way.peek() || busy.peek()) {
        co_return;
    }
    const TillSale paying = *sale.peek();
    const PayWay chosen = *way.peek();
    const std::string ref = text::trimSpacesAndTabs(reference.peek());
    // Counts characters as seen, so an accented letter made of two code points is one. 64 pass and
    // 65 are refused before anything is sent.
    if (text::graphemeCount(ref) > kLongestReference) {
        problem = chosen == PayWay::cheque ? "Keep the cheque number to 64 characters."
                                           : "Keep the reference to 64 characters.";
        co_return;
    }
    busy = true;
    holdRegister(true);
    // Covers each way out from here on, including a cancelled task; otherwise `busy` would stay
    // raised and block this screen.
    AtEnd release{[this] {
        busy = false;
        holdRegister(false);
    }};
    // The way of paying is part of the name, so switching from cash to cheque after a failure does
    // not reuse the cash key for a different request.
    const std::string step = std::string(pay_way::rawValue(chosen)) + ":" + paying.orderId;
    const PathValues path{{"orderId", paying.orderId}};
    const std::optional<std::string> typed = ref.empty() ? std::nullopt : std::optional<std::string>(ref);
    std::optional<APIError> failure;
    switch (chosen) {
    // `go` gives these two their own tasks and does not open this screen for them.
    case PayWay::tap:
    case PayWay::twintQr:
        break;
    case PayWay::cash: {
        // The due is the rounded cash amount: a CHF total of 1003 is due as 1005. With nothing
        // typed, exactly 1005 counts as handed over; 1000 is refused here without a request.
        const std::int64_t due = cashDue();
        const std::int64_t given = received.peek().value_or(due);
        if (given < due) {
            problem = "That\u2019s less than the amount due.";
            // `failure` stays empty, so the text just set is not replaced by the wording step at
            // the end.
            break;
        }
        auto sending = tried(
            client_->send<API::SaleCash>(SaleCashBody{given}, {.path = path, .idempotencyKey = key(step)}));
        Outcome<SaleCashResponse> outcome = co_await std::move(sending);
        failure = outcome.error;
        if (outcome.value) {
            keys.erase(step);
            // The record inside the cash answer reads like any sale answer.
            SaleResponse record;
            static_cast<sale::Record&>(record) = outcome.value->sale;
            if (const std::optional<TillSale> paid = TillSale::from(record)) {
                // The change shown is the service's figure, not one worked out here.
                finish(*paid, PaidWith{PaidWith::Cash{given, outcome.value->change}});
            }
        }
        break;
    }
    case PayWay::twintSticker: {
        auto recording = recordByHand<API::SaleSticker>(SaleStickerBody{}, paying.orderId, step,
                                                        PaidWith{PaidWith::TwintSticker{}});
        failure = co_await std::move(recording);
        break;
    }
    case PayWay::cheque: {
        SaleChequeBody body;
        body.reference = typed;
        auto recording = recordByHand<API::SaleCheque>(std::move(body), paying.orderId, step,
                                                       PaidWith{PaidWith::Cheque{typed}});
        failure = co_await std::move(recording);
        break;
    }
    case PayWay::etransfer: {
        SaleEtransferBody body;
        body.reference = typed;
        auto recording = recordByHand<API::SaleEtransfer>(std::move(body), paying.orderId, step,
                                                          PaidWith{PaidWith::Etransfer{typed}});
        failure = co_await std::move(recording);
        break;
    }
    }
    if (failure) {
        // Still under `release`, so the screen stays busy until the words are ready; `handWords`
        // may have to ask the service first.
        auto wording = handWords(*failure, paying, chosen);
        problem = co_await std::move(wording);
    }
}

rt::Task<std::string> TillModel::handWords(APIError error, TillSale paying, PayWay chosen) {
    auto self = shared_from_this();
    if (!error.is<APIError::server>()) {
        // No answer came, and a request that timed out may still have been recorded. Being offline
        // or timing out therefore gets a text of its own, apart from the general one.
        co_return error.is<APIError::offline>() || error.is<APIError::timedOut>() ? kNotConfirmed : kNotNow;
    }
    const std::string code = app::serverCode(error);
    if (code == "payment_type_not_enabled") {
        const bool canadian = text::uppercased(currency()) == "CAD";
        // Comes before the texts about turning a way on in Settings, because a business in another
        // currency would be sent there for nothing.
        if (!canadian && (chosen == PayWay::cheque || chosen == PayWay::etransfer)) {
            co_return "Cheques and e-Transfers are only for businesses that sell in Canadian dollars.";
        }
        if (chosen == PayWay::cheque) {
            co_return std::string("Cheques") +
                " aren\u2019t turned on for this business, so this sale isn\u2019t paid. An owner or admin "
                "can turn "
                "them on on the web, in Settings \u203a Team \u203a Ways to take payment at the till.";
        }
        if (chosen == PayWay::etransfer) {
            co_return std::string("e-Transfers") +
                " aren\u2019t turned on for this business, so this sale isn\u2019t paid. An owner or admin "
                "can turn "
                "them on on the web, in Settings \u203a Team \u203a Ways to take payment at the till.";
        }
        // Cash and the TWINT sticker have words of their own: not the e-Transfer text.
        co_return "This way of paying isn\u2019t turned on for this business, so this sale isn\u2019t paid. "
                  "An owner "
                  "or admin can turn it on on the web, in Settings \u203a Team \u203a Ways to take payment "
                  "at the "
                  "till.";
    }
    if (code == "conflict") {
        // The code alone does not tell why the sale could not be marked paid, so its present
        // status is read. If that read fails, the status stays empty and the last, most careful
        // text is used.
        auto reading = tried(client_->send<API::Sale>({.path = {{"orderId", paying.orderId}}}));
        Outcome<SaleResponse> read = co_await std::move(reading);
        const std::optional<TillSale> found = read.value ? TillSale::from(*read.value) : std::nullopt;
        const std::string status = found ? found->status : "";
        if (status == "paid") {
            co_return "This sale is already paid. You\u2019ll find it in Orders.";
        }
        if (status == "cancelled") {
            co_return "This sale was cancelled. Ring it up again.";
        }
        if (status == "failed") {
            co_return "This sale ran out. Ring it up again.";
        }
        co_return "A card payment started on this sale at the same moment, so it isn\u2019t marked paid. Go "
                  "back to "
                  "the register and check the sale.";
    }
    // The HTTP status is looked at only after the two codes above, which say more than a bare
    // number.
    const std::int64_t status = error.as<APIError::server>().status;
    if (status == 404) {
        co_return "This sale isn\u2019t there any more. Ring it up again.";
    }
    if (status == 403) {
        co_return kNotOnThisRegister;
    }
    if (code == "invalid") {
        co_return "There\u2019s nothing to pay on this sale.";
    }
    co_return kNotNow;
}

rt::Task<void> TillModel::back() {
    auto self = shared_from_this();
    const Stage at = stage.peek();
    // A sale that is not paid yet is cancelled at the service. From the paid or receipt stage only
    // the screen changes, and `sale` is kept.
    if (const std::optional<TillSale> left = sale.peek(); left && at != Stage::paid && at != Stage::receipt) {
        // Asked before `payTask` is cancelled, because the cleanup of the card task lowers
        // `collecting`.
        if (collecting.peek()) {
            cards_->cancel();
        }
        // Stops the collecting or polling before the sale is cancelled. If the payment got through
        // first, `leave` finds the sale paid when it reads it.
        payTask.cancel();
        auto leaving = leave(*left);
        co_await std::move(leaving);
        co_return;
    }
    if (at != Stage::build) {
        stage = Stage::build;
    }
}

// Receipts.

void TillModel::openReceipt() {
    if (sale.peek()) {
        stage = Stage::receipt;
    }
}

rt::Task<void> TillModel::receiptQR() {
    auto self = shared_from_this();
    if (!sale.peek()) {
        co_return;
    }
    // The receipt screen opens at once and the link follows when the answer arrives.
    stage = Stage::receipt;
    auto sending = sendReceipt(ReceiptBody::Qr{"qr", ReceiptBody::Qr::Lang(language())}, *sale.peek());
    co_await std::move(sending);
}

rt::Task<void> TillModel::emailReceipt() {
    auto self = shared_from_this();
    if (!sale.peek()) {
        co_return;
    }
    const std::string address = text::lowercased(text::trimSpacesAndTabs(receiptEmail.peek()));
    // Looks only for an "@" and a "." somewhere in the text, enough to catch a half-typed address
    // without a request.
    if (address.find('@') == std::string::npos || address.find('.') == std::string::npos) {
        receiptProblem = "Check the email address.";
        co_return;
    }
    auto sending =
        sendReceipt(ReceiptBody::Email{"email", ReceiptBody::Email::Lang(language()), address, std::nullopt},
                    *sale.peek());
    co_await std::move(sending);
}

rt::Task<void> TillModel::sendReceipt(ReceiptBody body, TillSale paid) {
    auto self = shared_from_this();
    // `textReceipt` raises the same flag, so one receipt is sent at a time, whichever kind it is.
    if (receiptBusy.peek()) {
        co_return;
    }
    receiptBusy = true;
    // Taken now because `body` is moved into the request below, and the answer is handled
    // differently for a link and for a sent receipt.
    const bool link = body.is<ReceiptBody::Qr>();
    const std::string label = link ? "qr" : body.is<ReceiptBody::Email>() ? "email" : "other";
    const std::string step = "receipt:" + paid.orderId + ":" + label;
    auto sending = tried(client_->send<API::Receipt>(
        std::move(body), {.path = {{"orderId", paid.orderId}}, .idempotencyKey = key(step)}));
    Outcome<ReceiptResponse> outcome = co_await std::move(sending);
    if (outcome.value) {
        keys.erase(step);
        if (link) {
            receiptURL = urlOf(outcome.value->url);
        } else {
            // When the service does not say where it went, the address as typed is shown.
            receiptSentTo = outcome.value->sentTo.value_or(receiptEmail.peek());
        }
        receiptProblem = std::nullopt;
    } else if (outcome.error) {
        receiptProblem = app::problemOf(*outcome.error).headline;
    }
    receiptBusy = false;
}

rt::Task<void> TillModel::textReceipt() {
    auto self = shared_from_this();
    if (!sale.peek() || receiptBusy.peek()) {
        co_return;
    }
    std::string phone;
    std::size_t kept = 0;
    // Spaces, brackets and dashes fall away: "(555) 010" keeps six characters and is refused for
    // being shorter than seven.
    for (const std::string& character : text::graphemes(receiptPhone.peek())) {
        if (character == "+" || text::isNumber(character)) {
            phone += character;
            ++kept;
        }
    }
    if (kept < kShortestPhone) {
        receiptProblem = "Check the phone number.";
        co_return;
    }
    receiptBusy = true;
    const TillSale paid = *sale.peek();
    // The number is part of the name, so a text to a corrected number is a request of its own and
    // not a repeat of the first.
    const std::string step = "text:" + paid.orderId + ":" + phone;
    auto sending = tried(
        client_->send<API::TextReceipt>(TextReceiptBody{phone, TextReceiptBody::Lang(language())},
                                        {.path = {{"orderId", paid.orderId}}, .idempotencyKey = key(step)}));
    Outcome<TextReceiptResponse> outcome = co_await std::move(sending);
    if (outcome.value) {
        receiptSentTo = outcome.value->sentTo;
        receiptProblem = std::nullopt;
    } else if (outcome.error) {
        // Two refusals tell the seller what to do instead; the others use the general failure
        // text.
        const std::string code = app::serverCode(*outcome.error);
        receiptProblem = code == "text_country_not_allowed"
                             ? std::string("Texts go to Canadian, Swiss and US mobiles only.")
                         : code == "text_limit_reached"
                             ? std::string("This month\u2019s texts are used up. Send it by email instead.")
                             : app::problemOf(*outcome.error).headline;
    }
    receiptBusy = false;
}

// After the sale.

void TillModel::nextSale() {
    // Cancelled before the fields are emptied, so a payment still running does not write into the
    // next sale. Unlike `back`, this sends no cancel to the service.
    payTask.cancel();
    cart = std::vector<CartLine>{};
    amount = 0;
    note = std::string();
    discount = std::nullopt;
    sale = std::nullopt;
    way = std::nullopt;
    paidWith = std::nullopt;
    receiptURL = std::nullopt;
    receiptEmail = std::string();
    receiptPhone = std::string();
    receiptSentTo = std::nullopt;
    receiptProblem = std::nullopt;
    problem = std::nullopt;
    // Drops keys left by steps that did not succeed. A kept "sale" key would send the next sale
    // out under the key of an earlier one.
    keys.clear();
    stage = Stage::build;
    if (register__) {
        register__->afterSale();
    }
}

// Counts in-person sales only and sends the device's time zone, so the day is the one at the
// counter. A failed load leaves the last figures in `today` and puts the problem beside them.
rt::Task<void> TillModel::loadToday() {
    auto self = shared_from_this();
    TodayReportQuery query{std::nullopt, listedTimeZoneId(systemTimeZoneId()),
                           TodayReportQuery::Channel(TodayReportQuery::Channel::inPerson)};
    auto reading = tried(client_->send<API::TodayReport>({.query = std::move(query)}));
    Outcome<TodayReportResponse> outcome = co_await std::move(reading);
    if (outcome.value) {
        today = std::move(*outcome.value);
        todayProblem = std::nullopt;
    } else if (outcome.error) {
        todayProblem = app::problemOf(*outcome.error);
    }
}

// The raw value is compared as text, so a method the table does not know still gets a title,
// "Other".
std::string TillModel::wayTitle(const TodayReportResponse::ByMethodItem::Method& method) {
    static constexpr std::pair<std::string_view, std::string_view> kTitles[] = {
        {"card_present", "Card"},
        {"interac_present", "Interac"},
        {"twint", "TWINT"},
        {"twint_sticker", "TWINT sticker"},
        {"cash", "Cash"},
        {"cheque", "Cheque"},
        {"etransfer", "e-Transfer"},
        {"card", "Card online"}};
    for (const auto& [raw, title] : kTitles) {
        if (method.rawValue == raw) {
            return std::string(title);
        }
    }
    return "Other";
}

} // namespace tandro
