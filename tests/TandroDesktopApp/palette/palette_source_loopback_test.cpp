/*
 * Checks the palette's reads both by what comes back and by what the server recorded. A test
 * scripts a reply for a route, get() runs one read to its end and returns its value or throws its
 * error, and target() and org() then look up the recorded requests by index.
 */
#include "TandroDesktopApp/palette/palette_source.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tandro {
namespace {

using namespace feature_test;

// The palette's reads over the real client edge: libcurl against a server on 127.0.0.1.
struct PaletteSourceLoopback : FeatureFixture {
    void SetUp() override {
        FeatureFixture::SetUp();
        overLoopback();
        source = std::make_shared<LivePaletteSource>(client, "b-1");
    }
    std::shared_ptr<LivePaletteSource> source;

    // Stores the error instead of letting it leave the coroutine, so the driven task ends
    // normally. Both pointers refer to locals of get(), so the task has to finish before get()
    // returns.
    template <class T>
    static rt::Task<void> into(rt::Task<T> task, std::optional<T>* out, std::exception_ptr* error) {
        try {
            *out = co_await std::move(task);
        } catch (...) {
            *error = std::current_exception();
        }
    }
    template <class T> T get(rt::Task<T> task) {
        std::optional<T> value;
        std::exception_ptr error;
        drive(into(std::move(task), &value, &error));
        if (error)
            std::rethrow_exception(error);
        // value() throws if the read left neither a value nor an error, so an unfinished read
        // fails the test.
        return std::move(value.value());
    }
    std::string target(std::size_t i = 0) const { return server->requests().at(i).target; }
    std::optional<std::string> org(std::size_t i = 0) const {
        return server->requests().at(i).header("X-Korvanel-Org");
    }
};

TEST_F(PaletteSourceLoopback, CustomersAskForFiveAndComeBackWhole) {
    CustomersResponse answer{};
    // Seven items answer a request that says limit=5, and all seven are expected back: the source
    // doesn't cut the list itself.
    for (int i = 0; i < 7; ++i) {
        CustomersResponse::Item c{};
        c.id = "c-" + std::to_string(i);
        c.name = "Ann " + std::to_string(i);
        answer.items.push_back(c);
    }
    reply("GET /customers", 200, json::encode(answer));
    const auto people = get(source->customers("an"));
    EXPECT_EQ(people, answer.items);
    EXPECT_EQ(target(), "/api/m/v1/customers?limit=5&q=an");
}

TEST_F(PaletteSourceLoopback, EachReadNamesItsQueryAndTheBusinessOfTheOpening) {
    // The client moves to b-2 after the source was built with b-1, so the headers below show whose
    // business the reads carry.
    client->setOrgId("b-2");
    reply("GET /inbox", 200, json::encode(InboxListResponse{}));
    reply("GET /invoices", 200, json::encode(InvoicesResponse{}));
    BookingsResponse bookings{};
    bookings.timeZone = "America/Toronto";
    reply("GET /bookings", 200, json::encode(bookings));
    EXPECT_TRUE(get(source->conversations("a b")).empty());
    EXPECT_TRUE(get(source->invoices("INV-7")).empty());
    EXPECT_EQ(get(source->upcomingBookings()).timeZone, "America/Toronto");
    // Targets are compared as whole strings, so the order of the parameters and the %20 for the
    // space count too.
    EXPECT_EQ(target(0), "/api/m/v1/inbox?limit=5&q=a%20b");
    EXPECT_EQ(target(1), "/api/m/v1/invoices?kind=all&limit=5&q=INV-7&tab=all");
    EXPECT_EQ(target(2), "/api/m/v1/bookings?limit=100&view=upcoming");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(org(i), "b-1") << i;
}

TEST_F(PaletteSourceLoopback, AFailureIsThrownAsTheClientsError) {
    reply("GET /customers", 403, errorBody("forbidden"));
    EXPECT_THROW(get(source->customers("an")), APIError);
}

} // namespace
} // namespace tandro
