/*
 * Checks, with no network, how APIClient turns failures into APIError values and how long it would
 * wait before a repeat. Each table feeds one function directly: status, headers and body become a
 * server error, URLError numbers become offline, timedOut or transport, and an error with its
 * attempt number becomes a wait or nothing. Rows share one loop, so each prints its label or
 * number when it fails.
 */
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using Code = APIError::Code;

// Shortens the expected values below. An omitted retry or field means absent, and as errors are
// compared whole, an unexpected one fails the row.
APIError server(std::int64_t status, std::string code, std::string message,
                std::optional<std::int64_t> retry = {}, std::optional<std::string> field = {}) {
    return APIError(APIError::server{status, Code(std::move(code)), std::move(message), retry, field});
}

TEST(ServerError, Translation) {
    struct Case {
        const char* what;
        std::int64_t status;
        HttpHeaders headers;
        std::string body;
        APIError expected;
    };
    const std::string envelope =
        R"({"error":{"code":"rate_limited","message":"Slow down","retryAfterSeconds":7}})";
    // A valid envelope supplies code, message and retry time, and the header fills in a retry time
    // the envelope lacks: 7 in the body beats 30 in the header, while "+5" gives 5 where the body
    // has none. Without a valid envelope the message comes from the status and the code is
    // "failed", except for 401 and 429, which have their own. One wrongly typed member, "7" in
    // quotes, discards the entire envelope. A header counts if all of it is an integer, so -2 is
    // kept and "5s" is not.
    const std::vector<Case> cases = {
        {"501 wins over the body",
         501,
         {},
         R"({"error":{"code":"invalid","message":"m"}})",
         APIError(APIError::notAvailable{})},
        {"envelope retry wins over header",
         429,
         {{"Retry-After", "30"}},
         envelope,
         server(429, "rate_limited", "Slow down", 7)},
        {"empty 429 takes header",
         429,
         {{"Retry-After", "3"}},
         "",
         server(429, "rate_limited", "too many requests", 3)},
        {"html 503", 503, {}, "<html>busy</html>", server(503, "failed", "service unavailable")},
        {"non-JSON 401", 401, {}, "nope", server(401, "unauthorized", "unauthorized")},
        {"envelope field and header retry",
         400,
         {{"retry-after", "+5"}},
         R"({"error":{"code":"invalid","message":"Bad name","field":"name","extra":1},"other":2})",
         server(400, "invalid", "Bad name", 5, "name")},
        {"negative header", 404, {{"Retry-After", "-2"}}, "", server(404, "failed", "not found", -2)},
        {"unit suffix ignored", 404, {{"Retry-After", "5s"}}, "", server(404, "failed", "not found")},
        {"http date ignored",
         503,
         {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}},
         "",
         server(503, "failed", "service unavailable")},
        {"wrongly typed field is no envelope",
         409,
         {},
         R"({"error":{"code":"conflict","message":"m","retryAfterSeconds":"7"}})",
         server(409, "failed", "conflict")},
        {"unknown code kept",
         418,
         {},
         R"({"error":{"code":"teapot_time","message":"m"}})",
         server(418, "teapot_time", "m")},
        {"302 is an error too", 302, {{"Location", "/x"}}, "", server(302, "failed", "found")},
    };
    for (const auto& c : cases) {
        // The head is built in place from the row, so no transport or client object is needed.
        EXPECT_EQ(APIClient::serverError(HttpResponseHead{c.status, c.headers}, c.body), c.expected)
            << c.what;
    }
}

TEST(ServerError, RetryAfterOutOfRangeGivesNothing) {
    // Twenty nines are more than a 64-bit integer can hold. The value is dropped, not clamped to
    // the largest one, which would read as an enormous wait.
    auto e = APIClient::serverError({503, {{"Retry-After", "99999999999999999999"}}}, "");
    EXPECT_EQ(e.retryAfterSeconds(), std::nullopt);
}

