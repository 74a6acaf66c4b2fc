#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "api/wire/account/push_diagnostics.hpp"
#include "api/wire/org/notification_settings.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;
class SessionModel;

/// The Notifications pane's service side: the current business's lock-screen alerts, the team-details
/// switch and the test notification. Main thread only; nothing throws, failures land in `problem`.
class NotificationsPaneModel : public rt::Observable, public app::ModelCalls {
public:
    struct Business {
        NotificationSettingsResponse::LockScreen lockScreen;
        bool teamDetails = false;
        bool canChange = false;
        bool operator==(const Business&) const = default;
    };

    NotificationsPaneModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::optional<Business>> business{};
    rt::Prop<std::optional<std::string>> testResult{};

    rt::Task<void> load();
    rt::Task<void> setTeamDetails(bool on);
    rt::Task<void> sendTest();

    static std::string lockScreenLine(const Business& business);
    static std::string words(const PushTestResponse& answer);

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

/// The Notifications pane: this computer's permission, the test notification, the business's alerts.
struct NotificationsPane {
    std::shared_ptr<SessionModel> session;
    std::shared_ptr<PermissionsModel> permissions;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
