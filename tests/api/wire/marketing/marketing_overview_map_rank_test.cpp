/*
 * Checks how the marketing answers, queries and bodies are read from JSON into their types and
 * written back. Shared strings hold sample documents built from smaller samples, and many cases
 * make a variant by swapping one fragment through with(). A case pairs an input with the JSON
 * expected after reading and writing, or with an error text made of a path and a reason. After the
 * tables, some tests read a sample and look at typed fields, which a comparison of JSON alone
 * would not show. The sample strings are built at start-up from top to bottom, so each must stay
 * below the ones it uses.
 */
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Works on a copy, so the shared samples stay as they are, and replaces only the first match. A
// fragment that occurs twice must therefore mean its first place: with(page, "true", ...) changes
// native because that is the first true in the page.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    const auto at = out.find(replaced);
    // EXPECT is used because the ASSERT macros need a void function. If the fragment isn't there,
    // this reports it, and replace() below then throws std::out_of_range for npos, so an outdated
    // fragment can't slip through as an unchanged document.
    EXPECT_NE(at, std::string::npos) << replaced;
    out.replace(at, replaced.size(), by);
    return out;
}

// Two kinds of absence are pinned here. start and badge come back as null when left out, while
// progress, mapRank, subscribers, reviews and textYes are simply not written. In the mapRank error
// case lastCheckedAt is absent too, yet only due is reported, so lastCheckedAt may be left out.
TEST(MarketingListWire, Fixtures) {
    // badge is written as null because that is how an absent badge comes back. Without it the
    // first case would differ in more than the start key.
    constexpr std::string_view page =
        R"({"key":"found","native":true,"webUrl":"https://w/found","badge":null})";
    // insert(1, ...) puts start right behind the opening brace, the place where the writer puts
    // it.
    check({
        reads<MarketingListResponse>(listOf("pages", page),
                                     listOf("pages", page).insert(1, R"("start":null,)")),
        same<MarketingListResponse>(R"({"start":{"done":2,"total":5},"pages":[]})"),
        reads<MarketingListResponse>(R"({"start":null})", "error: pages: missing"),
        reads<MarketingListResponse>(listOf("pages", with(page, R"(,"badge":null)", "")),
                                     R"({"start":null,"pages":[)" + std::string(page) + "]}"),
        same<MarketingListResponse>(
            R"({"start":null,"pages":[)" +
            with(
                page, R"("badge":null)",
                R"("badge":3,"progress":{"done":1,"total":4},"mapRank":{"searches":2,"lastCheckedAt":null,"due":1},)"
                R"("subscribers":40,"reviews":{"on":true,"sent":9},"textYes":2)") +
            "]}"),
        same<MarketingListResponse>(R"({"start":null,"pages":[)" +
                                    with(page, R"("found")", R"("newsletter")") + "]}"),
        reads<MarketingListResponse>(listOf("pages", with(page, R"("webUrl":"https://w/found",)", "")),
                                     "error: pages[0].webUrl: missing"),
        reads<MarketingListResponse>(
            listOf("pages", with(page, R"("badge":null)", R"("mapRank":{"searches":2})")),
            "error: pages[0].mapRank.due: missing"),
        reads<MarketingListResponse>(listOf("pages", with(page, "true", R"("yes")")),
                                     "error: pages[0].native: expected bool"),
    });
}

// The numbers fit together, from 100 to 120 is up by 20 per cent, but reading doesn't work that
// out: pct is taken as given.
constexpr std::string_view kFigure = R"({"value":120,"previous":100,"change":{"kind":"up","pct":20}})";
// A figure without data is still an object with three nulls. That differs from sales in kInsights,
// where the whole value is null.
constexpr std::string_view kEmptyFigure = R"({"value":null,"previous":null,"change":null})";
// pct is null here although from and to are both set, which shows that they are read
// independently. Several cases below search for the measure object by its exact text, so a change
// of spelling or key order here has to be repeated there.
constexpr std::string_view kLastDone =
    R"({"key":"k0","kind":"few_reviews","data":{},"doneAt":"d","by":"tandro",)"
    R"("measure":{"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,"to":150,"pct":null,"dir":"up"}})";
