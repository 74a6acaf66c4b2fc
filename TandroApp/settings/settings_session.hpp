#pragma once

#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/app/space.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/task.hpp"
#include "core/business.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;
class BusinessDetailsModel;
class MemoryModel;
class NotificationSettingsModel;
class PrivacyDataModel;
class Connectivity;
class SettingsModel;
class TeamModel;

/// What the settings form and the business settings pages ask of the session, and nothing more: the session
/// is one. Main thread only; the reads are recorded like any model read.
class SettingsSession {
public:
    virtual ~SettingsSession() = default;

    /// The one client.
    [[nodiscard]] virtual std::shared_ptr<APIClient> serviceClient() const = 0;
    /// Whether the device is online, as the session watches it; none where nobody watches.
    [[nodiscard]] virtual std::shared_ptr<Connectivity> networkState() const { return nullptr; }
    [[nodiscard]] virtual const AppEnvironment& appEnvironment() const = 0;
    [[nodiscard]] virtual std::optional<Business> currentBusiness() const = 0;
    [[nodiscard]] virtual Space currentSpace() const = 0;
    [[nodiscard]] virtual std::optional<StoredSession> signedInPerson() const = 0;
    /// The address of a page of the service's web app.
    [[nodiscard]] virtual std::string webPage(const std::string& path) const = 0;

    /// Signs out of this device or of every device.
    virtual rt::Task<void> signOut(bool everywhere) = 0;
    /// Opens Ask (to read and agree to the assistant's terms).
    virtual void showAsk() = 0;

    /// The settings form's model of the person (it follows the current space), made on first use and kept
    /// until sign-out.
    virtual std::shared_ptr<SettingsModel> settingsModel() = 0;
    // The settings pages' models of the current space, made on first use and kept until sign-out.
    virtual std::shared_ptr<NotificationSettingsModel> notificationSettingsModel() = 0;
    virtual std::shared_ptr<BusinessDetailsModel> businessDetailsModel() = 0;
    virtual std::shared_ptr<TeamModel> teamModel() = 0;
    virtual std::shared_ptr<PrivacyDataModel> privacyDataModel() = 0;
    /// What tandro keeps about the current business, or about the person when `personal` (one for the
    /// person, in every space).
    virtual std::shared_ptr<MemoryModel> memoryModel(bool personal) = 0;
};

} // namespace tandro
