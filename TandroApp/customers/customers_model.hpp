#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_ledger.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "api/wire/customers/customer_create.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "core/problem.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;

/// The customers of one business: the list narrowed by a search and read page by page, the selected customer
/// with their invoices and estimates, adding a customer, and demo data. Main thread only; every call goes
/// through the runner (`loading` while a list request runs, `busy` while an add runs). Whoever starts one of
/// its tasks keeps the model alive while it runs (a view's `start(model, task)`).
class CustomersModel final : public rt::Observable, public app::ModelCalls {
public:
    using Item = CustomersResponse::Item;
    using Invoice = InvoicesResponse::Invoice;

    /// An add that went through: the customer and whether the service made them now (false: it knew them).
    struct Added {
        Item customer;
        bool created = false;
        bool operator==(const Added&) const = default;
    };

    /// `ledger` is the demo's one record, which the session hands every model that reads it (never null).
    CustomersModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string currency,
                   std::shared_ptr<demo::Ledger> ledger);

    const std::optional<std::string>& org() const { return org_; }
    const std::shared_ptr<APIClient>& client() const { return client_; }

    /// As typed; the list asks for it trimmed.
    rt::Prop<std::string> search{};
    rt::Prop<std::vector<Item>> customers{};
    /// The cursor of the next page; none on the last page or before the first answer.
    rt::Prop<std::optional<std::string>> next{};
    /// The list has had its first outcome; never goes back.
    rt::Prop<bool> loaded{false};
    rt::Prop<std::optional<Item>> selected{};
    rt::Prop<std::vector<Invoice>> invoices{};
    rt::Prop<bool> invoicesLoaded{false};
    rt::Prop<std::optional<Problem>> invoicesProblem{};
    /// Turns false for good the first time the role is refused a customer's invoices.
    rt::Prop<bool> canInvoices{true};
    /// ISO code of money texts; an invoices answer with a currency replaces it.
    rt::Prop<std::string> currency;
    rt::Prop<bool> demo{false};

    /// The locale of money texts.
    text::Locale locale;
    /// The person's languages, first preferred (the language a new customer is written to in).
    std::vector<std::string> languages;

    /// The first page for the current search, replacing the list. An answer for an older search is dropped.
    rt::Task<void> load();
    /// The page after `next`, appended without the customers already listed.
    rt::Task<void> loadMore();
    /// Selects a customer (none clears) and reads their invoices; selecting again reads them again.
    rt::Task<void> select(std::optional<Item> customer);
    /// Adds a customer with the texts as typed (trimmed here, the e-mail lower-cased) under `key`, puts them
    /// at the top of the list when not listed and selects them.
    rt::Task<std::variant<Added, Problem>> add(std::string name, std::string email, std::string phone,
                                               std::string company, bool business, std::string key);

    /// Fills the model with the built-in customers; again later, it keeps the customers the person added and
    /// takes the open customer again from the new list.
    void showDemo();
    /// A demo business's built-in customers c1 to c8, with what each owes at `now` (the demo's moment, else
    /// the clock's now).
    static std::vector<Item> demoCustomers(demo::Story story = demo::Story::bikeShop,
                                           const demo::Payments& paid = {});
    static std::vector<Item> demoCustomers(demo::Story story, const demo::Payments& paid, WallTime now);
    /// In demo: the record every demo reader takes, whose payments the rows and the open customer's invoices
    /// show.
    const std::shared_ptr<demo::Ledger> demoLedger;

    /// Money in the model's currency, or in `currencyCode` when one is given.
    [[nodiscard]] std::string money(std::int64_t amount,
                                    const std::optional<std::string>& currencyCode = std::nullopt) const;

private:
    rt::Task<Added> create(CustomerCreateBody body, std::string key);
    /// In demo: the open customer's invoices, from the demo's.
    void showDemoInvoices(const Item& customer);

    /// In demo: the customers as the demo last made them.
    std::vector<Item> demoMade_;

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
