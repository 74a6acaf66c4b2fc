#pragma once

#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// Reports and the end of day of one business, as far as the sales screens use them: whether the person's
/// role may see them, and the demo flag. Makes no request when made.
class ReportsModel final : public rt::Observable {
public:
    ReportsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    /// False, for the life of the model, once the service refused the period report as forbidden.
    rt::Prop<bool> allowed{true};
    rt::Prop<bool> demo{false};

    void showDemo() { demo = true; }

    const std::optional<std::string>& org() const { return org_; }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
