#pragma once

#include "TandroApp/till/register_session.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The till of one business. No screen of the desktop client opens it.
class TillModel final : public rt::Observable {
public:
    TillModel(std::shared_ptr<APIClient> client, std::string org, std::shared_ptr<RegisterSession> register_)
        : client_(std::move(client)), org_(std::move(org)), register__(std::move(register_)) {}

    const std::string& org() const { return org_; }

    /// Seconds between polls; the demo's wait before its simulated card tap.
    double pollSeconds = 2;
    double demoTapSeconds = 1.5;

private:
    std::shared_ptr<APIClient> client_;
    std::string org_;
    std::shared_ptr<RegisterSession> register__;
};

} // namespace tandro
