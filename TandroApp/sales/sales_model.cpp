/*
 * Reads one business's sales figures and lists from the service, files each answer or failure in
 * observable properties, and derives from them the tabs, rows and counts to show. A list load
 * sends its request, awaits an attempt that holds a value or a failure, and only then writes the
 * outcome back; without a business or in demo the first-page loads just mark themselves loaded.
 * Order and invoice loads remember the filter they asked with and drop an answer that no longer
 * fits it. A refusal by role turns the matching can-flag off, after which tabs() leaves that tab
 * out. loadOverview runs the payouts and links loads beside its own three reads and applies those
 * three in a fixed order once all have come.
 */
#include "TandroApp/sales/sales_model.hpp"

#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "api/wire/common/page_cursor.hpp"
#include "base/async/clock.hpp"
#include "base/async/when_all.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tandro {

using app::Call;

namespace {

bool forbidden(const std::exception_ptr& failure) {
    return app::serverCode(failure) == "forbidden";
}

// Tells one kind of API error apart by rethrowing the stored exception. The null test is needed
// because rethrowing an empty exception_ptr is undefined behaviour; no failure, or an error of
// another type, gives false.
bool notAvailable(const std::exception_ptr& failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.is<APIError::notAvailable>();
    } catch (...) {
    }
    return false;
}

/// A list's read with its own loading flag, lowered also when the read is cancelled.
template <class T> rt::Task<T> loadingWhile(rt::Prop<bool>* loading, rt::Task<T> reading) {
    *loading = true;
    // Only cancellation lowers the flag here. After a normal return it stays raised, and the
    // awaiting load lowers it once the outcome is filed, so loading does not end before the list
    // has its new content.
    try {
        T got = co_await std::move(reading);
        co_return got;
    } catch (const rt::Cancelled&) {
        *loading = false;
        throw;
    }
}

/// How a list files a failed read: a refusal by role closes the list for good, a cancelled read changes
/// nothing, anything else becomes the list's problem. Gives whether the role was refused.
bool file(const std::exception_ptr& failure, rt::Prop<bool>& allowed, rt::Prop<bool>& loaded,
          rt::Prop<std::optional<Problem>>& problem) {
    // Refusal is tested first and leaves the problem untouched, since the list is closed rather
    // than broken. Loaded is raised for a refusal and for a real failure, but a cancelled first
    // read leaves it false, so the list still counts as never read.
    if (forbidden(failure)) {
        allowed = false;
        loaded = true;
        return true;
    }
    if (!rt::cancelled()) {
        problem = app::problemOf(failure, Call::read);
        loaded = true;
    }
    return false;
}

template <class T> const std::string& idOf(const T& item) {
    return item.id;
}
// More specialised than the overload above, so shared items such as ListedOrder pick this one
// while payment links, held by value, pick the other. That lets appendNew serve both lists.
template <class T> const std::string& idOf(const rt::Shared<T>& item) {
    return item->id;
}

