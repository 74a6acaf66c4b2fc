#pragma once

// The till of one business: a sale rung up at the counter from a keypad amount or catalog items, with a note
// and a discount (a manager's OK on a register above the seller's limit), a tip, and payment by card, TWINT
// code or by hand that is never recorded twice; then the receipt and today's takings. No screen of the
// desktop client opens it.
//
// Failures are worded per step (the payment words, the by-hand words, the receipt words), so the till keeps
// its own `busy` (raised across the steps of a payment) and text `problem`: its calls go through the shared
// runner's `attempt`, which hands the failure back to be worded; `Problem(error)` comes from the one failure
// rule (`app::problemOf`).

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/cards/card_payments.hpp"
#include "TandroApp/till/connectivity.hpp"
#include "TandroApp/till/register_session.hpp"
#include "TandroApp/till/till_calls.hpp"
#include "TandroApp/till/till_cart.hpp"
#include "TandroApp/till/till_money.hpp"
#include "TandroApp/till/till_sale.hpp"
#include "TandroApp/till/till_shop.hpp"
#include "api/wire/reports/today_report.hpp"
#include "api/wire/till/catalog.hpp"
#include "api/wire/till/sales.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

class APIClient;
struct ReceiptBody;

/// Main queue only; made shared (its tasks hold it while they run).
class TillModel final : public rt::Observable, public std::enable_shared_from_this<TillModel> {
public:
    enum class Stage { build, more, discountOK, tip, card, twint, byHand, paid, receipt };
    using Clock = std::function<WallTime()>;
    using Category = std::pair<std::string, std::string>;

    TillModel(std::shared_ptr<APIClient> client, std::string org, std::shared_ptr<RegisterSession> register_,
              std::shared_ptr<CardPayments> cards, std::shared_ptr<Connectivity> connectivity);

    const std::shared_ptr<APIClient>& client() const { return client_; }
    /// The business id.
    const std::string& org() const { return org_; }
    const std::shared_ptr<RegisterSession>& register_() const { return register__; }
    const std::shared_ptr<CardPayments>& cards() const { return cards_; }
    const std::shared_ptr<Connectivity>& connectivity() const { return connectivity_; }

    // The business, the catalog and the sale being built.
    rt::Prop<std::optional<TillShop>> shop;
    rt::Prop<std::optional<TillOrg>> tillOrg;
    /// Why selling at the counter is off; a text for the screen, checked by no operation.
    rt::Prop<std::optional<std::string>> unavailable;
    rt::Prop<BuildMode> mode{BuildMode::keypad};
    /// The keypad amount, minor units.
    rt::Prop<std::int64_t> amount{0};
    rt::Prop<std::string> note;
    rt::Prop<std::vector<CartLine>> cart;
    rt::Prop<std::optional<TillDiscount>> discount;
    rt::Prop<bool> discountOpen{false};
    rt::Prop<std::vector<TillProduct>> products;
    /// (id, name) in the service's order; notifies on every write.
    rt::Prop<std::vector<Category>> categories{{}, rt::Notify::everyWrite};
    /// The category the seller filters by; the model keeps the choice only.
    rt::Prop<std::optional<std::string>> category;
    rt::Prop<std::optional<Problem>> catalogProblem;
    /// A product whose variant the seller must choose.
    rt::Prop<std::optional<TillProduct>> variantChoice;

    // The payment.
    rt::Prop<Stage> stage{Stage::build};
    rt::Prop<std::optional<TillSale>> sale;
    rt::Prop<std::optional<PayWay>> way;
    /// A request of the payment flow is in flight.
    rt::Prop<bool> busy{false};
    rt::Prop<std::vector<TipOption>> tipOptions;
    /// A card reader is collecting.
    rt::Prop<bool> collecting{false};
    /// A failure inside the payment in progress.
    rt::Prop<std::optional<std::string>> problem;
    /// Shown on the build screen after a payment could not go ahead.
    rt::Prop<std::optional<std::string>> notice;
    /// The TWINT payment link shown as a QR code.
    rt::Prop<std::optional<std::string>> twintURL;
    rt::Prop<bool> twintExpired{false};
    /// Cash handed over, minor units; none is the exact cash due.
    rt::Prop<std::optional<std::int64_t>> received;
    /// The cheque number or transfer reference being typed.
    rt::Prop<std::string> reference;
    rt::Prop<std::optional<PaidWith>> paidWith;
    /// The manager approval pad for a discount.
    rt::Prop<std::optional<ManagerApproval>> discountApproval;
    /// The action the pad is for.
    std::optional<RegisterApproveBody::Action> discountAction;

    // The receipt and today.
    rt::Prop<std::optional<std::string>> receiptURL;
    rt::Prop<std::string> receiptEmail;
    rt::Prop<std::string> receiptPhone;
    rt::Prop<std::optional<std::string>> receiptSentTo;
    rt::Prop<bool> receiptBusy{false};
    rt::Prop<std::optional<std::string>> receiptProblem;
    rt::Prop<std::optional<TodayReportResponse>> today;
    rt::Prop<std::optional<Problem>> todayProblem;

