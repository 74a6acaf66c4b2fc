#pragma once

#include "TandroApp/app/demo_ledger.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "api/wire/invoices/credit_preview.hpp"
#include "api/wire/invoices/invoice_delivery.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/orders.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "api/wire/reports/today_report.hpp"
#include "api/wire/till/payment_links.hpp"
#include "api/wire/till/payouts.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/observe/shared.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;

/// Sales of one business: the day overview, the order and invoice lists with their filters, the open order
/// and invoice, payment links, payouts and the actions that move money. Main thread only; every call goes
/// through the runner (`app::ModelCalls`: `busy` while a write runs), and each list files its own problem.
/// Whoever starts one of its tasks keeps the model alive while it runs (a view's `start(model, task)`).
class SalesModel final : public rt::Observable, public app::ModelCalls {
public:
    enum class Tab { overview, orders, invoices, links, payouts, reports };
    enum class OrderFilter { todo, inPerson, online, all };
    enum class InvoiceFilter { invoices, late, drafts, estimates };

    static constexpr std::array allTabs{Tab::overview, Tab::orders,  Tab::invoices,
                                        Tab::links,    Tab::payouts, Tab::reports};
    static constexpr std::array allOrderFilters{OrderFilter::todo, OrderFilter::inPerson, OrderFilter::online,
                                                OrderFilter::all};
    static constexpr std::array allInvoiceFilters{InvoiceFilter::invoices, InvoiceFilter::late,
                                                  InvoiceFilter::drafts, InvoiceFilter::estimates};

    using Order = OrdersResponse::Order;
    /// An order of the order list, shared by the lists and rows that show it.
    using ListedOrder = rt::Shared<Order>;
    using Link = PaymentLinksResponse::Item;

    /// How a payment taken outside the app reached the business; the raw value is the payment's `method`.
    enum class PaymentMethod { cash, cheque, etransfer, bank_transfer, qr_bill, card_elsewhere, other };
    static constexpr std::array allPaymentMethods{PaymentMethod::cash,      PaymentMethod::cheque,
                                                  PaymentMethod::etransfer, PaymentMethod::bank_transfer,
                                                  PaymentMethod::qr_bill,   PaymentMethod::card_elsewhere,
                                                  PaymentMethod::other};
    /// Why a credit note is issued or an invoice cancelled; the raw value is the request's `reason`.
    enum class CreditReason {
        wrong_details,
        job_cancelled,
        duplicate,
        customer_declined,
        price_changed,
        other
    };
    static constexpr std::array allCreditReasons{CreditReason::wrong_details, CreditReason::job_cancelled,
                                                 CreditReason::duplicate,     CreditReason::customer_declined,
                                                 CreditReason::price_changed, CreditReason::other};
    /// Invoice line id to the quantity picked for a credit, in thousandths of a unit.
    using Picked = std::map<std::string, std::int64_t>;
    /// Picked lines as the wire takes them: (line id, quantity) in ascending id order.
    using Picks = std::vector<std::pair<std::string, std::int64_t>>;
    /// What a credit preview gave: the preview, or the problem to show (both none without a business).
    struct Preview {
        std::optional<CreditPreviewResponse> preview;
        std::optional<Problem> problem;
        bool operator==(const Preview&) const = default;
    };

    /// A payment link made: its number, the page the customer pays on, and whether it was e-mailed.
    struct PaymentLink {
        std::string number;
        std::string url;
        bool emailed = false;
        bool operator==(const PaymentLink&) const = default;
    };
    /// One channel of the day's money.
    struct SplitRow {
        std::string title;
        std::int64_t count = 0;
        std::int64_t amount = 0;
        bool operator==(const SplitRow&) const = default;
    };
    /// Something in sales waiting on the person, and the tab it leads to.
    struct Need {
        std::string title;
        std::string detail;
        Tab tab = Tab::overview;
        bool operator==(const Need&) const = default;
    };
    /// A status in words with its pill's tone.
    struct Status {
        std::string text;
        Pill::Tone tone = Pill::Tone::neutral;
        bool operator==(const Status&) const = default;
    };
    /// A write that takes the business id (an invoice write).
    using InvoiceWrite = std::function<rt::Task<void>(std::string org)>;

