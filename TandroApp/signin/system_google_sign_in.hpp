#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

class HttpTransport;
namespace platform {
class BrowserAuthorization;
}

/// Google sign-in as an installed application: the authorization code with PKCE (S256) in the default
/// browser, redirected to a listener on this computer's loopback address, then exchanged for the ID token
/// at Google's token endpoint without a client secret. The ID token is handed on unverified. Closing the
/// page, an in-app cancel (cancelling the task) and five minutes without an answer are all `cancelled`.
class SystemGoogleSignIn final : public GoogleIDTokenSource {
public:
    static constexpr std::string_view authorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
    static constexpr std::string_view tokenEndpoint = "https://oauth2.googleapis.com/token";
    /// Google's OAuth client-id domain.
    static constexpr std::string_view clientIDDomain = "apps.googleusercontent.com";
    /// How long the browser may take.
    static constexpr double authorizationSeconds = 300;

    /// None when the client id is missing or does not wholly match `matchesClientID`.
    static std::shared_ptr<SystemGoogleSignIn> make(const std::optional<std::string>& clientID,
                                                    std::shared_ptr<HttpTransport> urls,
                                                    std::shared_ptr<platform::BrowserAuthorization> browser,
                                                    std::string tokenURL = std::string(tokenEndpoint));

    rt::Task<std::string> idToken(std::string nonce) override;

    /// Digits, "-", letters, digits or "_", then "." and Google's client-id domain.
    static bool matchesClientID(std::string_view clientID);
    /// 32 bytes of the secure random generator as unpadded base64url (43 characters): a verifier or a state.
    static std::string random();
    /// The S256 challenge of a verifier: its SHA-256 as unpadded base64url.
    static std::string challenge(std::string_view verifier);
    /// The authorization page with its query items in order.
    static std::string authorizationURL(const std::string& clientID, const std::string& redirectURI,
                                        const std::string& challenge, const std::string& state,
                                        const std::string& nonce);
    /// The token request's form body; every "+" goes as "%2B".
    static std::string tokenForm(const std::string& code, const std::string& clientID,
                                 const std::string& redirectURI, const std::string& verifier);

    const std::string clientID;

    SystemGoogleSignIn(std::string clientID, std::shared_ptr<HttpTransport> urls,
                       std::shared_ptr<platform::BrowserAuthorization> browser, std::string tokenURL);

private:
    static rt::Task<std::string> run(std::shared_ptr<HttpTransport> urls,
                                     std::shared_ptr<platform::BrowserAuthorization> browser,
                                     std::string clientID, std::string tokenURL, std::string nonce);
    std::shared_ptr<HttpTransport> urls_;
    std::shared_ptr<platform::BrowserAuthorization> browser_;
    std::string tokenURL_;
};

} // namespace tandro
