#include "TandroApp/settings/settings_page.hpp"

#include "TandroApp/session/api_problem.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/api_error.hpp"

namespace tandro {

SettingsPage::SettingsPage(std::shared_ptr<SessionModel> session) : session(std::move(session)) {}

std::shared_ptr<APIClient> SettingsPage::client() const {
    return session->client;
}

std::optional<std::string> SettingsPage::org() const {
    if (auto business = session->currentBusiness())
        return business->id;
    return std::nullopt;
}

void SettingsPage::record(bool write, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.is<APIError::signedOut>())
            return; // the client and the session deal with an ended session
        if (error.is<APIError::server>() && error.as<APIError::server>().status == 403) {
            if (!write) {
                notAllowed = true;
                return;
            }
            const std::string& code = error.as<APIError::server>().code.description();
            if (code == "fresh_sign_in_required" || code == "reauth_required")
                problem =
                    Problem{"Sign in again first.",
                            "For your safety, changing the team needs a sign-in from the last few minutes.",
                            Problem::Tone::attention};
            else
                problem = Problem{"Only the owner and admins can change this.", "", Problem::Tone::attention};
            return;
        }
        problem = problemOf(error);
    } catch (...) {
        problem = Problem::didntGoThrough();
    }
}

} // namespace tandro
