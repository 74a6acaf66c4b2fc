#pragma once

#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The reviews, social and e-mail pages of one business's marketing: nothing loaded yet. Their screens come
/// with the marketing pages.
class MarketingPagesModel final : public rt::Observable {
public:
    MarketingPagesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    const std::optional<std::string>& org() const { return org_; }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
