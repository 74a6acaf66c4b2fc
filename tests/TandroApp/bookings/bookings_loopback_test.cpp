#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/time/iso8601.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace tandro;
using test::LoopbackServer;
using test::Reply;

namespace {

const StoredSession session{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false};

rt::Task<void> noPause(double) {
    co_return;
}

std::string row(const std::string& id, const std::string& startsAt, const std::string& status = "confirmed") {
    return R"({"id":")" + id + R"(","status":")" + status + R"(","startsAt":")" + startsAt +
           R"(","endsAt":")" + startsAt +
           R"(","name":"N","email":"n@example.com","type":{"id":"s1","name":"Fit"},"host":{"id":"h1","name":"H"},)"
           R"("attendance":null,"customerId":null})";
}

const std::string typesJSON = R"({"types":[],"team":[{"id":"h1","name":"Maya","inPortal":true}]})";

// Loading over the real client edge: libcurl against a server on 127.0.0.1.
struct BookingsLoopback : ::testing::Test {
    rt::test::World world;
    LoopbackServer server;
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "ua"), std::make_shared<MemoryTokenStore>(session, "dev-1"),
        makeCurlTransport(), [](double s) { return noPause(s); }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-GB"}; });
    std::shared_ptr<BookingsModel> model = [this] {
        auto m = std::make_shared<BookingsModel>(client, "org-1");
        m->timeZone = TimeZone("Europe/London");
        m->locale = text::Locale("en_GB");
        m->anchor = *iso8601::parse("2026-10-05T10:00:00Z");
        m->clock = [] { return *iso8601::parse("2026-10-05T10:00:00Z"); };
        return m;
    }();
    std::mutex mutex;
    std::function<Reply(const test::RecordedRequest&)> answer;

    BookingsLoopback() {
        server.setHandler([this](const test::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            return answer(r);
        });
    }
    void load() {
        bool done = false;
        rt::spawn(rt::mainQueue(),
                  app::keepingAlive(model, [](BookingsModel& m, bool& flag) -> rt::Task<void> {
                      co_await m.load();
                      flag = true;
                  }(*model, done)));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
        ASSERT_TRUE(done);
    }
    static std::string param(const std::string& target, const std::string& name) {
        const std::string query = "&" + target.substr(target.find('?') + 1) + "&";
        const auto at = query.find("&" + name + "=");
        if (at == std::string::npos)
            return "";
        const auto from = at + name.size() + 2;
        return query.substr(from, query.find('&', from) - from);
    }
    std::vector<test::RecordedRequest> lists(const std::string& view) {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.target.starts_with("/api/m/v1/bookings?") && param(r.target, "view") == view)
                out.push_back(r);
        return out;
    }
};

TEST_F(BookingsLoopback, BothListsArePagedFiveTimesAtMostMergedAndTheBusinessZoneAdoptedOnce) {
    answer = [](const test::RecordedRequest& r) {
        if (r.target.starts_with("/api/m/v1/booking-types"))
            return Reply::json(200, typesJSON);
        const std::string view = param(r.target, "view");
        const std::string cursor = param(r.target, "cursor");
        const int n = cursor.empty() ? 0 : std::stoi(cursor);
        // The upcoming copy of "both" is the one kept; "same" ties with "both" and stays after it.
        std::string items = row(view + std::to_string(n), "2026-10-05T1" + std::to_string(n) + ":00:00Z");
        if (n == 0)
            items += "," +
                     row("both", "2026-10-05T08:00:00Z", view == "upcoming" ? "confirmed" : "cancelled") +
                     "," + row(view == "upcoming" ? "same" : "same2", "2026-10-05T08:00:00Z");
        return Reply::json(200, R"({"items":[)" + items + R"(],"nextCursor":")" + std::to_string(n + 1) +
                                    R"(","timeZone":"America/New_York"})");
    };
    load();
    // No services yet, so the second round asks for the types again.
    EXPECT_EQ(server.requestCount(), 2u + 10u + 10u);
    for (const std::string view : {"upcoming", "past"}) {
        const auto pages = lists(view);
        ASSERT_EQ(pages.size(), 10u);
        EXPECT_EQ(param(pages[0].target, "cursor"), "");
        EXPECT_EQ(param(pages[4].target, "cursor"), "4");
        EXPECT_EQ(param(pages[0].target, "limit"), "100");
        EXPECT_EQ(pages[0].header("X-Korvanel-Org"), "org-1");
        // The second round asks for the New York day.
        EXPECT_EQ(param(pages[0].target, "from"), "2026-10-04T23%3A00%3A00.000Z");
        EXPECT_EQ(param(pages[9].target, "from"), "2026-10-05T04%3A00%3A00.000Z");
    }
    EXPECT_EQ(model->timeZone.peek(), TimeZone("America/New_York"));
    std::vector<std::string> ids;
    for (const auto& b : model->bookings.peek())
        ids.push_back(b.id + (b.status.rawValue == "cancelled" ? "!" : ""));
    EXPECT_EQ(ids,
              (std::vector<std::string>{"both", "same", "same2", "upcoming0", "past0", "upcoming1", "past1",
                                        "upcoming2", "past2", "upcoming3", "past3", "upcoming4", "past4"}));
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->problem.peek());
}

TEST_F(BookingsLoopback, ASignedOutAnswerLeavesTheProblemAsItWas) {
    const Problem earlier{"Earlier.", "", Problem::Tone::bad};
    model->problem = earlier;
    answer = [](const test::RecordedRequest&) {
        return Reply::json(401, R"({"error":{"code":"unauthorized","message":""}})");
    };
    load();
    EXPECT_EQ(model->problem.peek(), earlier);
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

} // namespace
