#pragma once

#include "TandroApp/ask/money_confirming.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// Sales of one business: orders, invoices, payment links, payouts, reports. The lists and details come with
/// the Sales screen.
class SalesModel final : public rt::Observable {
public:
    enum class Tab { overview, orders, invoices, links, payouts, reports };

    /// The order and invoice the demo opens.
    static constexpr std::string_view demoOrderId = "demo-o1";
    static constexpr std::string_view demoInvoiceId = "demo-i1";

    SalesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string timeZone,
               std::string currency, std::shared_ptr<MoneyConfirming> confirm)
        : client_(std::move(client)), org_(std::move(org)), timeZone_(std::move(timeZone)),
          currency_(std::move(currency)), confirm_(std::move(confirm)) {}

    const std::optional<std::string>& org() const { return org_; }
    const std::string& timeZone() const { return timeZone_; }
    const std::string& currency() const { return currency_; }

    rt::Prop<Tab> tab{Tab::overview};
    rt::Prop<bool> canOrders{true}, canInvoices{true}, canLinks{true}, canPayouts{true};
    rt::Prop<std::string> orderSearch{}, invoiceSearch{};
    rt::Prop<std::optional<std::string>> selectedOrderId{}, selectedInvoiceId{};
    rt::Prop<std::optional<Problem>> invoiceProblem{};
    rt::Prop<bool> demo{false};

    void showDemo() { demo = true; }
    /// Opens an order (none clears the selection).
    rt::Task<void> selectOrder(std::optional<std::string> id) {
        selectedOrderId = std::move(id);
        co_return;
    }
    /// Opens an invoice (none clears the selection) and clears the previous one's problem.
    rt::Task<void> selectInvoice(std::optional<std::string> id) {
        selectedInvoiceId = std::move(id);
        invoiceProblem = std::nullopt;
        co_return;
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::string timeZone_;
    std::string currency_;
    std::shared_ptr<MoneyConfirming> confirm_;
};

} // namespace tandro