    /// The order and invoice the demo opens.
    static constexpr std::string_view demoOrderId = "o1042";
    static constexpr std::string_view demoInvoiceId = "i119";

    /// `ledger` is the demo's one record, which the session hands every model that reads it (never null).
    SalesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string timeZone,
               std::string currency, std::shared_ptr<MoneyConfirming> confirm,
               std::shared_ptr<demo::Ledger> ledger);

    const std::optional<std::string>& org() const { return org_; }
    const std::shared_ptr<ReportsModel>& reports() const { return reports_; }

    rt::Prop<Tab> tab{Tab::overview};
    rt::Prop<TimeZone> timeZone;
    rt::Prop<std::string> currency;
    // Overview.
    rt::Prop<std::optional<TodayOverviewResponse>> today{};
    rt::Prop<std::optional<TodayReportResponse>> report{};
    rt::Prop<std::vector<Order>> recent{};
    rt::Prop<bool> overviewLoading{false}, overviewLoaded{false};
    rt::Prop<std::optional<Problem>> overviewProblem{};
    // Orders.
    rt::Prop<OrderFilter> orderFilter{OrderFilter::todo};
    rt::Prop<std::string> orderSearch{};
    rt::Prop<std::vector<ListedOrder>> orders{};
    rt::Prop<std::optional<std::string>> ordersNext{};
    rt::Prop<bool> ordersLoading{false}, ordersLoaded{false};
    rt::Prop<std::optional<Problem>> ordersProblem{};
    rt::Prop<std::optional<std::string>> selectedOrderId{};
    rt::Prop<std::optional<OrderResponse>> order{};
    rt::Prop<std::optional<Problem>> orderProblem{};
    // Invoices.
    rt::Prop<InvoiceFilter> invoiceFilter{InvoiceFilter::invoices};
    rt::Prop<std::string> invoiceSearch{};
    rt::Prop<std::optional<InvoicesResponse>> invoices{};
    rt::Prop<bool> invoicesLoading{false}, invoicesLoaded{false};
    rt::Prop<std::optional<Problem>> invoicesProblem{};
    rt::Prop<std::optional<std::string>> selectedInvoiceId{};
    rt::Prop<std::optional<InvoiceResponse>> invoice{};
    rt::Prop<std::optional<Problem>> invoiceProblem{};
    // Payment links and payouts.
    rt::Prop<std::vector<Link>> links{};
    rt::Prop<std::optional<std::string>> linksNext{};
    rt::Prop<bool> linksLoaded{false};
    rt::Prop<std::optional<Problem>> linksProblem{};
    rt::Prop<std::optional<PayoutsResponse>> payouts{};
    rt::Prop<bool> payoutsLoaded{false};
    rt::Prop<std::optional<Problem>> payoutsProblem{};
    // What the person's role may see; each only ever turns false.
    rt::Prop<bool> canOrders{true}, canInvoices{true}, canLinks{true}, canPayouts{true};
    /// Built-in data: the overview and list loads ask nothing, invoice writes send nothing.
    rt::Prop<bool> demo{false};

    /// The locale of money, days and times.
    text::Locale locale;
    /// The person's languages, first preferred (the language of receipts and payment requests).
    std::vector<std::string> languages;

    // Tabs and filters.
    [[nodiscard]] std::vector<Tab> tabs() const;
    static std::string_view title(Tab tab);
    static std::string_view title(OrderFilter filter);
    static std::string_view title(InvoiceFilter filter);
    static std::string_view rawValue(Tab tab);
    static std::string_view rawValue(OrderFilter filter);
    static std::string_view rawValue(InvoiceFilter filter);
    static std::optional<Tab> tabFrom(std::string_view raw);
    static std::optional<OrderFilter> orderFilterFrom(std::string_view raw);
    static std::optional<InvoiceFilter> invoiceFilterFrom(std::string_view raw);
    static std::string_view title(PaymentMethod method);
    static std::string_view rawValue(PaymentMethod method);
    static std::optional<PaymentMethod> paymentMethodFrom(std::string_view raw);
    static std::string_view title(CreditReason reason);
    static std::string_view rawValue(CreditReason reason);
    /// The payment methods offered for an invoice in a currency: e-Transfer only for exactly "CAD", QR-bill
    /// only for exactly "CHF".
    static std::vector<PaymentMethod> choices(std::string_view currency);
    /// The words of a money outcome of a credit preview ("refund", "refund_part", "credit", "keep"), else the
    /// raw value itself.
    static std::string choiceTitle(std::string_view raw);
    static std::pair<std::optional<OrdersQuery::Status>, std::optional<OrdersQuery::Channel>>
    query(OrderFilter filter);
    static std::pair<InvoicesQuery::Kind, InvoicesQuery::Tab> query(InvoiceFilter filter);

    /// Fills the model from the built-in demo data, keeping the payments recorded in it; again later, it
    /// takes the open order and invoice again from the new data.
    void showDemo();
    /// In demo: the day's money, its report, the payouts, the reports and the invoices again, of the
    /// ledger's moment and payments.
    void showDemoFigures();
    /// In demo: the record every demo reader takes, where a payment the person records is kept.
    const std::shared_ptr<demo::Ledger> demoLedger;

    // The overview.
    rt::Task<void> loadOverview();
    [[nodiscard]] std::vector<SplitRow> split() const;
    [[nodiscard]] std::int64_t salesToday() const;
    [[nodiscard]] std::vector<Need> needs() const;

    // The lists.
    rt::Task<void> loadOrders();
    rt::Task<void> loadMoreOrders();
    [[nodiscard]] std::vector<ListedOrder> shownOrders() const;
    /// What the order lists show: `orders` itself while no search narrows them (a rebuild copies no order),
    /// else `shownOrders()`, kept in `matched`.
    [[nodiscard]] const std::vector<ListedOrder>& listedOrders(std::vector<ListedOrder>& matched) const;
    /// The orders matching a search as the order list takes it (trimmed, lowercased, "#" dropped).
    static std::vector<ListedOrder> matching(const std::vector<ListedOrder>& orders, std::string_view search);
    rt::Task<void> loadInvoices();
    rt::Task<void> loadPayouts();
    rt::Task<void> loadLinks(bool more);

    // One order or invoice.
    rt::Task<void> selectOrder(std::optional<std::string> id);
    rt::Task<void> selectInvoice(std::optional<std::string> id);
    /// Where Sales is: the tab, the order or invoice open on it and the reports' end of day, all in the
    /// model. Every way into an order or invoice opens it in its place (on its tab) through these, and each
    /// layout shows the place the model holds, the wide one as the tab, the narrow one as the tab's screen
    /// with the open one pushed over it, so a change of width keeps what is open.
    rt::Task<void> showOrder(std::string id);
    rt::Task<void> showInvoice(std::string id);
    /// What can still be refunded: total minus refunded, never below 0.
    static std::int64_t refundable(const OrderResponse& order);
    rt::Task<std::optional<Problem>> refund(std::string orderId, std::int64_t amount, std::string reason,
                                            std::string key);
    rt::Task<std::optional<Problem>> sendReceipt(std::string orderId, std::string email, std::string key);
    rt::Task<std::optional<Problem>> invoiceWrite(std::string invoiceId, InvoiceWrite write);
    rt::Task<std::optional<Problem>> send(std::string invoiceId, std::string key);
    rt::Task<std::optional<Problem>> remind(std::string invoiceId, std::string key);
    rt::Task<std::optional<Problem>> sendInvoiceReceipt(std::string invoiceId, std::string key);
    /// The web-app page that finishes an invoice action, or why there is none.
    rt::Task<std::variant<std::string, Problem>> webLink(std::string invoiceId,
                                                         InvoiceWebLinkBody::Action action);
    /// Records one fulfilment step under a fresh idempotency key, then reads the order and the list again.
    /// Without a business or in demo it sends nothing and succeeds.
    rt::Task<std::optional<Problem>> fulfil(std::string orderId, OrderFulfilBody body);

    // Invoice payments and credits.
    /// The day a moment falls on in the business's zone, "yyyy-MM-dd".
    [[nodiscard]] std::string businessDay(WallTime moment) const;
    /// The picked lines above 0 in ascending id order; none when nothing is left (never an empty list).
    static std::optional<Picks> picks(const std::optional<Picked>& picked);
    rt::Task<std::optional<Problem>> recordPayment(std::string invoiceId, std::int64_t amount,
                                                   PaymentMethod method, WallTime paidOn,
                                                   std::optional<std::string> reference, bool sendReceipt,
                                                   std::string key);
    /// Asks what a credit note (or with `cancel` the cancellation) would do. A plain read: `busy` stays.
    rt::Task<Preview> creditPreview(std::string invoiceId, bool cancel, std::optional<std::int64_t> amount,
                                    std::optional<Picked> lines, std::optional<std::string> outcome);
    /// Issues the credit note, or cancels when the confirmed preview is a cancellation, carrying that
    /// preview's version; money going back is confirmed by the owner first.
    rt::Task<std::optional<Problem>> credit(std::string invoiceId, CreditPreviewResponse preview,
                                            std::optional<std::int64_t> amount, std::optional<Picked> lines,
                                            CreditReason reason, std::optional<std::string> reasonText,
                                            std::optional<std::string> outcome, bool notify, std::string key);
    rt::Task<std::variant<PaymentLink, Problem>> paymentLink(std::int64_t amount, std::string description,
                                                             std::string name, std::string email,
                                                             std::string key);

    // Words and formats.
    /// Typed money in minor units of `currency`: a comma is the decimal point, only number characters and
    /// points count, only amounts above zero; none when nothing reads or the amount does not fit.
    [[nodiscard]] std::optional<std::int64_t> minor(std::string_view text) const;
    /// Money in the model's currency, or in `currencyCode` when one is given.
    [[nodiscard]] std::string money(std::int64_t amount,
                                    const std::optional<std::string>& currencyCode = std::nullopt) const;
    /// An amount taken off, with a minus sign unless it is nothing (`MoneyWords::takenOff`).
    [[nodiscard]] std::string takenOff(std::int64_t amount,
                                       const std::optional<std::string>& currencyCode = std::nullopt) const;
    /// A service timestamp as the hour and minute when it is today in the business's zone, else with the
    /// month and day; empty when it does not read.
    [[nodiscard]] std::string time(std::string_view timestamp) const;
    /// A service date ("yyyy-MM-dd", or the date part of a timestamp) as month and day, the same calendar day
    /// in every zone; the text unchanged when it is no date.
    static std::string day(const std::optional<std::string>& date, const text::Locale& locale);
    /// A service timestamp as month and day in the business's zone; empty when it does not read.
    [[nodiscard]] std::string day(std::string_view timestamp) const;
    /// A payment link's standing and its pill's tone.
    [[nodiscard]] Status linkStatus(const Link& link) const;
    /// The language of receipts and requests for preferred languages: "fr" or "de", else "en".
    static std::string lang(const std::vector<std::string>& preferred);
    /// Whether a text is a page a link may open: absolute http(s) with a host.
    static bool isWebURL(std::string_view text);
    /// The web app's page of one order or invoice ("/sales/orders/" or "/sales/invoices/"), its id one
    /// path segment.
    static std::string orderPage(std::string_view orderId);
    static std::string invoicePage(std::string_view invoiceId);
    /// The client the model calls, for the blocks an order's detail makes over it (its shipping).
    const std::shared_ptr<APIClient>& client() const { return client_; }

    /// Where "now" comes from for today's times.
    std::function<WallTime()> clock;

private:
    struct Overview;
    rt::Task<void> sideLoads();

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MoneyConfirming> confirm_;
    std::shared_ptr<ReportsModel> reports_;
    /// In demo: the invoices with those payments, and the open one made anew or closed.
    void showDemoInvoices();
};

/// The status and payment words of an order, shared by every sales view.
namespace SalesFormat {
/// The status pill's words and tone, from the order's cancellation and raw payment, fulfilment and delivery
/// values (exact, case-sensitive comparison).
SalesModel::Status status(bool cancelled, std::string_view pay, std::string_view fulfil,
                          std::string_view delivery);
/// How an order was paid, from its raw channel and payment method.
std::string paidBy(std::string_view channel, const std::optional<std::string>& method);
} // namespace SalesFormat

} // namespace tandro
