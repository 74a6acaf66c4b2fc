#pragma once

#include "TandroApp/settings/settings_page.hpp"
#include "api/wire/org/privacy_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// The "Privacy and data" page: how long the service keeps the business's data, and the two switches of each
/// of its websites. A switch shows its new position only once the save's answer has replaced the settings.
class PrivacyDataModel final : public SettingsPage {
public:
    PrivacyDataModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::optional<PrivacySettingsResponse>> privacy{};

    rt::Task<void> load();
    /// Saves one switch of a site; the other value is nil and left out.
    rt::Task<void> setSite(std::string siteId, std::optional<bool> analytics, std::optional<bool> aiTraining);

    /// "1 year", else "<n> years".
    static std::string years(std::int64_t count);
    /// "<n> days", also for 1.
    static std::string days(std::int64_t count);
};

} // namespace tandro
