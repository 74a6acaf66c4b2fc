#pragma once

#include "TandroApp/app/app_section.hpp"
#include "base/async/task.hpp"
#include "core/business.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

class ApprovalsModel;
class SalesModel;

/// What the Home screen asks of the session, and nothing more: the session is one, and the section router
/// hands it to `HomeView`. Main thread only; the reads are recorded like any model read.
class HomeSession {
public:
    virtual ~HomeSession() = default;

    [[nodiscard]] virtual std::string firstName() const = 0;
    [[nodiscard]] virtual std::optional<Business> currentBusiness() const = 0;
    /// The businesses are being fetched and none is known yet.
    [[nodiscard]] virtual bool gettingBusinesses() const = 0;
    /// Why the last fetch of the businesses failed.
    [[nodiscard]] virtual std::optional<Problem> refreshProblem() const = 0;
    /// Whether the current space shows the section.
    [[nodiscard]] virtual bool shows(AppSection section) const = 0;
    /// The address of a page of the service's web app.
    [[nodiscard]] virtual std::string webPage(const std::string& path) const = 0;

    virtual rt::Task<void> refresh() = 0;
    /// Loads Home again for the current space.
    virtual rt::Task<void> reloadHome() = 0;
    virtual void showSection(AppSection section) = 0;
    virtual void showApprovals() = 0;
    virtual std::shared_ptr<ApprovalsModel> approvalsModel() = 0;
    /// Opens the inbox on the conversations that wait for a reply.
    virtual void showInboxNeedingReply() = 0;
    virtual std::shared_ptr<SalesModel> salesModel() = 0;
    /// Opens the Sales section on the tab of that raw value ("orders", "invoices").
    virtual void showSalesTab(std::string_view tab) = 0;
};

} // namespace tandro
