/*
 * Checks the Google sign-in from its helpers up to a whole run. The plain tests fix the client
 * ID's shape, the PKCE values, the authorization address and the token form. GoogleFlow joins a
 * fake browser, whose answer function plays the redirect, to a loopback token server: idToken()
 * opens the page, reads the callback's query and trades the code for an ID token by POST. A test
 * sets up the browser and queues the token reply before askGoogle(), which leaves its result in
 * token or error.
 */
#include "TandroApp/signin/system_google_sign_in.hpp"
#include "api/client/http_transport.hpp"
#include "platform/oauth/fake_browser_authorization.hpp"
#include "tests/TandroApp/signin/sign_in_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::signin_test;
using platform::FakeBrowserAuthorization;
using platform::QueryList;
using test::Reply;

namespace {

const std::string clientID = "1234-abc_D9.apps.googleusercontent.com";

TEST(GoogleSignIn, OnlyAWellFormedClientIDGivesAProvider) {
    // Beyond the missing and empty IDs, each refused row breaks one part of the shape: a letter
    // before the digits, text after the suffix, a dot in the middle part, another character where
    // the suffix has a dot, and no digits in front.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {clientID, true},
        {std::nullopt, false},
        {"", false},
        {"x1234-abc.apps.googleusercontent.com", false},
        {"1234-abc.apps.googleusercontent.com.evil", false},
        {"1234-a.b.apps.googleusercontent.com", false},
        {"1234-abc.appsXgoogleusercontent.com", false},
        {"-abc.apps.googleusercontent.com", false},
    };
    // The other two arguments are null, so the client ID alone decides whether a provider is made.
    for (const auto& [id, made] : cases)
        EXPECT_EQ(SystemGoogleSignIn::make(id, nullptr, nullptr) != nullptr, made) << id.value_or("(none)");
}

