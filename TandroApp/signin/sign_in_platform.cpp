#include "TandroApp/signin/sign_in_platform.hpp"

#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/app/browser.hpp"
#include "TandroApp/signin/phone_sign_in_model.hpp"
#include "TandroApp/signin/system_google_sign_in.hpp"
#include "TandroApp/signin/system_passkeys.hpp"
#include "platform/fido/security_keys.hpp"
#include "platform/host_name/host_name.hpp"
#include "platform/oauth/browser_authorization.hpp"

namespace tandro {

SignInPlatform makeSignInPlatform(const AppEnvironment& environment, std::shared_ptr<HttpTransport> transport,
                                  std::shared_ptr<Browser> browser) {
    SignInPlatform out;
    out.passkeys = std::make_shared<SystemPasskeys>(platform::makeLinuxSecurityKeys(),
                                                    SystemPasskeys::ownRelyingParties(environment.server));
    std::shared_ptr<platform::BrowserAuthorization> authorization =
        platform::makeLinuxBrowserAuthorization([browser](const std::string& page) {
            if (!browser || !Browser::accepts(page))
                return false;
            browser->open(page);
            return true;
        });
    out.google = [transport, authorization](const std::optional<std::string>& clientID) {
        return std::shared_ptr<GoogleIDTokenSource>(
            SystemGoogleSignIn::make(clientID, transport, authorization));
    };
    out.computerName = PhoneSignInModel::computerName(*platform::makeLinuxHostName());
    return out;
}

} // namespace tandro
