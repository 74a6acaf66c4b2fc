#pragma once

#include "api/wire/customers/customer_list.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// The customers of one business. The list, search and detail come with the Customers screen.
class CustomersModel final : public rt::Observable {
public:
    CustomersModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string currency)
        : client_(std::move(client)), org_(std::move(org)), currency_(std::move(currency)) {}

    const std::optional<std::string>& org() const { return org_; }
    const std::string& currency() const { return currency_; }

    rt::Prop<std::vector<CustomersResponse::Item>> customers{};
    rt::Prop<std::optional<CustomersResponse::Item>> selected{};
    rt::Prop<std::string> search{};
    rt::Prop<bool> canInvoices{true};
    rt::Prop<bool> demo{false};

    void showDemo() { demo = true; }
    /// Opens a customer (none clears the selection).
    rt::Task<void> select(std::optional<CustomersResponse::Item> item) {
        selected = std::move(item);
        co_return;
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::string currency_;
};

} // namespace tandro
