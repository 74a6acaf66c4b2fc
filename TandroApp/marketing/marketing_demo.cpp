/*
 * Builds invented marketing answers for two businesses, a bike shop and a bakery, with no request
 * sent. storyOf() picks a constant table of names and figures; overview() and mapRank() splice it
 * into JSON text and read that through decode(), list() does the same with fixed text, and check()
 * and places() fill their structs directly. The dates in the JSON are fixed and have to agree
 * between functions, except on the holiday card, which follows the clock. Place ids join the map
 * parts: check() lists the rival ids, mapRank() calls the shop "me", and places() turns these ids
 * into names and ratings.
 */
#include "TandroApp/marketing/marketing_demo.hpp"

#include "TandroApp/app/time_zone.hpp"
#include "base/async/clock.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/locale.hpp"
#include "base/time/calendar.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace tandro {

namespace {

// Both views are copied into strings first, as two views cannot be joined with +. The path has to
// bring its own leading slash, because webApp ends without one.
std::string link(std::string_view path) {
    return std::string(MarketingDemo::webApp) + std::string(path);
}

/// The three places that lead around the demo shop.
constexpr std::array<std::string_view, 3> rivals{"p-first", "p-second", "p-third"};

// A demo business's marketing: the searches it tracks (the first is the one a check starts with), the places
// around it, its own place and site, and what it posts.
struct Story {
    // storyOf() fills these fields by position, so a field added or moved here has to change in
    // both tables there too; two neighbouring integers would otherwise swap without a compile
    // error.
    std::array<std::string_view, 3> searches;
    std::array<std::string_view, 3> rivalNames;
    std::string_view own;
    // The host, searches, almostWins and posts are pasted between JSON quotes unescaped, so they
    // must hold no double quote or backslash: a stray quote would leave the whole answer
    // undecoded. The rival names and own go straight into places() and have no such limit.
    std::string_view host;
    std::string_view almostWins;
    // Matched by index with the five times in overview(), so the fourth title is the one shown as
    // waiting.
    std::array<std::string_view, 5> posts;
    // The last four weeks against the four before (value, before, the change's kind and percent), the
    // latest week, and the rating.
    struct Figure {
        // The percent has no sign, since the kind carries the direction, and nothing computes it
        // from the two values. Keep them in step by hand: 64 against 59 is 8.5 percent more,
        // written as "up" and 8, and 412 against 429 is "down" and 4.
        std::int64_t value, before;
        std::string_view kind;
        std::int64_t pct;
    };
    Figure visitors, enquiries, sales, calls, ai, googleClicks;
    std::int64_t weekVisitors, weekVisitorsBefore, weekEnquiries, weekClicks, weekReviews, reviewsSent;
    double rating;
    std::int64_t reviews, newReviews;
};

// The tables are static, so the returned reference stays valid after the call. Any story other
// than the bakery gets the bike shop.
const Story& storyOf(demo::Story story) {
    static constexpr Story bikeShop{
        {"bike repair", "bike shop", "bike tune-up"},
        {"Spoke & Chain Cycles", "Northside Bike Co.", "Harbour Cycle Works"},
        "Harbour Bike Repair",
        "harbourbikerepair.ca",
        "bike repair near me",
        {"Winter tune-ups are back on Fridays", "Meet Theo, our new mechanic", "Gift cards for the holidays",
         "Your first safety check is on us this week", "Studded tyres: what to fit"},
        {3912, 3431, "up", 14},
        {64, 59, "up", 8},
        {1842000, 1644000, "up", 12},
        {412, 429, "down", 4},
        {23, 9, "up", 156},
        {1184, 1117, "up", 6},
        1012,
        858,
        17,
        304,
        4,
        41,
        4.8,
        212,
        14};
    static constexpr Story bakery{{"bakery", "sourdough bread", "wedding cakes"},
                                  {"Rise & Crumb", "Northside Bread Co.", "Harbour Patisserie"},
                                  "Juniper & Salt Bakery",
                                  "juniperandsalt.ca",
                                  "birthday cakes",
                                  {"Cardamom buns are back on Fridays", "Meet Marco, our new baker",
                                   "Gift cards for the holidays", "Your first coffee is on us this week",
                                   "Holiday orders: what to know"},
                                  {2286, 2051, "up", 11},
                                  {38, 41, "down", 7},
                                  {796500, 731000, "up", 9},
                                  {167, 152, "up", 10},
                                  {11, 6, "up", 83},
                                  {742, 688, "up", 8},
                                  587,
                                  522,
                                  10,
                                  191,
                                  3,
                                  27,
                                  4.9,
                                  168,
                                  9};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

/// The centre of the demo grid, and 111 km per degree of longitude times the cosine of its latitude.
constexpr double centreLat = 49.2827;
constexpr double centreLng = -123.1207;
constexpr double kmPerDegreeEast = 72.408329;

// Writes the elements of the trend array without the brackets, which overview() puts around them.
// It takes no story, so both businesses get the same series.
std::string trend() {
    constexpr std::array<int, 28> visits{118, 124, 133, 128, 141, 150, 96,  112, 121, 118,
                                         139, 146, 162, 98,  124, 129, 137, 133, 152, 171,
                                         113, 134, 140, 139, 159, 184, 129, 134};
    constexpr std::array<int, 28> before{110, 116, 121, 119, 128, 130, 102, 108, 113, 112,
                                         125, 129, 140, 104, 116, 120, 123, 121, 136, 144,
                                         109, 121, 126, 124, 139, 150, 120, 118};
    // Calendar and formatter both use UTC. If they differed, a moment near midnight could print as
    // the neighbouring day.
    const Calendar utc("UTC");
    const auto first = utc.date(2026, 11, 13);
    const auto day = text::DateFormatter::fromPattern("yyyy-MM-dd", text::Locale::posix(), "UTC");
    std::string out;
    for (std::size_t i = 0; i < visits.size(); ++i) {
        if (i > 0)
            out += ",";
        // UTC has no daylight saving, so adding 86400 seconds always moves to the next date. Index
        // 0 is 2026-11-13 and index 27 is 2026-12-10, the two ends of the range written in
        // overview().
        const WallTime at = *first + std::chrono::seconds(86400 * static_cast<long long>(i));
        out += R"({"day":")" + day.format(at) + R"(","value":)" + std::to_string(visits[i]) +
               R"(,"before":)" + std::to_string(before[i]) + "}";
    }
    return out;
}

// Gives one decimal, such as 4.8, where std::to_string would write 4.800000.
std::string rating(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Returns a complete object ending in two braces, the inner one for the change and the outer one
// for the figure. overview() relies on the outer brace being the last character when it adds the
// currency to the sales.
std::string figure(const Story::Figure& f) {
    return R"({"value":)" + std::to_string(f.value) + R"(,"previous":)" + std::to_string(f.before) +
           R"(,"change":{"kind":")" + std::string(f.kind) + R"(","pct":)" + std::to_string(f.pct) + "}}";
}

// The next public holiday on a fixed date after the demo day, as "2026-12-25" with its name: the one whose
// hours the overview suggests sending.
std::pair<std::string, std::string> nextHoliday() {
    struct Holiday {
        int month, day;
        const char* name;
    };
    // Kept in date order, because the search returns the first match; an entry out of order could
    // hide an earlier holiday.
    static constexpr std::array<Holiday, 5> holidays{{{1, 1, "New Year\u2019s Day"},
                                                      {7, 1, "Canada Day"},
                                                      {11, 11, "Remembrance Day"},
                                                      {12, 25, "Christmas Day"},
                                                      {12, 26, "Boxing Day"}}};
    // Today is taken in the app's current time zone, so the answer changes at local midnight.
    const auto today = TimeZone::current().calendar().components(rt::clock().wall());
    // The second pass covers the days after the last entry. On 11 December this gives 25 December;
    // on 25 December itself it gives Boxing Day, as the day must be strictly later; on 28 December
    // nothing is left this year, so the next year's 1 January is returned.
    for (int year = today.year; year <= today.year + 1; ++year)
        for (const auto& h : holidays)
            if (year > today.year || h.month > today.month || (h.month == today.month && h.day > today.day)) {
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, h.month, h.day);
                return {date, h.name};
            }
    // Not reached in practice, since every entry qualifies in the second year; it gives the
    // function a value on every path.
    return {"", ""};
}

} // namespace

// The same list serves both businesses. The overview's progress of 5 out of 5 has to match the
// five finished steps in overview(), and the last check time under "found" has to match the newest
// one in mapRank().
MarketingListResponse MarketingDemo::list() {
    const std::string text =
        R"({"start":null,"pages":[)"
        R"({"key":"overview","native":true,"webUrl":")" +
        link("/marketing/overview") +
        R"(","badge":null,"progress":{"done":5,"total":5}},)"
        R"({"key":"email","native":false,"webUrl":")" +
        link("/marketing/email") +
        R"(","badge":null,"subscribers":286},)"
        R"({"key":"social","native":false,"webUrl":")" +
        link("/marketing/social") +
        R"(","badge":2},)"
        R"({"key":"reviews","native":false,"webUrl":")" +
        link("/marketing/reviews") +
        R"(","badge":3,"reviews":{"on":true,"sent":41}},)"
        R"({"key":"found","native":true,"webUrl":")" +
        link("/marketing/found") +
        R"(","badge":null,"mapRank":{"searches":3,"lastCheckedAt":"2026-12-11T15:38:00.000Z","due":0}},)"
        R"({"key":"insights","native":false,"webUrl":")" +
        link("/marketing/insights") + R"(","badge":null}]})";
    if (auto decoded = decode<MarketingListResponse>(text))
        return *decoded;
    // This function has no optional to return, so text that does not decode ends as a
    // default-built list instead of an error.
    return MarketingListResponse{};
}

