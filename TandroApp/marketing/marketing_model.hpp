#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// Marketing of one business: overview, listings and map rank, reviews, social, e-mail. The pages come with
/// the Marketing screen.
class MarketingModel final : public rt::Observable {
public:
    enum class Tab { overview, found, reviews, social, email };

    MarketingModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    const std::optional<std::string>& org() const { return org_; }

    rt::Prop<Tab> tab{Tab::overview};
    rt::Prop<std::string> period{"4w"};
    /// A map-rank check was asked for.
    rt::Prop<bool> checking{false};
    rt::Prop<bool> demo{false};
    /// Seconds without a stream event after which a map-rank check fails.
    double idleLimit = 45;

    void showDemo() { demo = true; }
    rt::Task<void> loadMapRank() { co_return; }
    /// Starts a map-rank check and returns at once.
    void runCheck() { checking = true; }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