// The second card has a kind outside the known ones and empty data, so the sample covers an open
// kind and absent data fields at once. total is 5 with two cards shown, and the two are not held
// against each other.
const std::string kCards =
    R"({"shown":[{"key":"unanswered_reviews","kind":"unanswered_reviews","action":"owner_task","webUrl":"https://c",)"
    R"("data":{"count":3,"days":12}},{"key":"k2","kind":"later","action":"connect","webUrl":"https://d","data":{}}],)"
    R"("total":5,"limit":null,"lastDone":)" +
    std::string(kLastDone) + R"(,"doneUrl":"https://all"})";
// kFigure is used for visitors only and the other figures are empty. That keeps "value":120 and
// the change object unique in the text, so with() hits visitors and the error paths below can name
// it.
const std::string kInsights =
    R"({"period":"4w","periods":[{"key":"7d","plus":false},{"key":"12m","plus":true}],"range":{"from":"a","to":"b"},)"
    R"("week":{"from":"a","to":"b","visitors":null,"visitorsBefore":null,"enquiries":0,"googleClicks":null,)"
    R"("newReviews":null,"lead":null,"emailUrl":"https://e","pastUrl":"https://p"},"numbers":{"visitors":)" +
    std::string(kFigure) + R"(,"enquiries":)" + std::string(kEmptyFigure) + R"(,"sales":null,"calls":)" +
    std::string(kEmptyFigure) + R"(,"rating":{"rating":4.6,"reviews":80,"newReviews":null},"ai":)" +
    std::string(kEmptyFigure) + R"(,"googleClicks":)" + std::string(kEmptyFigure) +
    R"(},"trend":[],"cards":)" + kCards + R"(,"fresh":{"gsc":null,"ga":"g","gbp":null},"plus":false})";
// insights comes last, so kInsights closes itself and one more brace closes the answer.
const std::string kOverview =
    R"({"steps":[{"key":"google","done":true,"webUrl":null}],"numbers":"ready","insightsUrl":"https://i",)"
    R"("social":null,"insights":)" +
    kInsights + "}";