// Returns none when the assembled text does not decode, for example after a misplaced comma or
// brace, so an edit to the literals shows up only at run time.
std::optional<MarketingOverviewResponse> MarketingDemo::overview(demo::Story story) {
    const Story& told = storyOf(story);
    // Each entry is the tail of a post object; the loop puts the id and title in front and closes
    // the brace. Its length drives the loop and has to equal the number of titles in the story.
    constexpr std::array<std::string_view, 5> when{
        R"("localDate":"2026-12-11","localTime":"09:00","waiting":false)",
        R"("localDate":"2026-12-11","localTime":"17:30","waiting":false)",
        R"("localDate":"2026-12-12","localTime":"11:30","waiting":false)",
        R"("localDate":"2026-12-13","localTime":"10:00","waiting":true)",
        R"("localDate":"2026-12-14","localTime":"09:00","waiting":false)"};
    std::string posts;
    for (std::size_t i = 0; i < when.size(); ++i)
        posts += std::string(i > 0 ? "," : "") + R"({"id":"s)" + std::to_string(i + 1) + R"(","title":")" +
                 std::string(told.posts[i]) + R"(",)" + std::string(when[i]) + "}";
    // The pair holds the date first and the name second. The date is used twice below, in the
    // card's key and in its data.
    const auto [holidayDate, holiday] = nextHoliday();
    // Three cards are written, matching the limit of 3 in the text below, while the total there
    // says 5. A change in the number of cards has to be carried over to those two figures by hand.
    const std::string cards =
        R"({"key":"holiday_hours:)" + holidayDate +
        R"(","kind":"holiday_hours","action":"owner_task","webUrl":")" + link("/marketing/found/profile") +
        R"(","data":{"name":")" + holiday + R"(","date":")" + holidayDate +
        R"("}},)"
        R"({"key":"unanswered_reviews","kind":"unanswered_reviews","action":"owner_task","webUrl":")" +
        link("/marketing/reviews") +
        R"(","data":{"count":2,"days":3}},)"
        R"({"key":"almost_win:)" +
        std::string(told.almostWins) + R"(","kind":"almost_win","action":"studio_fix","webUrl":")" +
        link("/marketing/found/search") + R"(","data":{"query":")" + std::string(told.almostWins) +
        R"(","place":4,"impressions":1240}})";
    // Adjacent raw literals join into one, so a + is needed only where a value is spliced in. The
    // sales figure loses its last brace through substr(), so that the currency lands inside the
    // same object: ..."pct":12} is followed by ,"currency":"CAD"}.
    const std::string text =
        R"({"steps":[)"
        R"({"key":"website","done":true,"website":"on_google","host":")" +
        std::string(told.host) +
        R"(","webUrl":null},)"
        R"({"key":"reviews","done":true,"reviews":"on","sent":)" +
        std::to_string(told.reviewsSent) +
        R"(,"webUrl":null},)"
        R"({"key":"google","done":true,"webUrl":null},)"
        R"({"key":"map","done":true,"webUrl":null},)"
        R"({"key":"social","done":true,"webUrl":null}],)"
        R"("numbers":"ready","insightsUrl":")" +
        link("/marketing/insights") + R"(","social":{"accounts":4,"drafts":1,"webUrl":")" +
        link("/marketing/social") + R"(","posts":[)" + posts +
        R"(]},"insights":{"period":"4w","periods":[{"key":"7d","plus":false},{"key":"4w","plus":false},)"
        R"({"key":"3m","plus":false},{"key":"12m","plus":true}],)"
        R"("range":{"from":"2026-11-13","to":"2026-12-10"},)"
        R"("week":{"from":"2026-12-04","to":"2026-12-10","visitors":)" +
        std::to_string(told.weekVisitors) + R"(,"visitorsBefore":)" +
        std::to_string(told.weekVisitorsBefore) + R"(,"enquiries":)" + std::to_string(told.weekEnquiries) +
        R"(,"googleClicks":)" + std::to_string(told.weekClicks) + R"(,"newReviews":)" +
        std::to_string(told.weekReviews) + R"(,"lead":"good","emailUrl":")" +
        link("/marketing/insights/emails") + R"(","pastUrl":")" + link("/marketing/insights/emails") +
        R"("},"numbers":{"visitors":)" + figure(told.visitors) + R"(,"enquiries":)" + figure(told.enquiries) +
        R"(,"sales":)" + figure(told.sales).substr(0, figure(told.sales).size() - 1) +
        R"(,"currency":"CAD"},"calls":)" + figure(told.calls) + R"(,"ai":)" + figure(told.ai) +
        R"(,"googleClicks":)" + figure(told.googleClicks) + R"(,"rating":{"rating":)" + rating(told.rating) +
        R"(,"reviews":)" + std::to_string(told.reviews) + R"(,"newReviews":)" +
        std::to_string(told.newReviews) +
        R"(}},)"
        R"("trend":[)" +
        trend() + R"(],"cards":{"shown":[)" + cards + R"(],"total":5,"limit":3,"lastDone":null,"doneUrl":")" +
        link("/marketing/insights") +
        R"("},"fresh":{"gsc":"2026-12-09","ga":"2026-12-10","gbp":"2026-12-08T12:00:00.000Z"},"plus":false}})";
    return decode<MarketingOverviewResponse>(text);
}

