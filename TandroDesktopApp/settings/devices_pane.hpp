#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "api/wire/account/me.hpp"
#include "api/wire/common/server_time.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;
class SessionModel;

/// The person's signed-in devices, and signing one of the others out. Main thread only.
class DevicesModel : public rt::Observable, public app::ModelCalls {
public:
    using Device = SignedInDevicesResponse::Device;

    explicit DevicesModel(std::shared_ptr<APIClient> client);

    /// In the service's order.
    rt::Prop<std::vector<Device>> devices{};
    /// The first load has finished, well or not.
    rt::Prop<bool> loaded{false};
    /// The id of the device whose sign-out runs.
    rt::Prop<std::optional<std::string>> signingOut{};

    rt::Task<void> load();
    /// Never this computer (`current`); removes every entry with the device's id on success.
    rt::Task<void> signOut(Device device);

    static std::string symbol(const Device& device);
    /// Place, then "This Mac" or "Active …", joined with " · ".
    static std::string detail(const Device& device, WallTime now, const std::string& locale = "en");
    /// "5 minutes ago", "in 2 days": the largest whole unit, in the locale's words.
    static std::string relative(WallTime date, WallTime now, const std::string& locale = "en");

private:
    std::shared_ptr<APIClient> client_;
};

/// The Devices pane: the list under "Signed in", each other device with "Sign out…" and its confirmation.
/// Loads afresh each time it is shown.
struct DevicesPane {
    std::shared_ptr<SessionModel> session;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