TEST(GoogleSignIn, PKCEValues) {
    const auto verifier = SystemGoogleSignIn::random();
    const auto state = SystemGoogleSignIn::random();
    // 43 characters is the shortest verifier that RFC 7636 allows, and it is the length of 32
    // bytes in unpadded Base64url: 256 bits at 6 bits a character, rounded up.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_EQ(state.size(), 43u);
    EXPECT_NE(verifier, state);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // RFC 7636, appendix B.
    EXPECT_EQ(SystemGoogleSignIn::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(GoogleSignIn, TheAuthorizationPageAndTheTokenForm) {
    // The whole address is compared, which fixes the order of the parameters as well as their
    // escaping, such as %20 between the scopes.
    EXPECT_EQ(SystemGoogleSignIn::authorizationURL(clientID, "http://127.0.0.1:5555", "ch", "st", "n+1"),
              "https://accounts.google.com/o/oauth2/v2/auth?client_id=" + clientID +
                  "&redirect_uri=http://127.0.0.1:5555&response_type=code&scope=openid%20email%20profile"
                  "&code_challenge=ch&code_challenge_method=S256&state=st&nonce=n+1&prompt=select_account");
    // In a form body a + reads as a space and an & ends the value, so both must be escaped inside
    // the code: 4/0A+b&c becomes 4/0A%2Bb%26c, while the slash stays.
    EXPECT_EQ(SystemGoogleSignIn::tokenForm("4/0A+b&c", clientID, "http://127.0.0.1:5555", "v"),
              "code=4/0A%2Bb%26c&client_id=" + clientID +
                  "&redirect_uri=http://127.0.0.1:5555&code_verifier=v&grant_type=authorization_code");
}

// Google's token endpoint is its own server on 127.0.0.1, not the service's.
struct GoogleFlow : SignInFixture {
    // This server and the browser must be declared before google, because members are initialised
    // in declaration order and google's initialiser uses both.
    test::LoopbackServer tokenServer;
    std::shared_ptr<FakeBrowserAuthorization> browser = std::make_shared<FakeBrowserAuthorization>();
    std::shared_ptr<SystemGoogleSignIn> google =
        SystemGoogleSignIn::make(clientID, makeCurlTransport(), browser, tokenServer.url() + "/token");
    std::optional<std::string> token;
    std::optional<GoogleSignInError> error;

    // Both results are cleared first, because some tests call this in a loop and would otherwise
    // see the outcome of an earlier round.
    void askGoogle() {
        token.reset();
        error.reset();
        drive(collect(google, this));
    }
    // The provider is taken by value so that the coroutine's frame keeps it alive while suspended.
    // The sign-in error is caught and stored here for the test to inspect; an error of another
    // type would still leave the task.
    static rt::Task<void> collect(std::shared_ptr<SystemGoogleSignIn> google, GoogleFlow* self) {
        try {
            auto asking = google->idToken("nonce-1");
            self->token = co_await std::move(asking);
        } catch (const GoogleSignInError& e) {
            self->error = e;
        }
    }
};

TEST_F(GoogleFlow, TheCodeIsExchangedForTheIDTokenWithItsVerifier) {
    // The fake passes in the state of the request under way, and echoing it is what makes the
    // callback match.
    browser->answer = [](const std::string& state) {
        return QueryList{{"state", state}, {"code", "4/0A+b"}};
    };
    tokenServer.enqueue(Reply::json(200, R"({"id_token":"id.tok.en","access_token":"x"})"));
    askGoogle();
    EXPECT_EQ(token, "id.tok.en");
    ASSERT_EQ(browser->pages.size(), 1u);
    const std::string page = browser->pages[0];
    EXPECT_NE(page.find("state=" + browser->states[0]), std::string::npos);
    EXPECT_NE(page.find("nonce=nonce-1"), std::string::npos);
    const auto request = tokenServer.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/token");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // rfind with position 0 tests for a prefix: the body must begin with the escaped code.
    EXPECT_EQ(request.body.rfind("code=4/0A%2Bb&client_id=", 0), 0u) << request.body;
    // OAuth requires the exchange to repeat the redirect address that the authorization page was
    // given.
    EXPECT_NE(request.body.find("&redirect_uri=http://127.0.0.1:5555&"), std::string::npos);
    // The verifier sent is the one whose challenge the page carried.
    const auto at = request.body.find("code_verifier=") + 14;
    // The offset added above, 14, is the length of "code_verifier=", and 43 is the length of a
    // verifier.
    const std::string verifier = request.body.substr(at, 43);
    EXPECT_NE(page.find("code_challenge=" + SystemGoogleSignIn::challenge(verifier)), std::string::npos);
    EXPECT_FALSE(request.hasHeader("Authorization"));
}

TEST_F(GoogleFlow, TheCallbacksOutcomes) {
    // An empty kind means that the round must succeed with a token; otherwise text is the exact
    // error text.
    struct Case {
        std::function<QueryList(const std::string&)> callback;
        std::optional<GoogleSignInError::Kind> kind;
        std::string text;
    };
    // access_denied counts as cancelled even when a code comes with it, whereas another error
    // gives way to a code whose state matches, as in the last row. A code with a foreign state is
    // treated as no code. An error is reported by its name even when the state differs.
    const std::vector<Case> cases{
        {[](const std::string& s) {
             return QueryList{{"error", "access_denied"}, {"state", s}, {"code", "c"}};
         },
         GoogleSignInError::Kind::cancelled, "cancelled"},
        {[](const std::string& s) {
             return QueryList{{"state", s}};
         },
         GoogleSignInError::Kind::failed, "no code"},
        {[](const std::string&) {
             return QueryList{{"state", "other"}, {"code", "c"}};
         },
         GoogleSignInError::Kind::failed, "no code"},
        {[](const std::string&) {
             return QueryList{{"state", "other"}, {"error", "server_error"}};
         },
         GoogleSignInError::Kind::failed, "server_error"},
        {[](const std::string& s) {
             return QueryList{{"error", "interaction_required"}, {"state", s}, {"code", "c"}};
         },
         std::nullopt, ""},
    };
    for (const auto& c : cases) {
        browser->answer = c.callback;
        // A round that ends before the exchange leaves its reply in the queue for a later round,
        // which changes nothing because the replies are all alike.
        tokenServer.enqueue(Reply::json(200, R"({"id_token":"t"})"));
        askGoogle();
        if (c.kind) {
            ASSERT_TRUE(error) << c.text;
            EXPECT_EQ(error->kind(), *c.kind);
            EXPECT_EQ(error->text(), c.text);
        } else {
            EXPECT_EQ(token, "t");
        }
    }
}

TEST_F(GoogleFlow, AnUnusableTokenAnswerFailsWithItsStatus) {
    // No browser answer is set, so these rounds rely on the fake's default callback to get as far
    // as the exchange. A 200 fails as well when the ID token is absent or null, or when the body
    // is not JSON, and the message then still carries the 200.
    for (const auto& [reply, text] : std::vector<std::pair<Reply, std::string>>{
             {Reply::json(400, R"({"error":"invalid_grant"})"), "Google's token answer: 400"},
             {Reply::json(200, R"({"access_token":"x"})"), "Google's token answer: 200"},
             {Reply::json(200, R"({"id_token":null})"), "Google's token answer: 200"},
             {Reply::text(200, "not json"), "Google's token answer: 200"}}) {
        tokenServer.enqueue(reply);
        askGoogle();
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->text(), text);
    }
}

TEST_F(GoogleFlow, ACancelledOrTimedOutBrowserIsCancelled) {
    class Refusing final : public platform::BrowserAuthorization {
    public:
        rt::Task<QueryList> authorize(std::function<std::string(const std::string&)>, std::string,
                                      rt::Duration timeout) override {
            // The provider gives the user five minutes in the browser.
            EXPECT_EQ(timeout, rt::secs(300));
            // The co_return after this throw is never reached, but it makes the function a
            // coroutine, so the error appears when the task is awaited and not at the call itself.
            throw platform::AuthorizationError(platform::AuthorizationError::Kind::cancelled, "timed out");
            co_return QueryList{};
        }
    };
    google = SystemGoogleSignIn::make(clientID, makeCurlTransport(), std::make_shared<Refusing>());
    askGoogle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), GoogleSignInError::Kind::cancelled);
    EXPECT_EQ(tokenServer.requestCount(), 0u);
}

} // namespace
