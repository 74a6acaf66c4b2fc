/*
 * Gives tests a signed-in session whose client sends real HTTP requests to a loopback server in
 * the same process. SetUp installs the handler first, then builds the client on the server's
 * address and the session on the client. Tests register an answer, run a task on the main queue
 * and read back the recorded requests.
 */
#pragma once

#include "TandroApp/session/session_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "core/business.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace tandro::settings_test {

inline StoredSession person() {
    return StoredSession{"tok-u-1",         "s-1", "2027-01-01T00:00:00.000Z", "u-1", "Ada Quill",
                         "ada@example.com", false};
}

/// A signed-in session in business "b-1" whose client talks to a real server on 127.0.0.1. Answers come from
/// `answers` ("METHOD /path" without the API prefix), else 404.
struct SettingsLoopback : ::testing::Test {
    rt::test::World world;
    test::LoopbackServer server;
    std::map<std::string, test::Reply> answers;
    std::shared_ptr<SessionModel> session;

    void SetUp() override {
        server.setHandler([this](const test::RecordedRequest& request) {
            const std::string path = request.target.substr(0, request.target.find('?'));
            // Cuts off as many characters as the prefix has, without comparing them:
            // "/api/m/v1/team" becomes "/team". The lookup happens per request, so an answer can
            // be replaced between two calls.
            const auto it = answers.find(request.method + " " + path.substr(std::string("/api/m/v1").size()));
            if (it != answers.end())
                return it->second;
            return test::Reply::json(404, R"({"error":{"code":"not_found","message":"No"}})");
        });
        AppEnvironment environment;
        environment.server = server.url();
        auto client = std::make_shared<APIClient>(
            APIClient::Configuration(server.url(), "ua"),
            std::make_shared<MemoryTokenStore>(person(), "dev-1"), makeCurlTransport(),
            [](double) -> rt::Task<void> { co_return; }, [](double) { return 0.0; },
            [] { return std::vector<std::string>{"en-US"}; });
        session = SessionModel::make(environment, client, SettingsStore::inMemory(),
                                     std::make_shared<MemoryTodayCache>(), {});
        session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false}};
        session->space = Space::business("b-1");
    }

    // Replaces an earlier answer for the same route, and stays in force for repeated requests.
    void answer(const std::string& route, int status, std::string body) {
        answers[route] = test::Reply::json(status, std::move(body));
    }

    /// Runs the task to its end, waiting (bounded, for real) for what the client's I/O thread hands over.
    void run(rt::Task<void> task) {
        auto handle = rt::spawn(rt::mainQueue(), std::move(task));
        pumpUntil([&] { return handle.done(); });
        // A fatal failure leaves only this function; the calling test goes on with its next line.
        ASSERT_TRUE(handle.done());
    }
    // Returns quietly once ten seconds have passed, so the caller must check the condition again.
    // It yields between rounds to let the I/O thread get on.
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }

    std::vector<test::RecordedRequest> requests() const { return server.requests(); }
};

} // namespace tandro::settings_test
