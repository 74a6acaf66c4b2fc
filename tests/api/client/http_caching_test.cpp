#include "api/client/http_caching.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

// 1994-11-06 08:49:37 UTC.
constexpr std::int64_t sunday = 784111777;

TEST(HttpCaching, ReadsTheThreeFormsOfAnHttpDateAndNothingElse) {
    const struct {
        const char* text;
        std::optional<std::int64_t> at;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", sunday},
        {"Sunday, 06-Nov-94 08:49:37 GMT", sunday},
        {"Sun Nov  6 08:49:37 1994", sunday},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Tue, 29 Feb 2028 23:59:59 GMT", 1835481599},
        {"Wed, 29 Feb 2027 10:00:00 GMT", std::nullopt}, // not a leap year
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 CET", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHttpDate(c.text), c.at) << c.text;
}

// What each set of headers lets a cache do with an answer received at `now`.
TEST(HttpCaching, FreshnessComesFromTheAnswersHeaders) {
    const std::int64_t now = sunday;
    const struct {
        const char* name;
        HttpHeaders headers;
        bool kept;
        std::int64_t freshFor;
        bool mustRevalidate;
    } cases[] = {
        {"max-age", {{"Cache-Control", "max-age=600"}}, true, 600, false},
        {"max-age less the age",
         {{"Cache-Control", "public, max-age=600"}, {"Age", "100"}},
         true,
         500,
         false},
        {"max-age of another case and quoted",
         {{"cache-control", "Max-Age=\"60\", stale-if-error=9"}},
         true,
         60,
         false},
        {"the first of two max-ages",
         {{"Cache-Control", "max-age=60"}, {"Cache-Control", "max-age=9000"}},
         true,
         60,
         false},
        {"a max-age that is no number",
         {{"Cache-Control", "max-age=soon"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         true,
         0,
         false},
        {"a huge max-age",
         {{"Cache-Control", "max-age=99999999999999999999"}},
         true,
         std::int64_t{1} << 31,
         false},
        {"max-age over Expires",
         {{"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}, {"Cache-Control", "max-age=5"}},
         true,
         5,
         false},
        {"Expires less Date",
         {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         true,
         3600,
         false},
        {"Expires without Date", {{"Expires", "Sun, 06 Nov 1994 08:59:37 GMT"}}, true, 600, false},
        {"an Expires that is no date", {{"Expires", "0"}}, true, 0, false},
        {"a tenth since Last-Modified",
         {{"Last-Modified", "Sun, 06 Nov 1994 07:49:37 GMT"}},
         true,
         360,
         false},
        {"a tenth since Last-Modified, at most a day",
         {{"Last-Modified", "Thu, 01 Jan 1970 00:00:00 GMT"}},
         true,
         86400,
         false},
        {"nothing said", {}, true, 0, false},
        {"no-cache", {{"Cache-Control", "no-cache, max-age=600"}}, true, 0, true},
        {"must-revalidate", {{"Cache-Control", "max-age=600, must-revalidate"}}, true, 600, true},
        {"no-store", {{"Cache-Control", "max-age=600"}, {"Cache-Control", "no-store"}}, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = StoredAnswer::of(HttpResponse{200, c.headers, "png"}, now);
        ASSERT_EQ(stored.has_value(), c.kept);
        if (!stored)
            continue;
        EXPECT_EQ(stored->freshUntil - now, c.freshFor);
        EXPECT_EQ(stored->mustRevalidate, c.mustRevalidate);
        EXPECT_EQ(stored->body, "png");
        EXPECT_EQ(stored->fresh(now), c.freshFor > 0);
    }
}

// The validators go on the request that asks again; a 304 renews the answer with its own headers and, for
// what it does not say, the stored ones.
TEST(HttpCaching, ARevalidationAsksWithTheValidatorsAndRenewsTheAnswer) {
    auto stored = StoredAnswer::of(HttpResponse{200,
                                                {{"Cache-Control", "max-age=60"},
                                                 {"ETag", "\"v1\""},
                                                 {"Last-Modified", "Sun, 06 Nov 1994 08:00:00 GMT"},
                                                 {"Content-Type", "image/png"}},
                                                "png"},
                                   sunday);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->headers.size(), 3u); // the content type is nothing caching reads
    HttpRequest request;
    stored->askWhetherItHolds(request);
    EXPECT_EQ(request.header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(request.header("If-Modified-Since"), "Sun, 06 Nov 1994 08:00:00 GMT");

    stored->revalidated({{"ETag", "\"v2\""}}, sunday + 1000);
    EXPECT_EQ(stored->freshUntil, sunday + 1060);
    EXPECT_EQ(stored->etag(), "\"v2\"");
    stored->revalidated({{"Cache-Control", "max-age=5, must-revalidate"}}, sunday + 2000);
    EXPECT_EQ(stored->freshUntil, sunday + 2005);
    EXPECT_TRUE(stored->mustRevalidate);
    EXPECT_EQ(stored->body, "png");

    // A validator that would split the header line is not sent.
    StoredAnswer odd;
    odd.headers = {{"ETag", "\"a\"\r\nX-Evil: 1"}};
    HttpRequest plain;
    odd.askWhetherItHolds(plain);
    EXPECT_FALSE(plain.header("If-None-Match"));
}

TEST(HttpCaching, AStoredAnswerReadsBackFromItsFileAndAnyOtherFileReadsAsNone) {
    StoredAnswer stored;
    stored.body = std::string("\x89PNG\r\n\x1a\n\0binary\n", 16);
    stored.headers = {{"ETag", "W/\"x\""}, {"Cache-Control", "max-age=1"}};
    stored.freshUntil = sunday;
    stored.mustRevalidate = true;
    EXPECT_EQ(StoredAnswer::fromFile(stored.file()), stored);
    const std::string file = stored.file();
    for (const std::string& other :
         {std::string(), std::string("\x89PNG"), file.substr(0, 30),
          std::string("tandro stored answer\n{}\n"),
          std::string("tandro stored answer\n{\"version\":2,\"freshUntil\":0,\"mustRevalidate\":false,"
                      "\"headers\":[]}\nbody")})
        EXPECT_FALSE(StoredAnswer::fromFile(other)) << other;
}

} // namespace
