/*
 * Runs Home's loading through real HTTP against a local server, to check what goes over the wire
 * and how status codes end up in the model's state. Answers are registered by path before a load,
 * and the load is driven until it ends.
 */
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "tests/TandroApp/home/home_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <chrono>
#include <mutex>
#include <thread>

using namespace tandro;
using namespace tandro::home_test;
using test::LoopbackServer;
using test::Reply;

namespace {

// Home's loading over the real client edge: libcurl against a server on 127.0.0.1.
struct HomeLoopback : HomeFixture {
    // The home built with the fixture holds the client of that moment, so it is made again after
    // the switch to the loopback server.
    void SetUp() override {
        HomeFixture::SetUp();
        overLoopback();
        home = make(cache);
    }
    void answer(const std::string& path, Reply answer) { reply("GET /" + path, std::move(answer)); }
    // Runs the world without moving its clock, waiting (bounded, for real) for the I/O thread.
    void load(Space space) { drive(home->load(space)); }
};

} // namespace

TEST_F(HomeLoopback, TheDayAndItsTwoBookingsRequests) {
    answer("today", Reply::json(200, overview()));
    answer("bookings", Reply::json(200, page({item("b1", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z")})));
    load(Space::business("org-1"));
    ASSERT_TRUE(home->today.peek());
    ASSERT_TRUE(home->dayBookings.peek());
    // Both requests get the same page, so b1 arrives twice and must be kept once.
    EXPECT_EQ(home->dayBookings.peek()->size(), 1u);

    std::vector<test::RecordedRequest> bookings;
    for (const auto& r : server->requests())
        if (r.target.starts_with("/api/m/v1/bookings?"))
            bookings.push_back(r);
    ASSERT_EQ(bookings.size(), 2u);
    std::vector<std::string> views;
    for (const auto& r : bookings) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
        EXPECT_NE(r.target.find("limit=100"), std::string::npos);
        // Cutting from "view=" to the end gives just that parameter, as it stands last in the
        // query.
        views.push_back(r.target.substr(r.target.find("view=")));
    }
    // The two requests may reach the server in either order, so the views are sorted before they
    // are compared.
    std::sort(views.begin(), views.end());
    EXPECT_EQ(views, (std::vector<std::string>{"view=past", "view=upcoming"}));
}

TEST_F(HomeLoopback, TheFailureTable) {
    struct Case {
        const char* name;
        Reply reply;
        bool roleRefused;
        bool problem;
        bool today;
    };
    Case cases[] = {
        {"403", Reply::json(403, serverError("nope")), true, false, false},
        {"\"forbidden\"", Reply::json(400, serverError("forbidden")), true, false, false},
        {"\"not_a_member\"", Reply::json(409, serverError("not_a_member")), true, false, false},
        {"404", Reply::json(404, serverError("not_found")), false, true, false},
        {"signed out", Reply::json(401, serverError("unauthorized")), false, false, false},
        {"not available", Reply::json(501, ""), false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind; each case also loads a business id of its own.
        home->reset();
        answer("today", c.reply);
        answer("me/today", Reply::json(200, meDay()));
        load(Space::business("org-" + std::string(c.name)));
        EXPECT_EQ(home->notForThisRole.peek(), c.roleRefused);
        EXPECT_EQ(home->problem.peek().has_value(), c.problem);
        EXPECT_EQ(home->today.peek().has_value(), c.today);
        // The personal day is there only where the role was refused, because Home then asks for it
        // from its own address.
        EXPECT_EQ(home->meDay().has_value(), c.roleRefused);
        EXPECT_FALSE(home->loading.peek());
    }
}
