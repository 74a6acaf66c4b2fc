/*
 * Gives the pane tests a session model whose client talks to a fake transport. A test scripts
 * replies with answer(), lets a model or pane make its requests, and checks them afterwards with
 * count() or the transport's own record. Both sides name a request by route(), so scripted and
 * counted routes are written alike.
 */
#pragma once

#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/settings/settings_store.hpp"
#include "core/business.hpp"

#include <map>
#include <memory>
#include <string>

namespace tandro::pane_test {

/// "METHOD path" (without the API prefix) of a request.
inline std::string route(const HttpRequest& request) {
    // The prefix is 10 characters long. With the prefix at 9 and "?" at 29 the length is 29 - 9 -
    // 10 = 10, which is "me/devices"; without a query the rest of the URL is taken.
    const auto start = request.url.find("/api/m/v1/");
    const auto query = request.url.find('?');
    return request.method + " " +
           request.url.substr(start + 10,
                              query == std::string::npos ? std::string::npos : query - start - 10);
}

/// A session in business "b-1" over a scripted transport: answers by route, else 404.
struct ScriptedSession {
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::map<std::string, FakeHttpTransport::Step> answers;
    std::shared_ptr<SessionModel> session;

    explicit ScriptedSession(bool signedIn = true) {
        // The handler keeps a pointer to this object and looks in answers at each request, so
        // routes can be scripted after the session is built. The object must stay where it is
        // while the transport can still call it.
        transport->setHandler([this](const HttpRequest& request) {
            const auto it = answers.find(route(request));
            return it != answers.end() ? it->second
                                       : FakeHttpTransport::Step::json(
                                             404, R"({"error":{"code":"not_found","message":"No"}})");
        });
        AppEnvironment environment;
        environment.server = "https://api.example.com";
        auto tokens = std::make_shared<MemoryTokenStore>(
            signedIn ? std::optional(StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1",
                                                   "Ada Quill", "ada@example.com", false})
                     : std::nullopt,
            "dev-1");
        // The wait given to the client ends at once, so no test sits through a delay.
        auto client = std::make_shared<APIClient>(environment.configuration(), tokens, transport,
                                                  [](double) -> rt::Task<void> { co_return; });
        session = SessionModel::make(environment, client, SettingsStore::inMemory(),
                                     std::make_shared<MemoryTodayCache>(), {});
        // Set whether or not signedIn is true; that flag decides only if the token store starts
        // with a session.
        session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false}};
        session->space = Space::business("b-1");
    }

    // A second answer for the same route replaces the first.
    void answer(const std::string& r, int status, std::string body) {
        answers.insert_or_assign(r, FakeHttpTransport::Step::json(status, std::move(body)));
    }
    std::size_t count(const std::string& r) const {
        std::size_t n = 0;
        for (const auto& request : transport->requests())
            if (route(request) == r)
                ++n;
        return n;
    }
};

} // namespace tandro::pane_test