    /// The idempotency key of each step that changes the sale, by step name, kept until the step succeeds.
    std::map<std::string, std::string> keys;
    /// The payment flow started by `pay`.
    rt::TaskHandle<void> payTask;
    /// Seconds between checks of a TWINT payment; seconds a demo card payment takes.
    double pollSeconds = 2.0;
    double demoTapSeconds = 1.5;
    /// The model's clock and the locale of its money texts.
    Clock now;
    text::Locale locale;

    // Loading.
    rt::Task<void> load();
    void configure(const TillOrg& org);
    rt::Task<void> loadCatalog();
    /// The catalog as the till shows it: products by position (stable), names in `lang`, else English,
    /// else any.
    struct Catalog {
        std::vector<TillProduct> products;
        std::vector<Category> categories;
    };
    static Catalog catalogOf(const catalog::Variant2& full, const std::string& lang);
    /// The language of catalog names and receipts: "en", "fr" or "de", from the preferred languages.
    static std::string language();
    static std::string language(const std::vector<std::string>& preferred);
    bool canCharge() const;
    std::string currency() const;
    std::string money(std::int64_t minor) const;

    // Building the sale.
    void press(int digit);
    void setAmount(std::int64_t value);
    void backspace();
    void tap(const TillProduct& product);
    void add(const TillProduct& product, const TillProduct::Variant& variant);
    void remove(const CartLine& line);
    void clear();
    void setDiscount(std::optional<TillDiscount> value);
    /// The goods before the discount; 0 when the cart's sum does not fit 64 bits.
    std::int64_t goods() const;
    std::int64_t shownTotal() const;
    bool hasSomething() const { return goods() > 0; }
    std::optional<std::string> dimmed(PayWay way) const;
    std::optional<std::string> payLine() const;
    static std::string payWords(const APIError& error);
    void more();
    void closeMore();
    void pay(PayWay way);

    // The sale start and the discount approval.
    rt::Task<void> start(PayWay way);
    void discountApprover(const RegisterPerson& person);
    void discountDigit(char c);
    void discountBackspace();
    rt::Task<void> discountEnter();
    rt::Task<void> cancelDiscountOK();

    // Card and TWINT.
    rt::Task<void> startCard(TillSale sale);
    void retryCard();
    rt::Task<void> startTwint(TillSale sale);
    void newTwintCode();

    // Tips, by hand, leaving.
    rt::Task<void> chooseTip(std::int64_t amount);
    std::int64_t cashDue() const;
    void switchHand(PayWay way);
    rt::Task<void> handDone();
    rt::Task<void> back();

    // Receipts.
    void openReceipt();
    rt::Task<void> receiptQR();
    rt::Task<void> emailReceipt();
    rt::Task<void> textReceipt();

    // After the sale.
    void nextSale();
    rt::Task<void> loadToday();
    static std::string wayTitle(const TodayReportResponse::ByMethodItem::Method& method);
    /// What a sale record alone tells of how it was paid.
    static PaidWith paidWithOf(const TillSale& sale);

private:
    void saleChanged();
    std::string key(const std::string& step);
    void readCatalog(const CatalogResponse& answer);
    /// Runs `task` in a new `payTask`, holding the model.
    void runPayTask(rt::Task<void> task);
    rt::Task<void> discountFirst(TillSale sale, PayWay way, TillDiscount discount);
    rt::Task<void> giveDiscount(TillSale sale, PayWay way, TillDiscount discount,
                                std::optional<std::string> token);
    void begin(PayWay way, const TillSale& sale);
    rt::Task<void> leave(TillSale sale);
    rt::Task<void> discountRefused(TillSale sale, APIError error);
    void go(PayWay way, const TillSale& sale);
    void finish(const TillSale& sale, const PaidWith& paid);
    rt::Task<std::string> handWords(APIError error, TillSale sale, PayWay way);
    /// Records a payment by hand (other than cash) with `E`; the service's failure, or none.
    template <class E>
    rt::Task<std::optional<APIError>> recordByHand(typename E::Body body, std::string orderId,
                                                   std::string step, PaidWith how);
    rt::Task<void> sendReceipt(ReceiptBody body, TillSale sale);
    /// The register stays open while a payment runs; letting go restarts its idle time.
    void holdRegister(bool hold);
    bool sameSale(const std::string& orderId) const;
    /// Runs a call through the shared runner without raising a flag: the answer, or the service's failure;
    /// cancelling ends the calling task.
    template <class T> rt::Task<till_calls::Outcome<T>> tried(rt::Task<T> call);

    app::ModelCalls calls_;
    std::shared_ptr<APIClient> client_;
    std::string org_;
    std::shared_ptr<RegisterSession> register__;
    std::shared_ptr<CardPayments> cards_;
    std::shared_ptr<Connectivity> connectivity_;
};

template <class T> rt::Task<till_calls::Outcome<T>> TillModel::tried(rt::Task<T> call) {
    auto attempting = calls_.attempt(app::Call::write, std::move(call), {.raises = false});
    auto attempt = co_await std::move(attempting);
    till_calls::Outcome<T> out;
    out.value = std::move(attempt.value);
    if (const APIError* error = attempt.error())
        out.error.emplace(*error);
    co_return out;
}

} // namespace tandro
