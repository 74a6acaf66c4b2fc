/*
 * Reads the customers and the selected one's invoices, adds customers, and fills the same
 * properties from demo data when the demo is on. Each read notes what it was asked for before it
 * waits and compares that with the present search or selection afterwards, because the person can
 * type or click in between; an answer that no longer fits is dropped. Selecting first clears the
 * old invoices and then reads the new ones, and adding ends in a selection. Demo data takes the
 * place of the service here, so `load` and `select` send nothing in a demo.
 */
#include "TandroApp/customers/customers_model.hpp"

#include "TandroApp/app/demo_refill.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/wire/common/page_cursor.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <unordered_set>

namespace tandro {

using app::Call;

namespace {

// The first page and the later ones ask for the same number of customers.
constexpr std::int64_t pageSize = 50;

// Turns a blank field into no value, so that an empty search does not count as a search for "".
std::optional<std::string> unlessEmpty(std::string text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

bool holds(const std::vector<CustomersModel::Item>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const CustomersModel::Item& c) { return c.id == id; });
}

} // namespace

CustomersModel::CustomersModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                               std::string currencyCode, std::shared_ptr<demo::Ledger> ledger)
    : currency(std::move(currencyCode)), locale(text::displayLocale()),
      languages(text::preferredLanguages(Environment::process())), demoLedger(std::move(ledger)),
      client_(std::move(client)), org_(std::move(org)) {}

rt::Task<void> CustomersModel::load() {
    // Without a business there is nothing to ask, and in a demo the list is already filled. It
    // counts as loaded all the same, or the view would go on showing that it loads.
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    // Kept for the comparison after the wait. Both sides are trimmed, so a space typed after "ann"
    // meanwhile does not make the answer outdated.
    const std::string asked = text::trimSpacesAndTabs(search.peek());
    auto call = client_->send<API::Customers>(
        {.query = CustomersQuery{unlessEmpty(asked), pageSize, std::nullopt}, .org = org_});
    // The problem stays until a list comes back, so a failed page keeps showing over the old list.
    auto reading = read(std::move(call), {.clearsProblem = false});
    auto answer = co_await std::move(reading);
    if (!answer) {
        loaded = true;
        co_return;
    }
    if (text::trimSpacesAndTabs(search.peek()) != asked)
        co_return; // an older search's answer
    customers = std::move(answer->items);
    next = nextPageCursor(std::move(answer->nextCursor));
    problem = std::nullopt;
    // The open customer takes over the new figures when the list has them. When the search leaves
    // them out they stay open as they were, and their invoices are not read again either way.
    if (const auto& shown = selected.peek()) {
        const auto& list = customers.peek();
        const auto fresh =
            std::find_if(list.begin(), list.end(), [&](const Item& c) { return c.id == shown->id; });
        if (fresh != list.end())
            selected = *fresh;
    }
    loaded = true;
}

rt::Task<void> CustomersModel::loadMore() {
    // The check on `loading` keeps a second press from asking for the same page while a list
    // request runs.
    if (!org_ || !next.peek() || loading.peek())
        co_return;
    const std::string asked = text::trimSpacesAndTabs(search.peek());
    auto call = client_->send<API::Customers>(
        {.query = CustomersQuery{unlessEmpty(asked), pageSize, next.peek()}, .org = org_});
    auto reading = read(std::move(call), {.clearsProblem = false});
    auto page = co_await std::move(reading);
    // A page of an older search belongs to a list no longer shown; its cursor would page the old one.
    if (!page || text::trimSpacesAndTabs(search.peek()) != asked)
        co_return;
    // A customer can be listed before their page arrives, since `create` puts a new one at the
    // top. With a, b and c listed, a page of c and d appends d alone.
    std::unordered_set<std::string> held;
    for (const auto& c : customers.peek())
        held.insert(c.id);
    std::erase_if(page->items, [&](const Item& c) { return held.contains(c.id); });
    if (!page->items.empty())
        customers.mutate([&](std::vector<Item>& now) {
            now.insert(now.end(), std::make_move_iterator(page->items.begin()),
                       std::make_move_iterator(page->items.end()));
        });
    // The cursor moves on even when the page brought no one new; otherwise the next call would ask
    // for this page again.
    next = nextPageCursor(std::move(page->nextCursor));
}