TEST(URLErrorMapping, Codes) {
    struct Case {
        int code;
        APIError expected;
    };
    // Failures to reach the server fold into offline and -1001 becomes timedOut. The rest,
    // cancellation (-999) among them, become transport with the number kept as text, so that the
    // cause is still visible.
    const std::vector<Case> cases = {
        {-1009, APIError(APIError::offline{})},          {-1005, APIError(APIError::offline{})},
        {-1004, APIError(APIError::offline{})},          {-1003, APIError(APIError::offline{})},
        {-1006, APIError(APIError::offline{})},          {-1020, APIError(APIError::offline{})},
        {-1018, APIError(APIError::offline{})},          {-1001, APIError(APIError::timedOut{})},
        {-1202, APIError(APIError::transport{"-1202"})}, {-999, APIError(APIError::transport{"-999"})},
        {-1, APIError(APIError::transport{"-1"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(APIClient::map(URLError(c.code)), c.expected) << c.code;
    }
}

TEST(APIErrorValues, DerivedProperties) {
    // Either part is enough: the code rate_limited makes even a 400 transient, and the status 429
    // or 500 does so under the plain code "failed".
    EXPECT_TRUE(server(400, "rate_limited", "m").isTransient());
    EXPECT_TRUE(server(429, "failed", "m").isTransient());
    EXPECT_TRUE(server(500, "failed", "m").isTransient());
    EXPECT_FALSE(server(404, "not_found", "m").isTransient());
    EXPECT_TRUE(APIError(APIError::offline{}).isTransient());
    EXPECT_TRUE(APIError(APIError::timedOut{}).isTransient());
    for (const auto& e : {APIError(APIError::transport{"-1"}), APIError(APIError::notAvailable{}),
                          APIError(APIError::signedOut{}), APIError(APIError::unreadable{"x"}),
                          APIError(APIError::missingPathParameter{"id"})}) {
        EXPECT_FALSE(e.isTransient()) << e.what();
    }
    // Code and retry time belong to server errors; other kinds answer with nothing instead of a
    // default.
    EXPECT_EQ(APIError(APIError::offline{}).code(), std::nullopt);
    EXPECT_EQ(APIError(APIError::offline{}).retryAfterSeconds(), std::nullopt);
    EXPECT_EQ(server(429, "rate_limited", "m", 4).code(), Code("rate_limited"));
    EXPECT_EQ(server(429, "rate_limited", "m", 4).retryAfterSeconds(), 4);
    // The retry time takes part in equality, which the translation table relies on to notice a
    // wrong one.
    EXPECT_NE(server(429, "rate_limited", "m", 4), server(429, "rate_limited", "m"));
}

TEST(RetryWait, Table) {
    auto tokens = std::make_shared<MemoryTokenStore>(std::nullopt, "d");
    // The transport is null because retryWait sends nothing. The last argument returns the upper
    // bound it is given in place of some value below it, which makes the expected waits exact.
    APIClient client(APIClient::Configuration("https://x", "ua"), tokens, nullptr, {},
                     [](double upper) { return upper; });
    struct Case {
        const char* what;
        APIError error;
        std::int64_t attempt;
        bool repeatable;
        std::optional<double> expected;
    };
    // A 503 is repeated if the request is repeatable, after 0.75 and then 1.25 seconds. A 429 is
    // repeated even when the request is not, after 0.5 and then 1.0. A retry time from the server
    // replaces the backoff: 2 and 8 are used as given, 20 rules the repeat out, and 0 falls back
    // to 0.5. The third attempt is the last for both.
    const std::vector<Case> cases = {
        {"503 repeatable, first", server(503, "failed", "m"), 1, true, 0.75},
        {"503 repeatable, second", server(503, "failed", "m"), 2, true, 1.25},
        {"503 at the last attempt", server(503, "failed", "m"), 3, true, std::nullopt},
        {"503 not repeatable", server(503, "failed", "m"), 1, false, std::nullopt},
        {"429 retry-after 2", server(429, "rate_limited", "m", 2), 1, false, 2.0},
        {"429 retry-after 20 is too long", server(429, "rate_limited", "m", 20), 1, true, std::nullopt},
        {"429 retry-after 8 is accepted", server(429, "rate_limited", "m", 8), 1, true, 8.0},
        {"429 retry-after 0 waits the backoff", server(429, "rate_limited", "m", 0), 1, true, 0.5},
        {"429 none, first", server(429, "rate_limited", "m"), 1, false, 0.5},
        {"429 none, second", server(429, "rate_limited", "m"), 2, false, 1.0},
        {"429 none, third", server(429, "rate_limited", "m"), 3, false, std::nullopt},
        {"400", server(400, "invalid", "m"), 1, true, std::nullopt},
        {"offline is the loop's", APIError(APIError::offline{}), 1, true, std::nullopt},
        {"timed out", APIError(APIError::timedOut{}), 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // An absent wait means that the error goes to the caller without another try.
        EXPECT_EQ(client.retryWait(c.error, c.attempt, c.repeatable), c.expected) << c.what;
    }
}

} // namespace
} // namespace tandro