// An absent social comes back as null, an absent insights stays out, and an unknown numbers value
// such as "later" is kept. A sales object with only a value fails on currency, not on previous or
// change, so those two may be left out.
TEST(MarketingOverviewWire, Fixtures) {
    // Five cases swap the measure object of kLastDone. The literals are split at other places than
    // in kLastDone, but adjacent literals join into one text, and only the joined text has to
    // match. The one that fails has the kind "measured" without its metric; an unknown kind or
    // even a bare string comes back unchanged.
    check({
        same<MarketingOverviewResponse>(kOverview),
        same<MarketingOverviewResponse>(
            R"({"steps":[],"numbers":"not_yet","insightsUrl":"https://i","social":null})"),
        reads<MarketingOverviewResponse>(
            R"({"steps":[],"numbers":"later","insightsUrl":"https://i"})",
            R"({"steps":[],"numbers":"later","insightsUrl":"https://i","social":null})"),
        same<MarketingOverviewResponse>(
            R"({"steps":[{"key":"website","done":false,"website":"on_google","host":"bea.ch","webUrl":"https://s"},)"
            R"({"key":"reviews","done":false,"reviews":"link","sent":4,"webUrl":null}],"numbers":"ready",)"
            R"("insightsUrl":"https://i","social":{"accounts":1,"drafts":2,"posts":[{"id":"p","title":"t",)"
            R"("localDate":"2026-12-19","localTime":"09:00","waiting":true}],"webUrl":"https://so"}})"),
        reads<MarketingOverviewResponse>(with(kOverview, R"("done":true,)", ""),
                                         "error: steps[0].done: missing"),
        reads<MarketingOverviewResponse>(with(kOverview, R"("sales":null)", R"("sales":{"value":1})"),
                                         "error: insights.numbers.sales.currency: missing"),
        same<MarketingOverviewResponse>(
            with(kOverview, R"("sales":null)",
                 R"("sales":{"value":150000,"previous":null,"change":null,"currency":"CHF"})")),
        reads<MarketingOverviewResponse>(with(kOverview, R"({"kind":"up","pct":20})", R"({"kind":"up"})"),
                                         "error: insights.numbers.visitors.change.pct: missing"),
        reads<MarketingOverviewResponse>(with(kOverview, R"("value":120)", R"("value":"120")"),
                                         "error: insights.numbers.visitors.value: expected number"),
        // The measure union: a known kind must fit; anything else is kept whole.
        same<MarketingOverviewResponse>(
            with(kOverview,
                 R"({"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,)"
                 R"("to":150,"pct":null,"dir":"up"})",
                 R"({"kind":"measuring","on":"2026-12-25"})")),
        same<MarketingOverviewResponse>(
            with(kOverview,
                 R"({"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,)"
                 R"("to":150,"pct":null,"dir":"up"})",
                 R"({"kind":"none"})")),
        same<MarketingOverviewResponse>(
            with(kOverview,
                 R"({"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,)"
                 R"("to":150,"pct":null,"dir":"up"})",
                 R"({"kind":"later","x":1})")),
        same<MarketingOverviewResponse>(
            with(kOverview,
                 R"({"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,)"
                 R"("to":150,"pct":null,"dir":"up"})",
                 R"("soon")")),
        reads<MarketingOverviewResponse>(
            with(kOverview,
                 R"({"kind":"measured","metric":{"kind":"gsc_clicks"},"from":120,)"
                 R"("to":150,"pct":null,"dir":"up"})",
                 R"({"kind":"measured","from":1})"),
            "error: insights.cards.lastDone.measure.metric: missing"),
        same<MarketingOverviewResponse>(with(kOverview, kLastDone, "null")),
        same<MarketingOverviewQuery>(R"({"period":"6m"})"),
        same<MarketingOverviewQuery>("{}"),
        same<InsightsCardMoveBody>(R"({"key":"almost_win:bakery zurich","move":"done"})"),
        same<InsightsCardMoveBody>(R"({"key":"k","move":"later"})"),
        same<InsightsCardMoveResponse>(R"({"moved":false})"),
        reads<InsightsCardMoveResponse>(R"({"moved":"yes"})", "error: moved: expected bool"),
    });
    const auto overview = read<MarketingOverviewResponse>(kOverview);
    // A reference into overview, which must stay a named local for as long as cards is used.
    // insights can be absent in other answers, but kOverview carries it.
    const auto& cards = overview.insights->cards;
    EXPECT_EQ(cards.shown[0].kind, marketing::CardKind::unansweredReviews);
    // Comparing with a filled optional checks presence and value together, since an empty optional
    // is not equal to 3.
    EXPECT_EQ(cards.shown[0].data.count, std::optional<double>(3));
    // The kind "later" reads without an error and only isKnown() tells it apart, so code that
    // switches on the kind needs a branch for it.
    EXPECT_FALSE(cards.shown[1].kind.isKnown());
    EXPECT_EQ(cards.lastDone->by, MarketingOverviewResponse::Insights::Cards::LastDone::By::tandro);
    // The text "measured" in kind decides which alternative is held. An empty pct, checked next,
    // doesn't mean that there is no measurement.
    EXPECT_TRUE(cards.lastDone->measure.is<marketing::Measured>());
    EXPECT_FALSE(cards.lastDone->measure.as<marketing::Measured>()->pct.has_value());
    MarketingOverviewQuery query;
    query.period = marketing::Period::n4w;
    // A C++ name can't begin with a digit, so the constant is n4w while the value sent is "4w".
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"period", "4w"}}));
}

// Shows two ways to have no value: point 7 has its rank written as null, while listings is not in
// tabUrls at all. The cases below depend on both, and on shop being the last key of tabUrls.
const std::string kMapRank =
    R"({"setup":{"placeId":"me","searches":["bakery"],"radiusKm":2.5,"size":5,"dayOfMonth":1,"trimmed":false},)"
    R"("searches":[{"words":"bakery","monthlyDue":true,"checkNowLeft":2,"nextMonthly":"n","last":null}],)"
    R"("limits":{"searches":3,"maxSize":7,"checkNow":4,"plus":false},"source":"places","history":true,)"
    R"("kept":[{"words":"bakery","checks":[{"id":"c1","at":"a","kind":"check_now","size":5,"radiusKm":2.5,)"
    R"("points":[{"idx":7,"rank":null},{"idx":8,"rank":3}]}]}],"tabs":["rank","search","check","profile","shop"],)"
    R"("webUrl":"https://m","tabUrls":{"search":"s","check":"c","profile":"p","shop":"h"}})";

