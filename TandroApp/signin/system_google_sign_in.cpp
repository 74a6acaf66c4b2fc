/*
 * Gets a Google ID token through the browser with the authorization code flow and PKCE. One run
 * makes a verifier and a state, sends the verifier's digest and the state with the page address,
 * waits for the redirect, checks the state, and then trades the code and the verifier for the
 * token. The small static helpers build the texts of those two requests. Failures of the browser
 * step and unusable answers become GoogleSignInError.
 */
#include "TandroApp/signin/system_google_sign_in.hpp"

#include "api/client/http_transport.hpp"
#include "api/client/url_encoding.hpp"
#include "base/codec/base64.hpp"
#include "base/json/value.hpp"
#include "base/random/secure_random.hpp"
#include "base/text/regex.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/oauth/browser_authorization.hpp"

namespace tandro {

namespace {

/// What a query value may hold as it is: the unreserved characters and the sub-delimiters a query allows,
/// "+" among them, but not "&" and "=", which would split the items.
constexpr CharacterSet
    queryValueAllowed("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$'()*+,;:@/?");

// Names and values are encoded before they are joined, so the separators stay unambiguous: {"a",
// "1&2"} and {"b", "x"} give "a=1%262&b=x".
std::string query(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string out;
    for (const auto& [name, value] : items) {
        if (!out.empty())
            out += '&';
        out += percentEncode(name, queryValueAllowed) + "=" + percentEncode(value, queryValueAllowed);
    }
    return out;
}

// The first item of that name wins. An item with an empty value is found, which differs from a
// missing one.
std::optional<std::string> item(const platform::QueryList& items, std::string_view name) {
    for (const auto& [n, v] : items)
        if (n == name)
            return v;
    return std::nullopt;
}

} // namespace

std::shared_ptr<SystemGoogleSignIn>
SystemGoogleSignIn::make(const std::optional<std::string>& clientID, std::shared_ptr<HttpTransport> urls,
                         std::shared_ptr<platform::BrowserAuthorization> browser, std::string tokenURL) {
    // A null result means that Google sign-in cannot be offered with this configuration. The
    // constructor does not repeat this check.
    if (!clientID || !matchesClientID(*clientID))
        return nullptr;
    return std::make_shared<SystemGoogleSignIn>(*clientID, std::move(urls), std::move(browser),
                                                std::move(tokenURL));
}

SystemGoogleSignIn::SystemGoogleSignIn(std::string clientID_, std::shared_ptr<HttpTransport> urls,
                                       std::shared_ptr<platform::BrowserAuthorization> browser,
                                       std::string tokenURL)
    : clientID(std::move(clientID_)), urls_(std::move(urls)), browser_(std::move(browser)),
      tokenURL_(std::move(tokenURL)) {}

bool SystemGoogleSignIn::matchesClientID(std::string_view id) {
    // Built on the first call and kept for later ones. The match covers the whole text, so
    // "12-ab_c.apps.googleusercontent.com" passes, while the same id with a blank in front or a
    // path behind does not.
    static const text::Regex pattern("[0-9]+-[A-Za-z0-9_]+\\.apps\\.googleusercontent\\.com");
    return pattern.matchesWhole(id);
}

std::string SystemGoogleSignIn::random() {
    // 43 characters is also the shortest verifier PKCE permits, so fewer bytes would not do.
    return base64UrlEncode(secureRandomBytes(32));
}

std::string SystemGoogleSignIn::challenge(std::string_view verifier) {
    // The digest is taken over the verifier's text, the 43 characters that are sent later, and not
    // over the 32 bytes behind them.
    const auto digest = platform::sha256(verifier);
    return base64UrlEncode(std::span<const std::uint8_t>(digest.data(), digest.size()));
}

std::string SystemGoogleSignIn::authorizationURL(const std::string& clientID, const std::string& redirectURI,
                                                 const std::string& challenge, const std::string& state,
                                                 const std::string& nonce) {
    // The challenge, state and nonce each tie a different answer to this request: the code
    // exchange, the redirect and the ID token. "select_account" has Google show its account
    // chooser even when one account is signed in.
    return std::string(authorizationEndpoint) + "?" +
           query({{"client_id", clientID},
                  {"redirect_uri", redirectURI},
                  {"response_type", "code"},
                  {"scope", "openid email profile"},
                  {"code_challenge", challenge},
                  {"code_challenge_method", "S256"},
                  {"state", state},
                  {"nonce", nonce},
                  {"prompt", "select_account"}});
}

std::string SystemGoogleSignIn::tokenForm(const std::string& code, const std::string& clientID,
                                          const std::string& redirectURI, const std::string& verifier) {
    const std::string form = query({{"code", code},
                                    {"client_id", clientID},
                                    {"redirect_uri", redirectURI},
                                    {"code_verifier", verifier},
                                    {"grant_type", "authorization_code"}});
    // A form reads "+" as a blank.
    std::string out;
    // This runs on the encoded form. Replacing "+" earlier would have the "%" of "%2B" encoded
    // again, as "%252B". A code "4/a+b" goes out as "4/a%2Bb".
    for (const char c : form)
        out += c == '+' ? std::string("%2B") : std::string(1, c);
    return out;
}

rt::Task<std::string> SystemGoogleSignIn::idToken(std::string nonce) {
    // The task gets copies of the members and does not refer to this object, so it can outlive it.
    return run(urls_, browser_, clientID, tokenURL_, std::move(nonce));
}

rt::Task<std::string> SystemGoogleSignIn::run(std::shared_ptr<HttpTransport> urls,
                                              std::shared_ptr<platform::BrowserAuthorization> browser,
                                              std::string clientID, std::string tokenURL, std::string nonce) {
    // The verifier stays here until the token request; the browser sees just its digest. The state
    // is drawn separately, because it travels openly in the address.
    const std::string verifier = random();
    const std::string state = random();
    std::string redirectURI;
    const std::string pkce = challenge(verifier);
    // The redirect address is not known until `authorize` calls this with it. It is stored through
    // the reference because the token request must repeat the very same address; the variable
    // lives in the coroutine's frame and so survives the wait.
    auto pageFor = [&redirectURI, clientID, pkce, state, nonce](const std::string& uri) {
        redirectURI = uri;
        return authorizationURL(clientID, uri, pkce, state, nonce);
    };
    platform::QueryList callback;
    std::optional<platform::AuthorizationError> refused;
    try {
        auto authorizing = browser->authorize(pageFor, state, rt::secs(authorizationSeconds));
        callback = co_await std::move(authorizing);
    } catch (const platform::AuthorizationError& e) {
        refused = e;
    }
    if (refused) {
        // The person's own stop keeps its kind, so that the model can tell it from a failure.
        // Other kinds pass on their text as a diagnostic.
        if (refused->kind() == platform::AuthorizationError::Kind::cancelled)
            throw GoogleSignInError::cancelled();
        throw GoogleSignInError::failed(refused->what());
    }
    const auto error = item(callback, "error");
    // This is Google's answer when the person declines on its page, so it counts as cancelled too.
    if (error == "access_denied")
        throw GoogleSignInError::cancelled();
    const auto code = item(callback, "code");
    // A missing state is an empty optional and never equals ours, so it is refused like a wrong
    // one. The code is not used before this check has passed.
    if (item(callback, "state") != state || !code)
        throw GoogleSignInError::failed(error ? *error : "no code");

    HttpRequest request;
    request.method = "POST";
    request.url = tokenURL;
    request.timeout = 20;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = tokenForm(*code, clientID, redirectURI, verifier);
    // An exception from the transport is not caught here and reaches the awaiting caller
    // unchanged.
    auto loading = urls->load(std::move(request));
    const HttpResponse response = co_await std::move(loading);
    // Bad JSON, an answer that is no object, and a missing or non-string token all fall through to
    // the error at the end, which then reports status 200.
    if (response.status == 200) {
        try {
            const auto answer = json::Value::parse(response.body);
            if (const auto* object = answer.ifObject()) {
                const auto at = object->find("id_token");
                if (at != object->end() && at->second.ifString())
                    co_return *at->second.ifString();
            }
        } catch (const Error&) {
        }
    }
    throw GoogleSignInError::failed("Google's token answer: " + std::to_string(response.status));
}

} // namespace tandro
