#pragma once

#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Customers' answers as the service writes them, and the customers model on the feature fixture.
namespace tandro::customers_test {

using namespace feature_test;
using Item = CustomersModel::Item;

/// A customer with this id, named after it, with an e-mail and nothing owed.
inline Item someone(const std::string& id, std::int64_t overdue = 0, std::int64_t due = 0) {
    return Item{id, "Name " + id, id + "@example.com", std::nullopt, std::nullopt, overdue, due};
}

/// A page of the customer list with these ids.
inline std::string page(const std::vector<std::string>& ids,
                        const std::optional<std::string>& next = std::nullopt) {
    CustomersResponse answer{};
    for (const auto& id : ids)
        answer.items.push_back(someone(id));
    answer.nextCursor = next;
    return json::encode(answer);
}
inline std::string pageOf(const std::vector<Item>& items,
                          const std::optional<std::string>& next = std::nullopt) {
    CustomersResponse answer{};
    answer.items = items;
    answer.nextCursor = next;
    return json::encode(answer);
}

/// The demo's invoice list with these ids, in `currency`.
inline std::string invoices(const std::vector<std::string>& ids, const std::string& currency = "CAD") {
    auto list = *SalesDemo::invoices();
    std::erase_if(list.invoices, [&](const InvoicesResponse::Invoice& i) {
        return std::find(ids.begin(), ids.end(), i.id) == ids.end();
    });
    list.currency = currency;
    return json::encode(list);
}

/// The create answer for a customer.
inline std::string created(const Item& made, bool isNew = true) {
    return json::encode(CustomerCreateResponse{made, isNew});
}

inline std::vector<std::string> ids(const std::vector<Item>& list) {
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.id);
    return out;
}

/// A query item's value in a request's query, or none.
inline std::optional<std::string> item(const std::string& query, const std::string& name) {
    std::size_t at = 0;
    while (at <= query.size()) {
        const auto end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.rfind(name + "=", 0) == 0)
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

struct Fixture : FeatureFixture {
    /// The demo's record the models made here share, as a session's do.
    std::shared_ptr<demo::Ledger> ledger = std::make_shared<demo::Ledger>();
    std::shared_ptr<CustomersModel> make(std::optional<std::string> org = "org-1",
                                         std::string currency = "CAD") {
        auto made = std::make_shared<CustomersModel>(client, std::move(org), std::move(currency), ledger);
        made->locale = text::Locale("en_US");
        made->languages = {"en-US"};
        return made;
    }
    std::shared_ptr<CustomersModel> model = make();

    /// Runs a model task to its end over the loopback server.
    void finish(rt::Task<void> task) { drive(app::keepingAlive(model, std::move(task))); }
    /// The same for a task with a result.
    template <class T> T outcome(rt::Task<T> task) {
        auto out = std::make_shared<std::optional<T>>();
        drive(app::keepingAlive(model, into(std::move(task), out)));
        return std::move(**out);
    }

private:
    template <class T> static rt::Task<void> into(rt::Task<T> task, std::shared_ptr<std::optional<T>> out) {
        *out = co_await std::move(task);
    }
};

} // namespace tandro::customers_test