std::optional<MapRankResponse> MarketingDemo::mapRank(demo::Story story) {
    // A reference into a static table, so it stays valid for the whole function.
    const auto& searches = storyOf(story).searches;
    std::string list;
    // Both date arrays are read with the index of the search, so they need at least as many
    // entries as the story has searches.
    const std::array<std::string_view, 3> next{"2027-01-01T09:00:00.000Z", "2027-01-01T09:00:00Z",
                                               "2027-01-01T09:00:00.000Z"};
    const std::array<std::string_view, 3> last{"2026-12-11T15:38:00.000Z", "2026-12-04T10:12:00.000Z",
                                               "2026-12-01T09:05:00.000Z"};
    std::string phrases;
    // One pass builds two lists: the bare quoted words for the set-up, and an object for each
    // search with its checks left and last check. The size of 5 and radius of 4 km written here
    // are the ones check() uses.
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (i > 0) {
            list += ",";
            phrases += ",";
        }
        phrases += "\"" + std::string(searches[i]) + "\"";
        list += R"({"words":")" + std::string(searches[i]) +
                R"(","monthlyDue":false,"checkNowLeft":8,"nextMonthly":")" + std::string(next[i]) +
                R"(","last":{"at":")" + std::string(last[i]) + R"(","size":5,"radiusKm":4}})";
    }
    const std::string text =
        R"({"setup":{"placeId":"me","searches":[)" + phrases +
        R"(],"radiusKm":4,"size":5,"dayOfMonth":1,"trimmed":false},"searches":[)" + list +
        R"(],"limits":{"searches":3,"maxSize":5,"checkNow":10,"plus":false},"source":"places","history":false,)"
        R"("kept":[],"tabs":["rank","search","check","profile","shop"],"webUrl":")" +
        link("/marketing/found") + R"(","tabUrls":{"search":")" + link("/marketing/found/search") +
        R"(","check":")" + link("/marketing/found/site-check") + R"(","profile":")" +
        link("/marketing/found/profile") + R"(","shop":")" + link("/marketing/found/shop") + R"("}})";
    return decode<MapRankResponse>(text);
}

