#pragma once

#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The website studio of one business. The studio stream and its cards come with the Website screen.
class WebsiteModel final : public rt::Observable {
public:
    WebsiteModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    const std::optional<std::string>& org() const { return org_; }

    /// Editing the site with the assistant; reviewing before publishing.
    rt::Prop<bool> editing{false};
    rt::Prop<bool> reviewOnLaunch{false};
    rt::Prop<std::string> draft{};
    rt::Prop<bool> demo{false};
    /// Seconds of silence after which the studio stream is read again.
    double readTimeout = 45;

    void showDemo() { demo = true; }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
