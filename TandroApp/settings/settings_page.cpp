#include "TandroApp/settings/settings_page.hpp"

#include "TandroApp/settings/settings_session.hpp"
#include "api/client/api_error.hpp"

namespace tandro {

SettingsPage::SettingsPage(std::shared_ptr<SettingsSession> session) : session(std::move(session)) {}

std::shared_ptr<APIClient> SettingsPage::client() const {
    return session->serviceClient();
}

std::optional<std::string> SettingsPage::org() const {
    if (auto business = session->currentBusiness())
        return business->id;
    return std::nullopt;
}

bool SettingsPage::refused(const APIError& error, app::Call call) {
    if (!error.is<APIError::server>() || error.as<APIError::server>().status != 403)
        return false;
    if (call == app::Call::read) {
        notAllowed = true;
        return true;
    }
    const std::string& code = error.as<APIError::server>().code.description();
    if (code == "fresh_sign_in_required" || code == "reauth_required")
        problem = Problem{"Sign in again first.",
                          "For your safety, changing the team needs a sign-in from the last few minutes.",
                          Problem::Tone::attention};
    else
        problem = Problem{"Only the owner and admins can change this.", "", Problem::Tone::attention};
    return true;
}

} // namespace tandro