rt::Task<void> CustomersModel::select(std::optional<Item> customer) {
    // All four are set before the first wait, so the invoices of the previous customer do not show
    // under the new name.
    selected = customer;
    invoices = std::vector<Invoice>{};
    invoicesLoaded = false;
    invoicesProblem = std::nullopt;
    if (!customer || !org_)
        co_return;
    if (demo.peek()) {
        showDemoInvoices(*customer);
        co_return;
    }
    const std::string id = customer->id;
    InvoicesQuery query{InvoicesQuery::Kind(InvoicesQuery::Kind::all),
                        InvoicesQuery::Tab(InvoicesQuery::Tab::all),
                        std::nullopt,
                        id,
                        std::nullopt,
                        20};
    auto call = client_->send<API::Invoices>({.query = std::move(query), .org = org_});
    // The invoices are a part of the detail: they raise no list flag and file their own problem.
    auto reading = attempt(Call::read, std::move(call), {.raises = false});
    auto got = co_await std::move(reading);
    // Compared by id, not by the whole customer, because `load` may have refreshed the figures of
    // the selected one meanwhile.
    const bool stillShown = selected.peek() && selected.peek()->id == id;
    if (got.value) {
        if (!stillShown)
            co_return;
        // An answer without a currency leaves the present one in place.
        if (!got.value->currency.empty())
            currency = got.value->currency;
        invoices = std::move(got.value->invoices);
        invoicesLoaded = true;
        co_return;
    }
    // Looked at before `stillShown` on purpose: the refusal is about the role, not about one
    // customer, so it counts even when another is open by now.
    if (const APIError* refused = got.error();
        refused && refused->code() && refused->code()->rawValue == "forbidden") {
        canInvoices = false;
        invoicesLoaded = true;
        co_return;
    }
    if (!stillShown)
        co_return;
    invoicesProblem = got.words(Call::read);
    invoicesLoaded = true;
}

rt::Task<std::variant<CustomersModel::Added, Problem>>
CustomersModel::add(std::string name, std::string email, std::string phone, std::string company,
                    bool business, std::string key) {
    if (!org_)
        co_return Problem::didntGoThrough();
    CustomerCreateBody body{};
    body.name = text::trimSpacesAndTabs(name);
    body.email = text::lowercased(text::trimSpacesAndTabs(email));
    body.phone = unlessEmpty(text::trimSpacesAndTabs(phone));
    body.company = unlessEmpty(text::trimSpacesAndTabs(company));
    body.kind = business ? CustomerCreateBody::Kind(CustomerCreateBody::Kind::business)
                         : CustomerCreateBody::Kind(CustomerCreateBody::Kind::consumer);
    body.language = CustomerCreateBody::Language(SalesModel::lang(languages));
    // `busy` stays up across the create and the selection that follows it.
    auto writing = attempt(Call::write, create(std::move(body), std::move(key)));
    auto got = co_await std::move(writing);
    if (got.value)
        co_return std::move(*got.value);
    // A failure the shared rule leaves unworded (an ended session) still reads as not gone through.
    co_return got.words(Call::write).value_or(Problem::didntGoThrough());
}

rt::Task<CustomersModel::Added> CustomersModel::create(CustomerCreateBody body, std::string key) {
    auto call = client_->send<API::CustomerCreate>(std::move(body), {.idempotencyKey = key, .org = org_});
    auto answer = co_await std::move(call);
    // The service may answer with a customer it already knew, who can be in the list; the check by
    // id keeps them from being listed twice.
    Item made = answer.customer;
    if (!holds(customers.peek(), made.id))
        customers.mutate([&](std::vector<Item>& now) { now.insert(now.begin(), made); });
    auto selecting = select(made);
    // The add is finished only when the invoices have been read too. A failure there is filed as
    // `invoicesProblem` and does not turn the add into a failed one.
    co_await std::move(selecting);
    co_return Added{std::move(made), answer.created};
}

void CustomersModel::showDemo() {
    const auto story = demo::storyOf(org_);
    auto made = demoCustomers(story, demoLedger->paid(story), demoLedger->moment());
    // From the second call on, the customers the demo made last time are compared with the list to
    // tell which ones the person added. `demoMade_` must therefore be replaced after this line,
    // and `demo` set after it.
    customers = demo.peek() ? demo::refilled(customers.peek(), demoMade_, made) : made;
    demoMade_ = std::move(made);
    demo = true;
    loaded = true;
    // A refill takes the open customer again: as listed now, or closed when no longer listed.
    if (const auto open = selected.peek()) {
        const auto& list = customers.peek();
        const auto fresh =
            std::find_if(list.begin(), list.end(), [&](const Item& c) { return c.id == open->id; });
        // Clears the same properties as selecting no one, so that no invoices are left behind
        // without their customer.
        if (fresh == list.end()) {
            selected = std::nullopt;
            invoices = std::vector<Invoice>{};
            invoicesLoaded = false;
        } else {
            selected = *fresh;
            showDemoInvoices(*fresh);
        }
        invoicesProblem = std::nullopt;
    }
}

void CustomersModel::showDemoInvoices(const Item& customer) {
    std::vector<Invoice> theirs;
    const auto story = demo::storyOf(org_);
    // Takes the payments and the moment from the ledger as `showDemo` does, so the invoices agree
    // with the balance in the row. They are matched by exact name, and an invoice without a
    // customer name is passed over.
    if (const auto list = SalesDemo::invoices(story, demoLedger->paid(story), demoLedger->moment()))
        for (const auto& invoice : list->invoices)
            if (invoice.customerName && *invoice.customerName == customer.name)
                theirs.push_back(invoice);
    invoices = std::move(theirs);
    invoicesLoaded = true;
}

std::string CustomersModel::money(std::int64_t amount, const std::optional<std::string>& currencyCode) const {
    // A given code wins; the model's currency is the fallback.
    return MoneyWords::money(amount, currencyCode.value_or(currency()), locale);
}

} // namespace tandro
