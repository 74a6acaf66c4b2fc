/*
 * Reads the privacy settings of a business and saves a site's switches, keeping one copy of the
 * whole settings. load() fills that copy and setSite() replaces it with the service's answer, so a
 * save that fails leaves it as it was. The counting texts are static and need no loaded settings.
 */
#include "TandroApp/settings/privacy_data_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"

namespace tandro {

PrivacyDataModel::PrivacyDataModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : SettingsPage(std::move(client), std::move(org)) {}

rt::Task<void> PrivacyDataModel::load() {
    const auto id = org();
    if (!id)
        co_return;
    auto reading = read(client()->send<API::PrivacySettings>({.org = *id}));
    auto answer = co_await std::move(reading);
    if (answer)
        privacy = std::move(*answer);
}

rt::Task<void> PrivacyDataModel::setSite(std::string siteId, std::optional<bool> analytics,
                                         std::optional<bool> aiTraining) {
    const auto id = org();
    if (!id)
        co_return;
    // An empty optional stands for the switch that isn't being changed; the site goes in the path
    // and the business in org.
    auto writing = write(client()->raw<API::PrivacySiteSave>(PrivacySiteSaveBody{analytics, aiTraining},
                                                             {.path = {{"siteId", siteId}}, .org = *id}));
    auto bytes = co_await std::move(writing);
    if (!bytes)
        co_return;
    try {
        privacy = decode<PrivacySettingsResponse>(*bytes);
    } catch (...) {
        // An answer of another shape is dropped without a word.
    }
}

std::string PrivacyDataModel::years(std::int64_t count) {
    // Zero takes the plural as well: "0 years".
    return count == 1 ? "1 year" : std::to_string(count) + " years";
}

std::string PrivacyDataModel::days(std::int64_t count) {
    return std::to_string(count) + " days";
}

} // namespace tandro