/// Appends the items of a further page whose id is not held yet (repeats within the page stay).
template <class T> void appendNew(rt::Prop<std::vector<T>>& list, std::vector<T> page) {
    // With a and b held, a page of b, c, c gives a, b, c, c: ids are collected from the list
    // alone, before the page is filtered. A page with nothing new does not touch the property at
    // all.
    std::unordered_set<std::string> held;
    for (const auto& item : list.peek())
        held.insert(idOf(item));
    std::erase_if(page, [&](const T& item) { return held.contains(idOf(item)); });
    if (!page.empty())
        list.mutate([&](std::vector<T>& now) {
            now.insert(now.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        });
}

// Turns a read of any answer type into a Task<void>, so that reads of different types fit in one
// vector for whenAll. The slot is taken as a shared_ptr by value: the coroutine's own copy keeps
// the target alive for as long as the call runs.
template <class T> rt::Task<void> keep(rt::Task<T> call, std::shared_ptr<T> into) {
    *into = co_await std::move(call);
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// reports_ is built from client_, org_ and demoLedger, the members rather than the moved-from
// parameters, so those three must stay declared before it.
SalesModel::SalesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string zone,
                       std::string currencyCode, std::shared_ptr<MoneyConfirming> confirm,
                       std::shared_ptr<demo::Ledger> ledger)
    : timeZone(TimeZone::orCurrent(zone)), currency(std::move(currencyCode)), locale(text::displayLocale()),
      languages(text::preferredLanguages(Environment::process())), demoLedger(std::move(ledger)),
      clock([] { return rt::clock().wall(); }), client_(std::move(client)), org_(std::move(org)),
      confirm_(std::move(confirm)), reports_(std::make_shared<ReportsModel>(client_, org_, demoLedger)) {}

// Tabs and filters.

std::vector<SalesModel::Tab> SalesModel::tabs() const {
    // The overview is listed whatever the role, which makes it a valid place to fall back to when
    // loadPayouts or loadLinks closes the tab being shown. The others are added in the order of
    // allTabs.
    std::vector<Tab> out{Tab::overview};
    if (canOrders())
        out.push_back(Tab::orders);
    if (canInvoices())
        out.push_back(Tab::invoices);
    if (canLinks())
        out.push_back(Tab::links);
    if (canPayouts())
        out.push_back(Tab::payouts);
    if (reports_->allowed())
        out.push_back(Tab::reports);
    return out;
}

// The switches here and below have no default, so a compiler can warn about an enumerator left
// out; the empty text after them is reached only by a value outside the enum. The views point at
// string literals and stay valid for the whole run.
std::string_view SalesModel::title(Tab tab) {
    switch (tab) {
    case Tab::overview:
        return "Overview";
    case Tab::orders:
        return "Orders";
    case Tab::invoices:
        return "Invoices";
    case Tab::links:
        return "Payment links";
    case Tab::payouts:
        return "Payouts";
    case Tab::reports:
        return "Reports";
    }
    return "";
}

std::string_view SalesModel::title(OrderFilter filter) {
    switch (filter) {
    case OrderFilter::todo:
        return "To do";
    case OrderFilter::inPerson:
        return "In person";
    case OrderFilter::online:
        return "Online";
    case OrderFilter::all:
        return "All";
    }
    return "";
}

std::string_view SalesModel::title(InvoiceFilter filter) {
    switch (filter) {
    case InvoiceFilter::invoices:
        return "Invoices";
    case InvoiceFilter::late:
        return "Late";
    case InvoiceFilter::drafts:
        return "Drafts";
    case InvoiceFilter::estimates:
        return "Estimates";
    }
    return "";
}

// These spellings are also what tabFrom and the filter lookups accept, so changing one changes
// which stored or passed text is still understood.
std::string_view SalesModel::rawValue(Tab tab) {
    switch (tab) {
    case Tab::overview:
        return "overview";
    case Tab::orders:
        return "orders";
    case Tab::invoices:
        return "invoices";
    case Tab::links:
        return "links";
    case Tab::payouts:
        return "payouts";
    case Tab::reports:
        return "reports";
    }
    return "";
}

std::string_view SalesModel::rawValue(OrderFilter filter) {
    switch (filter) {
    case OrderFilter::todo:
        return "todo";
    case OrderFilter::inPerson:
        return "inPerson";
    case OrderFilter::online:
        return "online";
    case OrderFilter::all:
        return "all";
    }
    return "";
}

std::string_view SalesModel::rawValue(InvoiceFilter filter) {
    switch (filter) {
    case InvoiceFilter::invoices:
        return "invoices";
    case InvoiceFilter::late:
        return "late";
    case InvoiceFilter::drafts:
        return "drafts";
    case InvoiceFilter::estimates:
        return "estimates";
    }
    return "";
}

namespace {
// Searches the enum's list by its rawValue, so writing and reading share one table and cannot
// drift apart. A new enumerator must also be added to its all-array, or its text will not be
// found. The match is exact: "inPerson" gives OrderFilter::inPerson, "inperson" gives none.
template <class E, std::size_t N>
std::optional<E> fromRaw(const std::array<E, N>& all, std::string_view raw) {
    for (const E value : all)
        if (SalesModel::rawValue(value) == raw)
            return value;
    return std::nullopt;
}
} // namespace

std::optional<SalesModel::Tab> SalesModel::tabFrom(std::string_view raw) {
    return fromRaw(allTabs, raw);
}
std::optional<SalesModel::OrderFilter> SalesModel::orderFilterFrom(std::string_view raw) {
    return fromRaw(allOrderFilters, raw);
}
std::optional<SalesModel::InvoiceFilter> SalesModel::invoiceFilterFrom(std::string_view raw) {
    return fromRaw(allInvoiceFilters, raw);
}

std::pair<std::optional<OrdersQuery::Status>, std::optional<OrdersQuery::Channel>>
SalesModel::query(OrderFilter filter) {
    switch (filter) {
    case OrderFilter::todo:
        return {OrdersQuery::Status::todo, std::nullopt};
    case OrderFilter::inPerson:
        return {OrdersQuery::Status::all, OrdersQuery::Channel::inPerson};
    case OrderFilter::online:
        return {OrdersQuery::Status::all, OrdersQuery::Channel::online};
    case OrderFilter::all:
        break;
    }
    return {OrdersQuery::Status::all, std::nullopt};
}

// Invoices, late and drafts are tabs of the same kind of document; only estimates switches the
// kind, and it then takes every tab.
std::pair<InvoicesQuery::Kind, InvoicesQuery::Tab> SalesModel::query(InvoiceFilter filter) {
    switch (filter) {
    case InvoiceFilter::invoices:
        return {InvoicesQuery::Kind::invoice, InvoicesQuery::Tab::all};
    case InvoiceFilter::late:
        return {InvoicesQuery::Kind::invoice, InvoicesQuery::Tab::overdue};
    case InvoiceFilter::drafts:
        return {InvoicesQuery::Kind::invoice, InvoicesQuery::Tab::draft};
    case InvoiceFilter::estimates:
        break;
    }
    return {InvoicesQuery::Kind::estimate, InvoicesQuery::Tab::all};
}

// The overview.

struct SalesModel::Overview {
    // Each answer has its own shared slot, which its keep task holds as well, so a task never
    // writes into a slot that is gone.
    std::shared_ptr<Attempt<TodayOverviewResponse>> today =
        std::make_shared<Attempt<TodayOverviewResponse>>();
    std::shared_ptr<Attempt<TodayReportResponse>> report = std::make_shared<Attempt<TodayReportResponse>>();
    std::shared_ptr<Attempt<OrdersResponse>> orders = std::make_shared<Attempt<OrdersResponse>>();
};

namespace {
/// A time zone and currency named by an answer replace the model's, when they are usable.
void apply(rt::Prop<TimeZone>& timeZone, rt::Prop<std::string>& currency, const std::string& zone,
           const std::string& code) {
    // The name is checked before a zone is built from it, so an unknown one leaves the present
    // zone in place. An equal zone is not assigned again, and an empty currency code keeps the
    // present currency.
    if (isKnownTimeZone(zone)) {
        TimeZone named(zone);
        if (!(named == timeZone.peek()))
            timeZone = std::move(named);
    }
    if (!code.empty())
        currency = code;
}
} // namespace

// Payouts and links are read one after the other, as a single entry among the overview's parallel
// calls. Links are read only while none have been loaded, because loadLinks(false) replaces the
// list and a refresh would otherwise throw away further pages already fetched.
rt::Task<void> SalesModel::sideLoads() {
    co_await loadPayouts();
    if (!linksLoaded.peek())
        co_await loadLinks(false);
}

rt::Task<void> SalesModel::loadOverview() {
    if (demo.peek()) {
        // The overview's own refresh brings every demo figure to now.
        demoLedger->refresh(rt::clock().wall());
        // Must follow the ledger's refresh, since the figures are made from the ledger's moment
        // and payments.
        showDemoFigures();
        overviewLoaded = true;
        co_return;
    }
    if (!org_) {
        overviewLoaded = true;
        co_return;
    }
    overviewLoading = true;
    Overview got;
    std::vector<rt::Task<void>> calls;
    calls.push_back(sideLoads());
    calls.push_back(keep(attempt(Call::read, client_->send<API::TodayOverview>({.org = org_})), got.today));
    // The report is asked for in the zone held when the request is built. A zone named by the
    // answers of this load is applied only afterwards and so shapes the next request.
    calls.push_back(
        keep(attempt(Call::read, client_->send<API::TodayReport>(
                                     {.query = TodayReportQuery{std::nullopt, timeZone.peek().identifier(),
                                                                TodayReportQuery::Channel::all},
                                      .org = org_})),
             got.report));
    calls.push_back(keep(
        attempt(Call::read, client_->send<API::Orders>({.query = OrdersQuery{OrdersQuery::Status::all,
                                                                             std::nullopt, std::nullopt, 8},
                                                        .org = org_})),
        got.orders));
    // The side loads keep their own results; the three answers are applied in a fixed order once all
    // have come, so the report's zone and currency win over the overview's.
    auto all = rt::whenAll(std::move(calls));
    // The cancellation check comes before any of the three answers is applied. A cancelled refresh
    // therefore leaves the day, the report, the recent orders and the earlier problem as they
    // were, and only lowers the loading flag.
    try {
        co_await std::move(all);
        rt::throwIfCancelled();
    } catch (const rt::Cancelled&) {
        overviewLoading = false;
        throw;
    }
    // Holds the one failure to show, with the overview's ahead of the report's and the report's
    // ahead of the orders'. If the overview and the orders both fail, the overview's problem is
    // shown.
    std::exception_ptr first;
    if (got.today->value) {
        today = *got.today->value;
        apply(timeZone, currency, got.today->value->timeZone, got.today->value->currency);
    } else {
        first = got.today->failure;
    }
    if (got.report->value) {
        // A report that is not available or is refused to the role is no problem of the overview:
        // it is passed over silently, and only other failures compete for the problem.
        report = *got.report->value;
        apply(timeZone, currency, got.report->value->timeZone, got.report->value->currency);
    } else if (!notAvailable(got.report->failure) && !forbidden(got.report->failure) && !first) {
        first = got.report->failure;
    }
    if (got.orders->value) {
        recent = got.orders->value->orders;
    } else if (forbidden(got.orders->failure)) {
        // A refusal closes the order list for this role instead of marking the whole overview as
        // failed.
        canOrders = false;
    } else if (!first) {
        first = got.orders->failure;
    }
    // With no failure kept this clears the problem of an earlier load. Loaded is raised even when
    // all three reads failed, since the problem then says why there are no figures.
    overviewProblem = first ? app::problemOf(first, Call::read) : std::nullopt;
    overviewLoaded = true;
    overviewLoading = false;
}

std::vector<SalesModel::SplitRow> SalesModel::split() const {
    const auto& day = today();
    if (!day || !day->money)
        return {};
    const auto& money = *day->money;
    std::vector<SplitRow> rows{{"In person", money.till.count, money.till.amount},
                               {"Online shop", money.website.count, money.website.amount},
                               {"Invoices", money.invoices.count, money.invoices.amount}};
    // A channel is dropped only when both its figures are zero or less. With 3 sales of 4500 in
    // person, 0 of 0 online and 0 invoices of 1200, the in-person and invoice rows stay and the
    // online row goes.
    std::erase_if(rows, [](const SplitRow& row) { return row.count <= 0 && row.amount <= 0; });
    return rows;
}

namespace {
// Adds without signed overflow, which would be undefined behaviour, and stops at the end of the
// range instead. A sum can overflow only when both operands have the same sign, so the sign of b
// tells which end: the maximum plus 1 stays the maximum, the minimum plus -1 stays the minimum.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}
} // namespace

// Sums the counts of the same three channels that split() lists. It gives 0 both for a day without
// sales and while no day or no money figures are held, so a caller that must tell these apart has
// to look at today itself.
std::int64_t SalesModel::salesToday() const {
    const auto& day = today();
    if (!day || !day->money)
        return 0;
    const auto& money = *day->money;
    return saturatingAdd(saturatingAdd(money.till.count, money.website.count), money.invoices.count);
}

std::vector<SalesModel::Need> SalesModel::needs() const {
    const auto& day = today();
    if (!day)
        return {};
    std::vector<Need> out;
    if (const auto& orders = day->needs.orders) {
        // Only orders still to send or get ready raise this need; those waiting for pickup change
        // just the detail. With 2 to send, 1 to get ready and 4 ready, the title counts 3 and the
        // detail says "4 waiting for pickup"; with only the 4 ready there is no entry.
        const std::int64_t n = saturatingAdd(orders->toSend, orders->toGetReady);
        if (n >= 1)
            out.push_back({TodayWords::plural(n, "order to get out", "orders to get out"),
                           orders->ready >= 1 ? std::to_string(orders->ready) + " waiting for pickup"
                                              : "Pack them, then mark them ready",
                           Tab::orders});
    }
    // The detail is the late amount in the model's currency followed by at most two customer
    // names, so a long list of late payers stays short.
    if (const auto& late = day->needs.overdueInvoices; late && late->count >= 1) {
        std::string detail = MoneyWords::money(late->amount, currency(), locale);
        for (std::size_t i = 0; i < late->customers.size() && i < 2; ++i)
            detail += " \u00B7 " + late->customers[i];
        out.push_back(
            {TodayWords::plural(late->count, "invoice is late", "invoices are late"), detail, Tab::invoices});
    }
    return out;
}

// The lists.

rt::Task<void> SalesModel::loadOrders() {
    if (!org_ || demo.peek()) {
        ordersLoaded = true;
        co_return;
    }
    const OrderFilter asked = orderFilter.peek();
    const auto [status, channel] = query(asked);
    auto reading = loadingWhile(
        &ordersLoading,
        attempt(Call::read, client_->send<API::Orders>(
                                {.query = OrdersQuery{status, channel, std::nullopt, 50}, .org = org_})));
    auto got = co_await std::move(reading);
    if (!got.value) {
        file(got.failure, canOrders, ordersLoaded, ordersProblem);
    } else if (orderFilter.peek() == asked) {
        // Each order is wrapped for sharing, so the search results and rows can hold the same
        // order without copying it.
        orders = rt::shareEach(std::move(got.value->orders));
        ordersNext = nextPageCursor(got.value->nextCursor);
        ordersProblem = std::nullopt;
        ordersLoaded = true;
    }
    ordersLoading = false;
}

rt::Task<void> SalesModel::loadMoreOrders() {
    // Needs a next-page cursor and no order read under way. Without the second test, repeated
    // calls would ask for the same page again before the cursor moves on.
    if (!org_ || !ordersNext.peek() || ordersLoading.peek())
        co_return;
    const OrderFilter asked = orderFilter.peek();
    const auto [status, channel] = query(asked);
    auto reading = loadingWhile(
        &ordersLoading, attempt(Call::read, client_->send<API::Orders>(
                                                {.query = OrdersQuery{status, channel, ordersNext.peek(), 50},
                                                 .org = org_})));
    auto got = co_await std::move(reading);
    if (!got.value) {
        // Refused or not, the same page can be asked for again.
        if (!rt::cancelled())
            ordersProblem = got.words(Call::read);
    } else if (orderFilter.peek() == asked) {
        // Orders may shift between pages while the person reads, so an order already listed can
        // come again; appendNew leaves it out. The cursor moves on only with a page that was
        // accepted, so a failed or outdated answer does not skip one.
        appendNew(orders, rt::shareEach(std::move(got.value->orders)));
        ordersNext = nextPageCursor(got.value->nextCursor);
    }
    ordersLoading = false;
}

namespace {
// Every "#" is removed, so " #1042 " becomes "1042" and finds the order whether or not its number
// is written with the sign. A lone "#" becomes empty, which callers treat as no search.
std::string searchTerm(std::string_view search) {
    std::string term = text::lowercased(text::trimSpacesAndTabs(search));
    std::erase(term, '#');
    return term;
}
} // namespace

// Finds the term anywhere in the customer name, number or summary, ignoring case, and keeps the
// order of the list. A missing customer name is read as empty text, which a term that is not empty
// cannot match.
std::vector<SalesModel::ListedOrder> SalesModel::matching(const std::vector<ListedOrder>& orders,
                                                          std::string_view search) {
    const std::string term = searchTerm(search);
    if (term.empty())
        return orders;
    std::vector<ListedOrder> out;
    for (const auto& listed : orders) {
        const Order& o = *listed;
        if (text::lowercased(o.customerName.value_or("")).find(term) != std::string::npos ||
            text::lowercased(o.number).find(term) != std::string::npos ||
            text::lowercased(o.summary).find(term) != std::string::npos)
            out.push_back(listed);
    }
    return out;
}

std::vector<SalesModel::ListedOrder> SalesModel::shownOrders() const {
    return matching(orders(), orderSearch());
}

// The result refers either to the model's own list or to the caller's matched, so matched must
// outlive every use of the result. While no search narrows the list, matched is left untouched and
// may still hold older rows.
const std::vector<SalesModel::ListedOrder>&
SalesModel::listedOrders(std::vector<ListedOrder>& matched) const {
    if (searchTerm(orderSearch()).empty())
        return orders();
    matched = shownOrders();
    return matched;
}

rt::Task<void> SalesModel::loadInvoices() {
    if (!org_ || demo.peek()) {
        invoicesLoaded = true;
        co_return;
    }
    const InvoiceFilter asked = invoiceFilter.peek();
    // Unlike the order search, which narrows the loaded list locally, this text goes to the
    // service with the query. An empty search is sent as none.
    const std::string search = text::trimSpacesAndTabs(invoiceSearch.peek());
    const auto [kind, tab] = query(asked);
    InvoicesQuery q{
        kind,         tab,          search.empty() ? std::nullopt : std::optional<std::string>(search),
        std::nullopt, std::nullopt, 50};
    auto reading = loadingWhile(&invoicesLoading,
                                attempt(Call::read, client_->send<API::Invoices>({.query = q, .org = org_})));
    auto got = co_await std::move(reading);
    if (!got.value) {
        // The refusal or problem is filed by the same rules as for the other lists; invoices
        // already shown are not removed.
        file(got.failure, canInvoices, invoicesLoaded, invoicesProblem);
    } else if (invoiceFilter.peek() == asked && text::trimSpacesAndTabs(invoiceSearch.peek()) == search) {
        // The currency is taken before the response is moved into invoices, because the move may
        // leave the source's text empty.
        if (!got.value->currency.empty())
            currency = got.value->currency;
        invoices = std::move(*got.value);
        invoicesProblem = std::nullopt;
        invoicesLoaded = true;
    }
    invoicesLoading = false;
}

rt::Task<void> SalesModel::loadPayouts() {
    if (!org_ || demo.peek()) {
        payoutsLoaded = true;
        co_return;
    }
    auto reading = attempt(Call::read, client_->send<API::Payouts>({.org = org_}));
    auto got = co_await std::move(reading);
    if (!got.value) {
        // Once refused, the payouts tab is no longer in tabs(), so a person standing on it is
        // taken to the overview. On any other tab the selection stays.
        if (file(got.failure, canPayouts, payoutsLoaded, payoutsProblem) && tab.peek() == Tab::payouts)
            tab = Tab::overview;
        co_return;
    }
    payouts = std::move(*got.value);
    payoutsProblem = std::nullopt;
    payoutsLoaded = true;
}

rt::Task<void> SalesModel::loadLinks(bool more) {
    if (!org_ || demo.peek()) {
        linksLoaded = true;
        co_return;
    }
    // A further page needs a cursor; at the end of the list there is nothing to ask for, and the
    // state stays as it is.
    if (more && !linksNext.peek())
        co_return;
    PaymentLinksQuery q{more ? linksNext.peek() : std::nullopt, 50};
    auto reading = attempt(Call::read, client_->send<API::PaymentLinks>({.query = q, .org = org_}));
    auto got = co_await std::move(reading);
    if (!got.value) {
        if (file(got.failure, canLinks, linksLoaded, linksProblem) && tab.peek() == Tab::links)
            tab = Tab::overview;
        co_return;
    }
    // A further page adds to the list and skips links already held, while a first page replaces
    // the whole list. The cursor is then taken from the newest answer in both cases, so after a
    // fresh first page the paging starts over.
    if (more)
        appendNew(links, std::move(got.value->items));
    else
        links = std::move(got.value->items);
    linksNext = nextPageCursor(got.value->nextCursor);
    linksProblem = std::nullopt;
    linksLoaded = true;
}

} // namespace tandro
