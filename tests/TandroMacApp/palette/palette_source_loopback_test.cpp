#include "TandroMacApp/palette/palette_source.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tandro {
namespace {

using test::LoopbackServer;
using test::Reply;

// The palette's reads over the real client edge: libcurl against a server on 127.0.0.1.
struct PaletteSourceLoopback : ::testing::Test {
    rt::test::World world;
    LoopbackServer server;
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false},
            "dev-1"),
        makeCurlTransport(), [](double) -> rt::Task<void> { co_return; }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-US"}; });
    LivePaletteSource source{client, "b-1"};

    template <class T> struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };
    template <class T> static rt::Task<void> into(rt::Task<T> task, std::shared_ptr<Outcome<T>> out) {
        try {
            out->value = co_await std::move(task);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }
    // The client's transport answers on its own threads: the test world runs until the answer is in.
    template <class T> T get(rt::Task<T> task) {
        auto out = std::make_shared<Outcome<T>>();
        rt::spawn(rt::mainQueue(), into(std::move(task), out));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!out->done && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
        if (out->error)
            std::rethrow_exception(out->error);
        return std::move(out->value.value());
    }
    std::string target(std::size_t i = 0) const { return server.requests().at(i).target; }
    std::optional<std::string> org(std::size_t i = 0) const {
        return server.requests().at(i).header("X-Korvanel-Org");
    }
};

TEST_F(PaletteSourceLoopback, CustomersAskForFiveAndComeBackWhole) {
    CustomersResponse answer{};
    for (int i = 0; i < 7; ++i) {
        CustomersResponse::Item c{};
        c.id = "c-" + std::to_string(i);
        c.name = "Ann " + std::to_string(i);
        answer.items.push_back(c);
    }
    server.enqueue(Reply::json(200, json::encode(answer)));
    const auto people = get(source.customers("an"));
    EXPECT_EQ(people, answer.items);
    EXPECT_EQ(target(), "/api/m/v1/customers?limit=5&q=an");
}

TEST_F(PaletteSourceLoopback, EachReadNamesItsQueryAndTheBusinessOfTheOpening) {
    client->setOrgId("b-2");
    server.enqueue(Reply::json(200, json::encode(InboxListResponse{})));
    server.enqueue(Reply::json(200, json::encode(InvoicesResponse{})));
    BookingsResponse bookings{};
    bookings.timeZone = "America/Toronto";
    server.enqueue(Reply::json(200, json::encode(bookings)));
    EXPECT_TRUE(get(source.conversations("a b")).empty());
    EXPECT_TRUE(get(source.invoices("INV-7")).empty());
    EXPECT_EQ(get(source.upcomingBookings()).timeZone, "America/Toronto");
    EXPECT_EQ(target(0), "/api/m/v1/inbox?limit=5&q=a%20b");
    EXPECT_EQ(target(1), "/api/m/v1/invoices?kind=all&limit=5&q=INV-7&tab=all");
    EXPECT_EQ(target(2), "/api/m/v1/bookings?limit=100&view=upcoming");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(org(i), "b-1") << i;
}

TEST_F(PaletteSourceLoopback, AFailureIsThrownAsTheClientsError) {
    server.enqueue(Reply::json(403, R"({"error":{"code":"forbidden","message":"No."}})"));
    EXPECT_THROW(get(source.customers("an")), APIError);
}

} // namespace
} // namespace tandro
