/*
 * Checks that the model's paging, merging and zone adoption hold when its requests make a real
 * HTTP round trip. SetUp switches the fixture to the server, installs a handler that forwards to
 * `answerWith`, and then builds the model from the client in place at that point. A test sets
 * `answerWith` before it loads, because the handler calls it for each request, and afterwards
 * examines what the server recorded.
 */
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace tandro;
using namespace tandro::bookings_test;
using test::Reply;

namespace {

std::string row(const std::string& id, const std::string& startsAt, const std::string& status = "confirmed") {
    return R"({"id":")" + id + R"(","status":")" + status + R"(","startsAt":")" + startsAt +
           R"(","endsAt":")" + startsAt +
           R"(","name":"N","email":"n@example.com","type":{"id":"s1","name":"Fit"},"host":{"id":"h1","name":"H"},)"
           R"("attendance":null,"customerId":null})";
}

// A team but no services, so the model's list of services is still empty after a round.
const std::string noTypesJSON = R"({"types":[],"team":[{"id":"h1","name":"Maya","inPortal":true}]})";

// Loading over the real client edge: libcurl against a server on 127.0.0.1.
struct BookingsLoopback : FeatureFixture {
    std::shared_ptr<BookingsModel> model;
    std::mutex mutex;
    std::function<Reply(const test::RecordedRequest&)> answerWith;

    void SetUp() override {
        FeatureFixture::SetUp();
        overLoopback();
        server->setHandler([this](const test::RecordedRequest& r) {
            // Lets one answer be made at a time, whichever threads the handler is called on.
            std::lock_guard lock(mutex);
            return answerWith(r);
        });
        model = std::make_shared<BookingsModel>(client, "org-1");
        model->timeZone = TimeZone("Europe/London");
        model->locale = text::Locale("en_GB");
        model->anchor = at("2026-10-05T10:00:00Z");
        model->clock = [] { return at("2026-10-05T10:00:00Z"); };
    }
    void load() { drive(app::keepingAlive(model, model->load())); }
    // Inside the fixture and its tests this hides the header's param. It leaves percent-encoding
    // alone, which is why the expected times contain %3A.
    static std::string param(const std::string& target, const std::string& name) {
        // Without a `?` the find gives npos, npos + 1 wraps to 0, and the whole target is
        // searched.
        const std::string query = "&" + target.substr(target.find('?') + 1) + "&";
        const auto at = query.find("&" + name + "=");
        if (at == std::string::npos)
            return "";
        const auto from = at + name.size() + 2;
        return query.substr(from, query.find('&', from) - from);
    }
    std::vector<test::RecordedRequest> lists(const std::string& view) {
        std::vector<test::RecordedRequest> out;
        // The `?` in the prefix keeps out booking-types and the paths below bookings.
        for (const auto& r : server->requests())
            if (r.target.starts_with("/api/m/v1/bookings?") && param(r.target, "view") == view)
                out.push_back(r);
        return out;
    }
};

TEST_F(BookingsLoopback, BothListsArePagedFiveTimesAtMostMergedAndTheBusinessZoneAdoptedOnce) {
    answerWith = [](const test::RecordedRequest& r) {
        if (r.target.starts_with("/api/m/v1/booking-types"))
            return Reply::json(200, noTypesJSON);
        const std::string view = param(r.target, "view");
        const std::string cursor = param(r.target, "cursor");
        // The cursor is the page number, and each answer names a next one, so nothing but the
        // model's own limit ends a list.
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
    // Two rounds are expected: one request for the types in each (2), and five pages of two lists
    // in each (10 + 10).
    load();
    // No services yet, so the second round asks for the types again.
    EXPECT_EQ(server->requestCount(), 2u + 10u + 10u);
    for (const std::string view : {"upcoming", "past"}) {
        const auto pages = lists(view);
        ASSERT_EQ(pages.size(), 10u);
        EXPECT_EQ(param(pages[0].target, "cursor"), "");
        EXPECT_EQ(param(pages[4].target, "cursor"), "4");
        EXPECT_EQ(param(pages[0].target, "limit"), "100");
        EXPECT_EQ(pages[0].header("X-Korvanel-Org"), "org-1");
        // The second round asks for the New York day.
        EXPECT_EQ(param(pages[0].target, "from"), "2026-10-04T23%3A00%3A00.000Z");
        // Pages 0 to 4 are the first round and 5 to 9 the second. Midnight on the 5th is 23:00Z
        // the day before in London, but 04:00Z in New York.
        EXPECT_EQ(param(pages[9].target, "from"), "2026-10-05T04%3A00%3A00.000Z");
    }
    EXPECT_EQ(model->timeZone.peek(), TimeZone("America/New_York"));
    std::vector<std::string> ids;
    // A "!" marks a cancelled booking, so the plain "both" expected below proves that the past
    // list's copy lost.
    for (const auto& b : model->bookings.peek())
        ids.push_back(b.id + (b.status.rawValue == "cancelled" ? "!" : ""));
    // Sorted by start: three at 08:00, then a pair for each hour from 10:00, with upcoming ahead
    // of past on a tie.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"both", "same", "same2", "upcoming0", "past0", "upcoming1", "past1",
                                        "upcoming2", "past2", "upcoming3", "past3", "upcoming4", "past4"}));
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->problem.peek());
}

TEST_F(BookingsLoopback, ASignedOutAnswerLeavesTheProblemAsItWas) {
    const Problem earlier{"Earlier.", "", Problem::Tone::bad};
    // Put there beforehand so that either clearing or replacing it would be noticed.
    model->problem = earlier;
    answerWith = [](const test::RecordedRequest&) {
        return Reply::json(401, R"({"error":{"code":"unauthorized","message":""}})");
    };
    load();
    EXPECT_EQ(model->problem.peek(), earlier);
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

} // namespace
