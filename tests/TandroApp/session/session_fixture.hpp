/*
 * Supplies a SessionModel whose server answers, token store and settings all live in memory, with
 * a person already stored. A test calls make() first, then drives the session through run() or the
 * world, and reads back what was sent from the transport's request log. The transport, token store
 * and settings outlive each session, so a second make() acts like a restart on the same device.
 */
#pragma once

#include "TandroApp/session/session_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro::session_test {

inline StoredSession person(std::string userId = "u-1", std::string sessionId = "s-1") {
    return StoredSession{"tok-" + userId,   sessionId, "2027-01-01T00:00:00.000Z", userId, "Ada Quill",
                         "ada@example.com", false};
}

/// A "me" answer listing businesses by id ("name of <id>", role owner).
inline std::string meAnswer(std::vector<std::string> orgs, std::string name = "Ada Lovelace",
                            std::string email = "ada@new.example") {
    // The comma goes in front of each entry but the first, so no ids give an empty orgs array, the
    // answer for a person without a business.
    std::string list;
    for (const auto& id : orgs)
        list += (list.empty() ? "" : ",") + std::string(R"({"id":")") + id + R"(","name":"name of )" + id +
                R"(","role":"owner","demo":false})";
    return R"({"user":{"id":"u-1","name":")" + name + R"(","email":")" + email +
           R"(","staff":false,"needsTerms":false},"session":{"id":"s-1","expiresAt":"x","createdAt":"y"},"orgs":[)" +
           list + R"(],"demo":false})";
}

// The prefix is 10 characters long and must be in the URL. With the prefix at 23 and the question
// mark of inbox?limit=1 at 38, 38 - 23 - 10 = 5 characters remain: inbox.
inline std::string path(const HttpRequest& request) {
    const auto start = request.url.find("/api/m/v1/");
    const auto query = request.url.find('?');
    return request.url.substr(start + 10,
                              query == std::string::npos ? std::string::npos : query - start - 10);
}

/// A session on the scripted transport, in the test world; every section probe succeeds unless `refuse`
/// names its path.
struct SessionFixture : ::testing::Test {
    // Declared first so it is destroyed last, after the session and everything else that may still
    // have work in it.
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>(person(), "dev-1");
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<SessionModel> session;
    std::string meBody = meAnswer({"b-1", "b-2"});

    // Without a store the fixture's own token store is used. The old session is replaced, while
    // request counts and saved settings carry on.
    void make(std::shared_ptr<TokenStoring> store = nullptr) {
        AppEnvironment environment;
        environment.server = "https://api.example.com";
        auto client = std::make_shared<APIClient>(environment.configuration(), store ? store : tokens,
                                                  transport, [](double) -> rt::Task<void> { co_return; });
        session = SessionModel::make(environment, client, defaults, std::make_shared<MemoryTodayCache>(), {});
    }

    // Also called from within a test to bring these answers back after another handler was set.
    // meBody is read at each request, so a test can change the businesses between two refreshes.
    void SetUp() override {
        transport->setHandler([this](const HttpRequest& request) {
            if (path(request) == "me")
                return FakeHttpTransport::Step::json(200, meBody);
            if (path(request) == "auth/session")
                return FakeHttpTransport::Step::json(200, R"({"signedOut":1})");
            if (path(request) == "today") // Home loads the day at each refresh: a quiet day
                return FakeHttpTransport::Step::json(
                    200,
                    R"({"day":"2026-03-05","timeZone":"UTC","currency":"CAD","at":"2026-03-05T09:00:00Z","needs":{}})");
            return FakeHttpTransport::Step::json(200, "{}");
        });
    }

    // Counts from the start of the test, across sessions, and compares the path without its query.
    std::size_t count(const std::string& p) const {
        std::size_t n = 0;
        for (const auto& r : transport->requests())
            if (path(r) == p)
                ++n;
        return n;
    }

    template <class T> T run(rt::Task<T> task) { return world.run(std::move(task)); }
};

} // namespace tandro::session_test
