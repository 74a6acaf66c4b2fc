/*
 * Checks which answers a private HTTP cache keeps, how long they stay fresh and how they are
 * renewed. A received response goes through StoredAnswer::of, which returns nothing or an answer
 * with a freshUntil time. A stale one puts its validators on a new request, and revalidated then
 * moves its time on from the headers of a 304. Every step that depends on the clock takes the time
 * as an argument, so the tables can expect exact seconds. The file form must give back an equal
 * answer, or none when the content is not recognised.
 */
#include "api/client/http_caching.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

// 1994-11-06 08:49:37 UTC.
constexpr std::int64_t sunday = 784111777;
// 2026-12-30 00:00:00 UTC.
constexpr std::int64_t today = 1798588800;

// The parser takes the clock as its second argument because a two-digit year has no century of its
// own. Read at 2026-12-30 00:00:00, 30-Dec-76 00:00:00 is exactly 50 years ahead and stays 2076,
// while eight hours later on that day is past the limit and becomes 1976.
TEST(HttpCaching, ReadsTheThreeFormsOfAnHttpDateAndNothingElse) {
    const struct {
        const char* text;
        // Empty means the text must be refused, which differs from 0, the valid time of 1 January
        // 1970.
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
        // An RFC 850 year is never more than 50 years ahead of today: 70 to 76 are of this century.
        {"Thursday, 01-Jan-70 00:00:00 GMT", 3155760000},
        {"Tuesday, 31-Dec-75 23:59:59 GMT", 3345062399},
        {"Wednesday, 30-Dec-76 00:00:00 GMT", 3376512000},
        {"Wednesday, 30-Dec-76 08:00:00 GMT", 220780800},
        {"Friday, 31-Dec-76 00:00:00 GMT", 220838400},
        {"Saturday, 01-Jan-77 00:00:00 GMT", 220924800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHttpDate(c.text, today), c.at) << c.text;
    // Read against the clock, not a fixed year: in 1994, 70 was 1970.
    EXPECT_EQ(parseHttpDate("Thursday, 01-Jan-70 00:00:00 GMT", sunday), 0);
    // The date equals the clock here, so it is not ahead at all and 94 stays 1994.
    EXPECT_EQ(parseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT", sunday), sunday);
}

// What each set of headers lets a cache do with an answer received at `now`.
TEST(HttpCaching, FreshnessComesFromTheAnswersHeaders) {
    // The clock stands at 08:49:37 on the day used in the date headers, so an Expires of 09:49:37
    // is 3600 seconds away.
    const std::int64_t now = sunday;
    const struct {
        const char* name;
        HttpHeaders headers;
        // False means that of() returns no answer at all, as for no-store, even when a max-age
        // stands beside it.
        bool kept;
        // Seconds from now to freshUntil. A max-age of 600 less an Age of 100 leaves 500. With
        // only a Last-Modified one hour back, a tenth of 3600 gives 360, and the same rule stops
        // at 86400 for a date in 1970. A max-age too large to hold counts as 2^31 instead of
        // overflowing.
        std::int64_t freshFor;
        // Both no-cache and must-revalidate set this, but no-cache also takes away the freshness
        // that max-age=600 would give.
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
        // Binds shared caches only; this one is private.
        {"proxy-revalidate", {{"Cache-Control", "max-age=600, proxy-revalidate"}}, true, 600, false},
        {"no-store", {{"Cache-Control", "max-age=600"}, {"Cache-Control", "no-store"}}, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = StoredAnswer::of(HttpResponse{200, c.headers, "png"}, now);
        // An ASSERT leaves the test on a mismatch, so the lines below cannot read through an empty
        // optional.
        ASSERT_EQ(stored.has_value(), c.kept);
        // Reached with no answer only in rows that expect none, which have no fields to compare.
        if (!stored)
            continue;
        EXPECT_EQ(stored->freshUntil - now, c.freshFor);
        EXPECT_EQ(stored->mustRevalidate, c.mustRevalidate);
        EXPECT_EQ(stored->body, "png");
        // Freshness ends at freshUntil itself: an answer fresh for 0 seconds is already stale at
        // the moment it is received.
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
    // The stored ETag goes out as If-None-Match and Last-Modified as If-Modified-Since, both
    // exactly as the server wrote them, quotes included.
    stored->askWhetherItHolds(request);
    EXPECT_EQ(request.header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(request.header("If-Modified-Since"), "Sun, 06 Nov 1994 08:00:00 GMT");

    // This 304 says nothing about lifetime, so the stored max-age=60 counts again from its
    // arrival: 1000 + 60 gives 1060. The new ETag replaces the old one.
    stored->revalidated({{"ETag", "\"v2\""}}, sunday + 1000);
    EXPECT_EQ(stored->freshUntil, sunday + 1060);
    EXPECT_EQ(stored->etag(), "\"v2\"");
    // Now the 304 brings its own Cache-Control, which replaces the stored one: 2000 + 5 gives
    // 2005. A 304 has no body, so the first body must survive both renewals.
    stored->revalidated({{"Cache-Control", "max-age=5, must-revalidate"}}, sunday + 2000);
    EXPECT_EQ(stored->freshUntil, sunday + 2005);
    EXPECT_TRUE(stored->mustRevalidate);
    EXPECT_EQ(stored->body, "png");

    // A validator that would split the header line is not sent.
    StoredAnswer odd;
    // The headers are set directly, without going through of(), so what is tested is the check
    // made when the request is written.
    odd.headers = {{"ETag", "\"a\"\r\nX-Evil: 1"}};
    HttpRequest plain;
    odd.askWhetherItHolds(plain);
    EXPECT_FALSE(plain.header("If-None-Match"));
}

// A 304 renews the answer as of when it came: its own Date, else the time it was received.
TEST(HttpCaching, ARenewedAnswerIsAsOldAsThe304) {
    const struct {
        const char* name;
        HttpHeaders first;
        HttpHeaders notModified;
        std::int64_t freshFor; // after the 304, received 1000 s after the first answer
        // The Date held after the renewal. Without one in the 304 it becomes the time of receipt,
        // 08:49:37 plus 1000 s, or 09:06:17. A 304 dated 09:06:07 is already ten seconds old on
        // arrival, which leaves 50 of its 60 seconds. A kept Expires of 09:49:37 is measured from
        // the new Date and gives 2600, where the old Date would give 3600 again.
        std::optional<std::string> date;
    } cases[] = {
        {"a 304 without a Date",
         {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Cache-Control", "max-age=60"}},
         {{"ETag", "\"v2\""}},
         60,
         "Sun, 06 Nov 1994 09:06:17 GMT"},
        {"a 304 without a Date, its own max-age",
         {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Cache-Control", "max-age=60"}},
         {{"Cache-Control", "max-age=600"}},
         600,
         "Sun, 06 Nov 1994 09:06:17 GMT"},
        {"a 304 with its own Date",
         {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Cache-Control", "max-age=60"}},
         {{"Date", "Sun, 06 Nov 1994 09:06:07 GMT"}},
         50,
         "Sun, 06 Nov 1994 09:06:07 GMT"},
        {"an Expires kept",
         {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         {},
         2600,
         "Sun, 06 Nov 1994 09:06:17 GMT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = StoredAnswer::of(HttpResponse{200, c.first, "png"}, sunday);
        ASSERT_TRUE(stored);
        stored->revalidated(c.notModified, sunday + 1000);
        EXPECT_EQ(stored->freshUntil - (sunday + 1000), c.freshFor);
        EXPECT_EQ(findHeader(stored->headers, "Date"), c.date);
        // The renewed answer, with its merged headers and new Date, must also survive being
        // written and read.
        EXPECT_EQ(StoredAnswer::fromFile(stored->file()), stored);
    }
}

TEST(HttpCaching, AStoredAnswerReadsBackFromItsFileAndAnyOtherFileReadsAsNone) {
    StoredAnswer stored;
    // The length is given because the body holds a zero byte, where a plain C string would end.
    // Its line breaks check that the body is not taken for part of the lines above it in the file.
    stored.body = std::string("\x89PNG\r\n\x1a\n\0binary\n", 16);
    stored.headers = {{"ETag", "W/\"x\""}, {"Cache-Control", "max-age=1"}};
    stored.freshUntil = sunday;
    stored.mustRevalidate = true;
    EXPECT_EQ(StoredAnswer::fromFile(stored.file()), stored);
    const std::string file = stored.file();
    // The samples run from an empty file, a bare image start and a file cut after 30 bytes to one
    // with every field but another version number. Each must read as no answer, not as a partly
    // filled one.
    for (const std::string& other :
         {std::string(), std::string("\x89PNG"), file.substr(0, 30),
          std::string("tandro stored answer\n{}\n"),
          std::string("tandro stored answer\n{\"version\":2,\"freshUntil\":0,\"mustRevalidate\":false,"
                      "\"headers\":[]}\nbody")})
        EXPECT_FALSE(StoredAnswer::fromFile(other)) << other;
}

} // namespace
