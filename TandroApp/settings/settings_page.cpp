/*
 * Keeps the client and business a page is made with, and turns a refused request into page state:
 * a lasting lock for a read, a worded problem for a write.
 */
#include "TandroApp/settings/settings_page.hpp"

#include "api/client/api_error.hpp"

namespace tandro {

SettingsPage::SettingsPage(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : client_(std::move(client)), org_(std::move(org)) {}

bool SettingsPage::refused(const APIError& error, app::Call call) {
    // False leaves the page state untouched here; a server error passes only with status 403.
    if (!error.is<APIError::server>() || error.as<APIError::server>().status != 403)
        return false;
    if (call == app::Call::read) {
        notAllowed = true;
        return true;
    }
    // The code separates a stale sign-in from a missing role.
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