// Builds the result in memory without JSON. Only the words come from the caller; the ranks and
// places are the same for any words.
MapCheck MarketingDemo::check(const std::string& words) {
    // Ranks by row, north row first; 0 is not in the top 20.
    constexpr std::array<std::array<int, 5>, 5> ranks{
        {{12, 8, 6, 9, 0}, {7, 3, 2, 4, 11}, {5, 2, 1, 2, 6}, {9, 3, 2, 3, 8}, {0, 14, 7, 10, 0}}};
    MapCheck made(words);
    made.running = false;
    // The centre of the grid, which is also where the spot with row 2 and column 2 falls.
    made.center = MapCheck::Coordinate{centreLat, centreLng};
    made.radiusKm = 4;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Rows run from north to south and columns from west to east, 2 km apart. Row 0,
            // column 0 is 4 km north and 4 km west, so its direction is "nw"; the middle spot has
            // no direction and becomes "here".
            const double north = 2.0 * (2 - r);
            const double east = 2.0 * (c - 2);
            std::string dir = std::string(north > 0   ? "n"
                                          : north < 0 ? "s"
                                                      : "") +
                              (east > 0   ? "e"
                               : east < 0 ? "w"
                                          : "");
            if (dir.empty())
                dir = "here";
            MapCheck::Spot spot;
            // Counts row by row from 0 to 24, with the centre at 5 * 2 + 2 = 12.
            spot.idx = 5 * r + c;
            spot.lat = centreLat + north / 111.0;
            spot.lng = centreLng + east / kmPerDegreeEast;
            // Straight-line distance from the centre. A corner is the root of 32, about 5.7 km, so
            // it lies beyond the 4 km radius, which is measured along the axes.
            spot.km = std::sqrt(north * north + east * east);
            spot.dir = dir;
            spot.landed = true;
            spot.ok = true;
            // A 0 in the table leaves the rank unset, while landed and ok stay true: the spot was
            // checked, but the business was not found there.
            if (const int rank = ranks[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; rank > 0)
                spot.rank = rank;
            spot.top = {std::string(rivals[0]), std::string(rivals[1]), std::string(rivals[2])};
            made.points.push_back(std::move(spot));
        }
    }
    // Written by hand, so it must follow any change to the ranks. Of 25 spots, 8 rank 1 to 3, 11
    // rank 4 to 10, 3 rank lower and 3 have no rank; the 22 ranks add up to 134, and 134 / 22 is
    // about 6.1.
    made.summary = MapCheck::Summary{25, 6.1, {8, 11, 3, 3}};
    return made;
}

std::vector<MapRankPlacesResponse::Place> MarketingDemo::places(const std::vector<std::string>& ids,
                                                                demo::Story story) {
    struct Known {
        std::string_view id;
        std::string_view name;
        double rating;
        std::int64_t reviews;
    };
    const Story& told = storyOf(story);
    // The id "me" has to equal the placeId in mapRank(), and the shop's rating and review count
    // come from the same fields that overview() shows.
    const std::array<Known, 4> known{{{rivals[0], told.rivalNames[0], 4.7, 388},
                                      {rivals[1], told.rivalNames[1], 4.4, 97},
                                      {rivals[2], told.rivalNames[2], 4.6, 154},
                                      {"me", told.own, told.rating, told.reviews}}};
    std::vector<MapRankPlacesResponse::Place> out;
    // The ids form the outer loop, which keeps the order asked. An unknown id is left out, so the
    // result can be shorter than the request, and an id asked twice comes back twice.
    for (const auto& id : ids)
        for (const auto& k : known)
            if (k.id == id)
                out.push_back(MapRankPlacesResponse::Place{id, std::string(k.name), k.rating, k.reviews});
    return out;
}

} // namespace tandro
