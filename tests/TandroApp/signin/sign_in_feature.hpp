#pragma once

#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/signin/sign_in_model.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>

// Sign-in's answers as the service writes them, and a signed-out session on the feature fixture's client.
namespace tandro::signin_test {

/// A signed-in answer of the service (the code, passkey, Google and Apple answers share it).
inline std::string sessionAnswer(std::string email = "ada@example.com", std::string token = "tok-1") {
    return R"({"token":")" + token +
           R"(","expiresAt":"2027-01-01T00:00:00Z","sessionId":"s-1","user":{"id":"u-1","name":"Ada Quill","email":")" +
           email + R"(","staff":false,"needsTerms":true}})";
}

inline std::string refusal(std::string code, std::string message = "No.",
                           std::optional<int> retryAfter = {}) {
    const std::string wait = retryAfter ? R"(,"retryAfterSeconds":)" + std::to_string(*retryAfter) : "";
    return R"({"error":{"code":")" + code + R"(","message":")" + message + R"(")" + wait + "}}";
}

/// The sign-in tests' fixture: the feature fixture with nobody signed in yet. `client` stores what a sign-in
/// hands it in `tokens`; `signedOut()` makes the session the sign-in models work for over that client (and
/// over the loopback server after `overLoopback()`).
struct SignInFixture : feature_test::FeatureFixture {
    SignInFixture() {
        tokens = std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1");
        client = feature_test::clientOf("https://api.example.com", tokens, transport);
    }

    /// A signed-out session over `client`; `passkeys` and `dev` are the environment's switches.
    std::shared_ptr<SessionModel> signedOut(bool passkeys = false, bool dev = false) {
        AppEnvironment environment;
        environment.server = client->configuration().server;
        environment.passkeys = passkeys;
        environment.isDev = dev;
        return SessionModel::make(environment, client, defaults, std::make_shared<MemoryTodayCache>(), {});
    }

    /// The body of the first request to `path`; none when there was none.
    std::optional<std::string> bodyOf(const std::string& path) const {
        const auto requests = sent(path);
        if (requests.empty())
            return std::nullopt;
        return requests.front().body;
    }
};

} // namespace tandro::signin_test