// A rank that is left out comes back as null, but a listings given as null is dropped. setup may
// be null as a whole, whereas nextMonthly must be present. For places, name, rating and reviews
// are filled with null, and reviews must be a whole number, so 4.5 is refused.
TEST(MapRankWire, AnswerAndPlaces) {
    check({
        same<MapRankResponse>(kMapRank),
        reads<MapRankResponse>(with(kMapRank, R"({"idx":7,"rank":null})", R"({"idx":7})"), kMapRank),
        same<MapRankResponse>(with(kMapRank, R"("shop":"h"})", R"("shop":"h","listings":"l"})")),
        reads<MapRankResponse>(with(kMapRank, R"("shop":"h"})", R"("shop":"h","listings":null})"), kMapRank),
        same<MapRankResponse>(
            with(with(kMapRank, R"("places")", R"("osm")"),
                 R"({"placeId":"me","searches":["bakery"],"radiusKm":2.5,"size":5,"dayOfMonth":1,)"
                 R"("trimmed":false})",
                 "null")),
        reads<MapRankResponse>(with(kMapRank, R"("nextMonthly":"n",)", ""),
                               "error: searches[0].nextMonthly: missing"),
        same<MapRankPlacesBody>(R"({"placeIds":["p1"]})"),
        reads<MapRankPlacesResponse>(
            R"({"places":[{"placeId":"p1"},{"placeId":"p2","rating":4,"reviews":10}]})",
            R"({"places":[{"placeId":"p1","name":null,"rating":null,"reviews":null},)"
            R"({"placeId":"p2","name":null,"rating":4,"reviews":10}]})"),
        reads<MapRankPlacesResponse>(R"({"places":[{"placeId":"p1","reviews":4.5}]})",
                                     "error: places[0].reviews: expected integer"),
    });
    // Ties the wire text "check_now" to its named constant, which a comparison of JSON alone would
    // not prove.
    EXPECT_EQ(read<MapRankResponse>(kMapRank).kept[0].checks[0].kind, map_rank::CheckKind::checkNow);
}

// The name gets its quotes here but data is pasted in as raw JSON. A caller passes an object, or a
// string with its own quotes as in the "no answer" case.
std::string event(std::string_view name, std::string_view data) {
    return R"({"event":")" + std::string(name) + R"(","data":)" + std::string(data) + "}";
}

// The event name decides how data is read. For "failed" the content is thrown away and written as
// {}, yet the data key itself must be there. An unknown, absent or non-string name keeps the whole
// object as it came. "Start" counts as unknown because names are compared with their case: its
// empty data would otherwise fail.
TEST(MapRankWire, CheckEvents) {
    // There is one point although size is 3, and the event still comes back unchanged, so reading
    // doesn't hold the two against each other.
    constexpr std::string_view start =
        R"({"scanId":"s","kind":"monthly","source":"places","words":"bakery","size":3,"radiusKm":1.5,"spacingKm":0.75,)"
        R"("center":{"lat":47.37,"lng":8.54},"points":[{"idx":0,"lat":47.37,"lng":8.54,"km":0,"dir":"here"}],"at":"a"})";
    // In the first done event the bands 2, 5, 10 and 8 add up to its 25 points, but the second one
    // with no bands at all fails only for its absent calls, so the sum is not checked.
    check({
        same<MapRankCheckEvent>(event("start", start)),
        reads<MapRankCheckEvent>(event("point", R"({"idx":3,"ok":true,"top":[],"above":[]})"),
                                 event("point", R"({"idx":3,"rank":null,"ok":true,"top":[],"above":[]})")),
        same<MapRankCheckEvent>(event(
            "done", R"({"summary":{"points":25,"average":null,"bands":[2,5,10,8]},"calls":25,"failed":0})")),
        reads<MapRankCheckEvent>(
            event("done", R"({"summary":{"points":25,"average":3.2,"bands":[]},"failed":0})"),
            "error: data.calls: missing"),
        reads<MapRankCheckEvent>(event("failed", R"("no answer")"), event("failed", "{}")),
        reads<MapRankCheckEvent>(R"({"event":"failed"})", "error: data: missing"),
        same<MapRankCheckEvent>(R"({"data":{"x":1},"event":"progress"})"),
        same<MapRankCheckEvent>(R"({"data":{},"event":"Start"})"),
        same<MapRankCheckEvent>(R"({"data":{}})"),
        same<MapRankCheckEvent>(R"({"data":{},"event":3})"),
        same<MapRankCheckBody>(R"({"words":"bakery"})"),
    });
}

} // namespace
} // namespace tandro
