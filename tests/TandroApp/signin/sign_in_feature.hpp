#pragma once

#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/signin/sign_in_model.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

/// A session over a client on the given transport, signed out, in the current test world.
inline std::shared_ptr<SessionModel> signedOutSession(const std::string& server,
                                                      std::shared_ptr<HttpTransport> transport,
                                                      std::shared_ptr<MemoryTokenStore> tokens,
                                                      bool passkeys = false, bool dev = false) {
    AppEnvironment environment;
    environment.server = server;
    environment.passkeys = passkeys;
    environment.isDev = dev;
    auto client = feature_test::clientOf(server, std::move(tokens), std::move(transport));
    return SessionModel::make(environment, client, SettingsStore::inMemory(),
                              std::make_shared<MemoryTodayCache>(), {});
}

inline rt::Task<void> marking(rt::Task<void> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

/// Runs the task in the world without moving its clock, waiting (bounded, for real) for what other threads
/// hand over.
inline void drive(rt::test::World& world, rt::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    rt::spawn(rt::mainQueue(), marking(std::move(task), done));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*done && std::chrono::steady_clock::now() < limit) {
        world.runUntilIdle();
        std::this_thread::yield();
    }
}

} // namespace tandro::signin_test
