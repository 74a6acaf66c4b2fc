/*
 * Builds the JSON answers and the gtest fixture that the Home tests run on. The string builders
 * nest: what meDay returns goes into overview as its personal part, and page wraps a list of item
 * strings. HomeFixture wires one client to one fake transport, whose handler looks a request up in
 * routes by its path. A test therefore calls answer first, then drives a model, then reads what
 * went out through sent.
 */
#pragma once

#include "TandroApp/app/off_main.hpp"
#include "TandroApp/home/home_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// A Home model over the scripted transport, answered by path, with a fixed clock and a day in Toronto.
namespace tandro::home_test {

using Step = FakeHttpTransport::Step;

// The text must parse: the result is dereferenced unchecked, so pass only well-formed ISO 8601
// literals.
inline WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

inline rt::Task<void> noPause(double) {
    co_return;
}

/// 10:00 in Toronto.
inline const char* const morning = "2026-01-15T15:00:00Z";

// The reminders argument is a whole JSON array. By default the first is due at 14:00Z, an hour
// before morning, and the second at 21:00Z; "due":1 is fixed text and doesn't follow other
// reminders passed in.
inline std::string meDay(
    const std::string& reminders =
        R"([{"id":"r1","text":"Call the landlord","dueAt":"2026-01-15T14:00:00Z","createdAt":"2026-01-14T14:00:00Z"},{"id":"r2","text":"Order tubes","dueAt":"2026-01-15T21:00:00Z","createdAt":"2026-01-15T13:00:00Z"}])") {
    return R"({"open":true,"timeZone":"America/Toronto","day":"2026-01-15","evening":false,"events":[{"id":"e1","title":"Dentist","start":"2026-01-15T19:00:00Z","end":"2026-01-15T20:00:00Z","allDay":false,"closed":{"from":"2026-01-15T18:30:00Z","to":"2026-01-15T20:30:00Z"},"opened":false}],"staleSince":null,"reminders":)" +
           reminders + R"(,"due":1})";
}

// Passing false for bookings or an empty me drops that key altogether instead of writing null, so
// a test can decode an answer without the part.
inline std::string overview(const std::string& day = "2026-01-15", bool bookings = true,
                            const std::string& me = meDay()) {
    return R"({"day":")" + day +
           R"(","timeZone":"America/Toronto","currency":"CAD","at":"2026-01-15T14:55:00.250Z","money":{"total":125000,"fees":0,"till":{"amount":0,"count":0,"fees":0,"cash":0},"invoices":{"amount":0,"count":0,"fees":0,"methods":[]},"website":{"amount":0,"count":0,"fees":0}},"needs":{"orders":{"toSend":2,"toGetReady":1,"ready":5},"messages":{},"overdueInvoices":{"count":3,"amount":100,"customers":[]}})" +
           (bookings ? R"(,"bookings":{"today":2})" : "") + (me.empty() ? "" : R"(,"me":)" + me) + "}";
}

// Arguments are spliced in unescaped, so a quote or backslash in one would break the JSON.
inline std::string item(const std::string& id, const std::string& start, const std::string& end,
                        const std::string& status = "confirmed", const std::string& name = "Ann") {
    return R"({"id":")" + id + R"(","status":")" + status + R"(","startsAt":")" + start + R"(","endsAt":")" +
           end + R"(","name":")" + name +
           R"(","email":"ann@example.com","type":{"id":"t1","name":"Tune-up"},"host":{"id":"h1","name":"Sam"},)"
           R"("attendance":null,"customerId":null})";
}

inline std::string page(const std::vector<std::string>& items) {
    std::string out = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + R"(],"nextCursor":null,"timeZone":"America/Toronto"})";
}

inline std::string serverError(const std::string& code) {
    return R"({"error":{"code":")" + code + R"(","message":"m"}})";
}

/// The endpoint path of a request ("today", "bookings", "me/reminders/r1").
inline std::string pathOf(const HttpRequest& r) {
    // The query is cut first, then everything through the prefix, whose length is the 10:
    // ".../api/m/v1/today?x=1" gives "today". The URL must contain the prefix.
    const std::string url = r.url.substr(0, r.url.find('?'));
    return url.substr(url.find("/api/m/v1/") + 10);
}

struct HomeFixture : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false},
            "dev-1"),
        transport, [](double s) { return noPause(s); }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-US"}; });
    std::shared_ptr<MemoryTodayCache> cache = std::make_shared<MemoryTodayCache>();
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    /// The answers by path; a path without one answers 404.
    std::map<std::string, std::function<Step(const HttpRequest&)>> routes;
    WallTime now = at(morning);
    // Must stay below client, cache and defaults: members initialise in declaration order and this
    // call uses all three.
    std::shared_ptr<HomeModel> home = make(cache);

    std::shared_ptr<HomeModel> make(std::shared_ptr<TodayCaching> store,
                                    std::shared_ptr<app::OffMain> files = nullptr) {
        auto model = std::make_shared<HomeModel>(client, std::move(store), defaults, std::move(files));
        // Reads now at each call, so assigning now moves the time for models already made. Because
        // this is captured, a model must not use its clock after the fixture is gone.
        model->clock = [this] { return now; };
        model->locale = text::Locale("en_US");
        return model;
    }

    void SetUp() override {
        transport->setHandler([this](const HttpRequest& r) {
            // Looked up per request, so a route added or replaced after SetUp still counts.
            auto found = routes.find(pathOf(r));
            if (found == routes.end())
                return Step::json(404, serverError("not_found"));
            return found->second(r);
        });
    }

    void answer(const std::string& path, Step step) {
        // Each request gets a copy of the same step, so the path keeps giving this answer until
        // its route is changed.
        routes[path] = [s = std::make_shared<Step>(std::move(step))](const HttpRequest&) { return *s; };
    }

    // Keeps the transport's order and compares without the query, so requests that differ only in
    // their query all count.
    std::vector<HttpRequest> sent(const std::string& path) const {
        std::vector<HttpRequest> out;
        for (auto& r : transport->requests())
            if (pathOf(r) == path)
                out.push_back(r);
        return out;
    }

    template <class T> T run(rt::Task<T> task) { return world.run(std::move(task)); }
};

} // namespace tandro::home_test
