/*
 * Presses the model's steps through a real HTTP client and checks what the local server received:
 * method, escaped path, body and headers. Each test scripts replies by route, drives a step to its
 * end, then reads the recorded requests and the model's view, done, problem and busy. Idempotency
 * keys get the closest look, since a retry must repeat its key and a new press must not.
 */
#include "TandroApp/shipping/shipping_model.hpp"
#include "base/random/uuid.hpp"
#include "base/text/unicode.hpp"
#include "tests/TandroApp/shipping/shipping_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::shipping_test;

namespace {

// The shipping steps over the real client edge: libcurl against a server on 127.0.0.1.
struct ShippingLoopback : Fixture {
    std::shared_ptr<ShippingModel> model;

    // The client has to be switched to the loopback server before make() hands it to the model.
    ShippingLoopback() {
        overLoopback();
        model = make();
    }
    // Returns a copy, so a test must call it again after each step to see the new requests.
    std::vector<test::RecordedRequest> served() const { return server->requests(); }
};

struct StepCase {
    std::string name;
    std::function<rt::Task<void>(ShippingModel&)> press;
    std::string method, path, body;
};

TEST_F(ShippingLoopback, EachStepSendsItsBodyToItsPathUnderAFreshKey) {
    // The inputs carry the edge cases. The id "l 1" must arrive escaped as l%201, the pickup code
    // "12 34-5" shrinks to its digits 12345, and "abc" has no digits yet still sends an empty
    // code. A reason or code that isn't given leaves its field out of the body.
    const std::vector<StepCase> cases{
        {"buy without a parcel", [](ShippingModel& m) { return m.buyLabel(); }, "POST",
         "/api/m/v1/orders/o7/shipping/label", "{}"},
        {"cancel", [](ShippingModel& m) { return m.cancelLabel("l 1"); }, "DELETE",
         "/api/m/v1/orders/o7/shipping/labels/l%201", ""},
        {"on its way", [](ShippingModel& m) { return m.local("out", std::nullopt); }, "POST",
         "/api/m/v1/orders/o7/shipping/local", R"({"step":"out"})"},
        {"failed", [](ShippingModel& m) { return m.local("failed", "Nobody home"); }, "POST",
         "/api/m/v1/orders/o7/shipping/local", R"({"step":"failed","reason":"Nobody home"})"},
        {"ready", [](ShippingModel& m) { return m.pickup("ready", std::nullopt); }, "POST",
         "/api/m/v1/orders/o7/shipping/pickup", R"({"step":"ready"})"},
        {"collected", [](ShippingModel& m) { return m.pickup("collected", "12 34-5"); }, "POST",
         "/api/m/v1/orders/o7/shipping/pickup", R"({"step":"collected","code":"12345"})"},
        {"collected, letters only", [](ShippingModel& m) { return m.pickup("collected", "abc"); }, "POST",
         "/api/m/v1/orders/o7/shipping/pickup", R"({"step":"collected","code":""})"},
        {"approve", [](ShippingModel& m) { return m.decideReturn("r1", true); }, "POST",
         "/api/m/v1/orders/o7/shipping/returns/r1", R"({"approve":true})"},
        {"decline", [](ShippingModel& m) { return m.decideReturn("r1", false); }, "POST",
         "/api/m/v1/orders/o7/shipping/returns/r1", R"({"approve":false})"},
    };
    auto after = record();
    after.labels = {label("l1")};
    // Routes are written without the /api/m/v1 prefix but with the id already escaped, as it
    // travels.
    for (const auto* route : {"POST /orders/o7/shipping/label", "DELETE /orders/o7/shipping/labels/l%201",
                              "POST /orders/o7/shipping/local", "POST /orders/o7/shipping/pickup",
                              "POST /orders/o7/shipping/returns/r1"})
        reply(route, 200, stepJSON("Done.", after));
    std::vector<std::string> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = served().size();
        // Every step answers with the same record, so the view is emptied first; otherwise a case
        // could pass on what the previous one left.
        model->view = std::nullopt;
        drive(c.press(*model));
        const auto requests = served();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& r = requests.back();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.path);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
        ASSERT_TRUE(r.header("Idempotency-Key"));
        EXPECT_TRUE(isUuid(*r.header("Idempotency-Key")));
        EXPECT_EQ(*r.header("Idempotency-Key"), text::lowercased(*r.header("Idempotency-Key")));
        keys.push_back(*r.header("Idempotency-Key"));
        EXPECT_EQ(model->view.peek(), after);
        EXPECT_EQ(model->done.peek(), "Done.");
        EXPECT_FALSE(model->busy.peek());
    }
    // std::unique drops just neighbouring duplicates, so equal keys must be sorted together first.
    // It returns the end when it found none.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end()); // a new key for every press
}

TEST_F(ShippingLoopback, TheClientsRetriesOfOneStepReuseItsKeyAndTheNextPressMakesANewOne) {
    reply("POST /orders/o7/shipping/local", 200, stepJSON("On its way."));
    // The queued 503 is served ahead of the route's standing reply, so one press makes two
    // requests: the 503, then the 200.
    server->enqueue(test::Reply::json(503, errorBody("unavailable")));
    drive(model->local("out", std::nullopt));
    auto requests = served();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Idempotency-Key"), requests[1].header("Idempotency-Key"));
    EXPECT_EQ(model->done.peek(), "On its way.");

    drive(model->local("out", std::nullopt));
    requests = served();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[2].header("Idempotency-Key"), requests[1].header("Idempotency-Key"));
}

// A 200 is not enough: without its record the answer counts as failed, so its message isn't shown
// as done either.
TEST_F(ShippingLoopback, AStepAnswerWithoutItsRecordKeepsWhatWasShown) {
    model->view = record();
    reply("POST /orders/o7/shipping/pickup", 200, R"({"message":"Ready."})");
    drive(model->pickup("ready", std::nullopt));
    EXPECT_EQ(model->view.peek(), record());
    EXPECT_EQ(model->done.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
}

TEST_F(ShippingLoopback, WithoutABusinessNoStepIsSent) {
    // This second model shares the client and the server with the fixture's own, so the count of
    // zero covers every call below.
    auto none = make(std::nullopt);
    drive(none->buyLabel());
    drive(none->cancelLabel("l1"));
    drive(none->local("delivered", std::nullopt));
    drive(none->pickup("collected", "1"));
    drive(none->decideReturn("r1", true));
    drive(none->load());
    drive(none->print({"l1"}));
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(ShippingLoopback, ALabelFileArrivesAsItsBytes) {
    // The length is given because the text holds a NUL, where a string built from the pointer
    // alone would stop after 9 bytes. 19 counts the 18 bytes written plus the literal's closing
    // NUL. The byte 0xff can't occur in UTF-8, so handling the file as text would show up here.
    const std::string pdf("%PDF-1.4\n\0\xff binary", 19);
    reply("GET /orders/o7/shipping/labels/l1", test::Reply::text(200, pdf, "application/pdf"));
    drive(model->print({"l1"}));
    ASSERT_EQ(printing->jobs.size(), 1u);
    EXPECT_EQ(printing->jobs[0].files, std::vector<std::string>{pdf});
    EXPECT_EQ(printing->jobs[0].name, "Shipping label");
}

} // namespace
