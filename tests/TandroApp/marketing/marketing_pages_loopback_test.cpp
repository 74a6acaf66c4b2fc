/*
 * Runs the pages model through a real HTTP client against a server on the loopback address, so
 * that methods, paths, bodies and headers are checked as the server receives them. The fixture
 * builds the model on that edge and registers a reply for each route. A test then drives the calls
 * to their end one after another, and later calls use items that earlier ones read. At the end the
 * recorded requests are compared with a table of routes.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "tests/TandroApp/marketing/pages_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::pages_test;

namespace {

using M = MarketingPagesModel;

// The fourteen endpoints of the pages over the real client edge: libcurl against a server on 127.0.0.1.
struct PagesLoopback : Fixture {
    PagesLoopback() {
        // Comes before make(), so that the model is built on the loopback edge.
        overLoopback();
        model = make();
        // Replies are keyed by method and path together, because the post list and the campaign
        // list each share their path with the POST that adds to them.
        reply("GET /marketing/reviews", 200, json::encode(reviews({review("r1", "Thanks!")})));
        reply(
            "POST /marketing/reviews/r1/draft", 200,
            R"({"draft":{"id":"d2","threadId":"t1","body":"Thank you!","tandro":true,"editor":null,"held":false}})");
        reply("POST /marketing/reviews/r1/reply", 200, R"({"outcome":"sent","message":"Posted on Google."})");
        reply("GET /marketing/social/posts", 200, json::encode(socialList({post("p1"), post("p2")})));
        reply("POST /marketing/social/posts", 201, postAnswer(post("p3")));
        reply("POST /marketing/social/posts/p1/approve", 200, postAnswer(post("p1", "Approved")));
        reply("PUT /marketing/social/posts/p1", 200, postAnswer(post("p1", "Changed")));
        reply("DELETE /marketing/social/posts/p2", 200, R"({"deleted":true})");
        reply("GET /marketing/email/campaigns", 200, json::encode(emails({campaign("c1")})));
        reply("GET /marketing/email/campaigns/c1", 200, json::encode(detail(campaign("c1"))));
        reply("POST /marketing/email/campaigns/c1/send", 200,
              json::encode(MarketingEmailCampaignSendResponse{{campaign("c1", "scheduled")}}));
        reply("POST /marketing/email/campaigns/c1/cancel", 200,
              json::encode(MarketingEmailCampaignCancelResponse{{campaign("c1", "cancelled")}}));
        reply("GET /marketing/email/new", 200, json::encode(newEmailChoices()));
        reply("POST /marketing/email/campaigns", 201, json::encode(detail(campaign("c1"))));
    }

    /// The requests the server saw for one method and path.
    std::vector<test::RecordedRequest> served(const std::string& method, const std::string& path) const {
        // Keeps the server's order, so element 0 is the first request to a route even when a list
        // was read again later.
        std::vector<test::RecordedRequest> out;
        // Compares the target only up to its question mark, so the read with ?show=all still
        // matches its plain path. Without a query find gives npos, and substr then takes the whole
        // target.
        for (const auto& r : server->requests())
            if (r.method == method && r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
};

/// Runs one call of the model to its end (named, as g++ 12 wants for awaited calls).
template <class T> rt::Task<void> step(rt::Task<T> call) {
    (void)co_await std::move(call);
}
// Chosen over the template for calls without a result, since a plain function wins when both match
// equally. The task is taken by value and so lives in the coroutine frame until it has ended.
rt::Task<void> step(rt::Task<void> call) {
    co_await std::move(call);
}

TEST_F(PagesLoopback, EveryEndpointGoesToItsPathWithTheBusinessAndItsBody) {
    using Intent = MarketingSocialPostNewBody::Intent;
    const auto m = model;
    drive(step(m->loadReviews()));
    // A copy, because draft and reply both read the reviews again and replace the list it came
    // from.
    const auto first = m->reviews.peek()->reviews.at(0);
    drive(step(m->draft(first)));
    drive(step(m->reply(first, "Thank you!")));
    drive(step(m->loadSocial()));
    // Also a copy: approve, edit and delete_ change the model's own list, while posts.at(1) here
    // goes on naming p2.
    const auto posts = m->social.peek()->posts;
    drive(step(m->approve(posts.at(0))));
    // Only the changed text goes into the body; the two empty arguments leave no key behind.
    drive(step(m->edit(posts.at(0), "Changed", std::nullopt, std::nullopt)));
    drive(step(m->delete_(posts.at(1))));
    drive(step(m->newPost("Hello", std::nullopt, {"a1"}, M::PostWhen::next(), Intent(Intent::schedule))));
    drive(step(m->loadEmail()));
    drive(step(m->open(m->email.peek()->campaigns.at(0))));
    drive(step(m->send("c1", MarketingEmailCampaignSendBody::At{"2026-03-04", "09:30"})));
    drive(step(m->cancel("c1")));
    drive(step(m->loadNewEmail()));
    drive(step(m->createEmail(M::TileKey("offer"), {"en"}, false)));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    struct Route {
        std::string method, path, body;
        bool idempotent;
    };
    // Bodies are compared as exact text, key order included. The draft request names d-r1, the
    // draft kept on the review, while the reply names none, because "Thank you!" is not the kept
    // "Thanks!". The GET rows expect no Idempotency-Key, and the POST, PUT and DELETE rows expect
    // one.
    const std::vector<Route> routes{
        {"GET", "marketing/reviews", "", false},
        {"POST", "marketing/reviews/r1/draft", R"({"replaceDraftId":"d-r1"})", true},
        {"POST", "marketing/reviews/r1/reply", R"({"text":"Thank you!"})", true},
        {"GET", "marketing/social/posts", "", false},
        {"POST", "marketing/social/posts/p1/approve", "{}", true},
        {"PUT", "marketing/social/posts/p1", R"({"text":"Changed"})", true},
        {"DELETE", "marketing/social/posts/p2", "", true},
        {"POST", "marketing/social/posts",
         R"({"text":"Hello","accountIds":["a1"],"when":{"kind":"next"},"intent":"schedule"})", true},
        {"GET", "marketing/email/campaigns", "", false},
        {"GET", "marketing/email/campaigns/c1", "", false},
        {"POST", "marketing/email/campaigns/c1/send", R"({"at":{"date":"2026-03-04","time":"09:30"}})", true},
        {"POST", "marketing/email/campaigns/c1/cancel", "{}", true},
        {"GET", "marketing/email/new", "", false},
        {"POST", "marketing/email/campaigns", R"({"tile":"offer","languages":["en"],"writer":"template"})",
         true},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.method + " " + route.path);
        const auto seen = served(route.method, route.path);
        // Has to stop the test here, since seen[0] below would read past the end of an empty
        // vector.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].body, route.body);
        EXPECT_EQ(seen[0].header("X-Korvanel-Org"), "org-1");
        EXPECT_EQ(seen[0].header("Idempotency-Key").has_value(), route.idempotent);
    }
    // The default filter travels in the query, which served() ignores when it matches the path.
    EXPECT_TRUE(served("GET", "marketing/social/posts")[0].target.ends_with("?show=all"));
    // done holds only the latest confirmation, and createEmail ran last.
    EXPECT_EQ(model->done.peek(), "Draft started.");
    EXPECT_EQ(model->social.peek()->posts.size(), 2u); // read again after the new post
    EXPECT_EQ(model->campaign.peek(), detail(campaign("c1")));
}

TEST_F(PagesLoopback, ARefusalShowsTheServicesWords) {
    // Takes the place of the 200 that the constructor registered for this route.
    reply("POST /marketing/reviews/r1/reply", 403, errorBody("forbidden", "Only the owner can reply."));
    // No reviews were loaded before this: a reply needs only the review it is given.
    drive(step(model->reply(review("r1"), "Thanks")));
    EXPECT_EQ(model->problem.peek(), (Problem{"Only the owner can reply.", "", Problem::Tone::attention}));
    EXPECT_EQ(model->done.peek(), std::nullopt);
}

} // namespace
