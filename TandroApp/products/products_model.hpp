#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The products of one business. Lists and details come with the Products screen.
class ProductsModel final : public rt::Observable {
public:
    /// The product the demo opens.
    static constexpr std::string_view demoProductId = "demo-p1";

    ProductsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string currency)
        : client_(std::move(client)), org_(std::move(org)), currency_(std::move(currency)) {}

    const std::optional<std::string>& org() const { return org_; }
    const std::string& currency() const { return currency_; }

    rt::Prop<std::optional<std::string>> selectedId{};
    rt::Prop<bool> demo{false};

    void showDemo() { demo = true; }
    /// Opens a product (none clears the selection).
    rt::Task<void> select(std::optional<std::string> id) {
        selectedId = std::move(id);
        co_return;
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::string currency_;
};

} // namespace tandro
