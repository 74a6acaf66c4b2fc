/*
 * Sends sample JSON for the marketing pages through the wire types and compares what is written
 * back, or the error line, with an expected text. Shared fragments such as kHeader, kFigure, kPost
 * and kCampaign are joined into whole answers, and with() then changes the spot under test. The
 * cases hold three outcomes apart: absent optionals that come back as null, absent optionals that
 * stay out, and required keys whose loss is reported with their path. Some tests go on to typed
 * access and check query items, enum constants or the conversion between record types.
 */
#include "api/wire/marketing/insights.hpp"
#include "api/wire/marketing/insights_ai_emails.hpp"
#include "api/wire/marketing/presence_found.hpp"
#include "api/wire/marketing/presence_pages.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Returns a copy of `text` in which the first `replaced` has become `by`. The fragment has to
// occur: a miss is recorded with its text, and replace() at npos then throws std::out_of_range,
// which ends the test. Later matches stay as they are, so in a text that repeats a fragment the
// earliest object is the one changed.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    const auto at = out.find(replaced);
    EXPECT_NE(at, std::string::npos) << replaced;
    out.replace(at, replaced.size(), by);
    return out;
}

// A run of keys without the outer braces: its users add "{" in front and a comma behind.
// `"plus":false` occurs in it twice, in the period entry and at the top level, so that fragment
// alone would hit the period.
constexpr std::string_view kHeader =
    R"("period":"4w","periods":[{"key":"4w","plus":false}],"range":{"from":"a","to":"b",)"
    R"("previous":{"from":"c","to":"d"}},"plus":false)";
// The fully written form of a figure. `previous` and `change` are optional but come out as null
// when absent, so a round trip matches only with both spelled out.
constexpr std::string_view kFigure = R"({"value":12,"previous":null,"change":null})";

TEST(MarketingInsightsWire, WebsiteAndGoogle) {
    // The same figure stands in five tiles, `visitors` first. Replacing the whole figure text
    // therefore shortens that tile alone and leaves the other four complete.
    const std::string website =
        "{" + std::string(kHeader) +
        R"(,"sites":[{"id":"s1","name":"Bea","host":null,"live":true}],"siteId":null,)"
        R"("state":{"kind":"setting_up","fixing":false},"tiles":{"visitors":)" +
        std::string(kFigure) + R"(,"visits":)" + std::string(kFigure) + R"(,"enquiries":)" +
        std::string(kFigure) + R"(,"searchClicks":)" + std::string(kFigure) + R"(,"searchImpressions":)" +
        std::string(kFigure) +
        R"(},"daily":[{"day":"d","visitors":null,"enquiries":0}],"pages":[{"key":"/","label":"Home","value":3,)"
        R"("share":0.5}],"channels":[],"devices":[],"countries":[],"queries":[{"query":"q","clicks":1,"impressions":9,)"
        R"("position":null}],"fresh":{"ga":{"first":null,"latest":null,"latestFinal":null},"gsc":{"first":"f",)"
        R"("latest":"l","latestFinal":null}},"enquiryValue":null,"move":null,"csvUrl":null,"webUrl":"https://w"})";
    // `tiles` and `fresh` are null here while `daily` is an empty list: that list must be present
    // even in a state without numbers.
    const std::string google =
        "{" + std::string(kHeader) +
        R"(,"state":"no_numbers","tiles":null,"daily":[],"searches":[{"query":"q","clicks":2,"place":null}],)"
        R"("pages":[{"page":"/","clicks":2}],"almost":1,"notIndexed":0,"fresh":null,"webUrl":"w","searchUrl":"s",)"
        R"("checkUrl":"c"})";
    // A figure cut to `{"value":12}` and an empty `ga` object both read back to the full text,
    // nulls included. `"enquiries":0` skips the tile of that name, whose value starts with a
    // brace, and reaches daily[0]. `previous` is required in `range` though nullable in a figure.
    // An amount of 12.5 is refused where an integer is expected, while the `place` tile takes 4.2.
    // That tile is also written without a `change` key, unlike the common figure.
    check({
        same<InsightsWebsiteResponse>(website),
        reads<InsightsWebsiteResponse>(
            with(website, R"({"value":12,"previous":null,"change":null})", R"({"value":12})"), website),
        reads<InsightsWebsiteResponse>(with(website, R"(,"enquiryValue":null,"move":null)", ""), website),
        reads<InsightsWebsiteResponse>(with(website, R"("enquiries":0)", R"("x":0)"),
                                       "error: daily[0].enquiries: missing"),
        reads<InsightsWebsiteResponse>(
            with(website, R"("ga":{"first":null,"latest":null,"latestFinal":null})", R"("ga":{})"), website),
        reads<InsightsWebsiteResponse>(with(website, R"(,"previous":{"from":"c","to":"d"})", ""),
                                       "error: range.previous: missing"),
        reads<InsightsWebsiteResponse>(
            with(website, R"("enquiryValue":null)",
                 R"("enquiryValue":{"amount":12.5,"won":1,"priced":1,"currency":"CHF"})"),
            "error: enquiryValue.amount: expected integer"),
        same<InsightsGoogleResponse>(google),
        same<InsightsGoogleResponse>(
            with(with(google, R"("period":"4w")", R"("period":"1y")"), R"("tiles":null)",
                 R"("tiles":{"clicks":)" + std::string(kFigure) + R"(,"seen":)" + std::string(kFigure) +
                     R"(,"place":{"value":4.2,"previous":null},"brandShare":null})")),
        reads<InsightsGoogleResponse>(with(google, R"("daily":[],)", ""), "error: daily: missing"),
        same<InsightsWebsiteQuery>(R"({"siteId":"s1"})"),
        same<InsightsGoogleQuery>("{}"),
    });
    InsightsGoogleQuery query;
    // The constant has a letter in front because a C++ name can't start with a digit; the query
    // carries "12m".
    query.period = marketing::Period::n12m;
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"period", "12m"}}));
    InsightsWebsiteQuery website_query;
    website_query.period = marketing::Period::n4w;
    // `siteId` was left unset and so adds no item, not even an empty one.
    EXPECT_EQ(json::queryItems(website_query), (json::QueryItems{{"period", "4w"}}));
}

TEST(MarketingInsightsWire, LocalAndSales) {
    // `competitors` is a required object holding an optional list: without `lines` the list reads
    // as null, without the object the read fails.
    const std::string local =
        "{" + std::string(kHeader) +
        R"(,"timeZone":"Europe/Zurich","profile":null,"now":null,"before":null,"terms":null,)"
        R"("competitors":{"max":3,"lines":null},"connectUrl":"c","webUrl":"w"})";
    // `now` and `before` both take this block, so a fragment from it changes `now`, the earlier of
    // the two. That is why the expected errors start with `now.`.
    constexpr std::string_view figures =
        R"({"amount":1000,"refunded":0,"count":3,"byChannel":{"online":0,"in_person":1000,"invoices":0,"tickets":0},)"
        R"("other":[],"customers":{"new":{"people":1,"amount":500},"returning":{"people":1,"amount":500},"walkIns":1}})";
    // The amount of 1350 in `best` is more than the 1000 in the figures, and the text still reads.
    // The types check the shape of the data and not whether its sums agree.
    const std::string sales = "{" + std::string(kHeader) + R"(,"timeZone":"z","currency":null,"now":)" +
                              std::string(figures) + R"(,"before":)" + std::string(figures) +
                              R"(,"buckets":[],"owed":null,"best":[{"name":"Loaf","qty":3,"amount":1350,)"
                              R"("ticket":false}],"webUrl":"w"})";
    // A section that may be null must still be complete once it is there: `"facts":{}` fails at
    // facts.services, where null passes. Keys are matched exactly, so `inPerson` doesn't stand in
    // for `in_person`. An empty `input` in the add body reads without error, so a check for blank
    // text can't be left to the wire type.
    check({
        same<InsightsLocalResponse>(local),
        reads<InsightsLocalResponse>(with(local, R"(,"lines":null)", ""), local),
        reads<InsightsLocalResponse>(with(local, R"("competitors":{"max":3,"lines":null},)", ""),
                                     "error: competitors: missing"),
        same<InsightsLocalResponse>(
            with(local, R"("lines":null)",
                 R"("lines":[{"id":"c1","host":"rival.ch","canRate":true,"status":"blocked_robots",)"
                 R"("facts":null,"links":null,"crawledAt":null}])")),
        reads<InsightsLocalResponse>(
            with(local, R"("lines":null)",
                 R"("lines":[{"id":"c1","host":"h","canRate":true,"status":"ok","facts":{}}])"),
            "error: competitors.lines[0].facts.services: missing"),
        same<InsightsLocalResponse>(
            with(local, R"("terms":null)",
                 R"("terms":{"month":"2026-11","terms":[{"term":"bakery","count":null,"below":null}]})")),
        same<CompetitorAddBody>(R"({"input":""})"),
        same<CompetitorAddResponse>(R"({"id":"c1","host":"rival.ch"})"),
        same<CompetitorRemoveResponse>(R"({"removed":true})"),
        same<InsightsSalesResponse>(sales),
        reads<InsightsSalesResponse>(with(sales, R"("in_person":1000)", R"("inPerson":1000)"),
                                     "error: now.byChannel.in_person: missing"),
        reads<InsightsSalesResponse>(with(sales, R"("other":[],)", ""), "error: now.other: missing"),
        same<InsightsSalesResponse>(with(sales, R"("owed":null)",
                                         R"("owed":{"currency":"CHF","amount":5000,"invoices":2,"overdue":1,)"
                                         R"("oldestDays":null,"paidOnTime":null,"paidCounted":4})")),
    });
}

// The AI text is read as three types, since ticking a readiness item and joining the panel answer
// in the same shape as the page itself. The emails text is likewise shared by its page and its
// save answer.
TEST(MarketingInsightsWire, AiEmailsAndHome) {
    constexpr std::string_view ai =
        R"({"state":"ready","visits":null,"readiness":[{"item":"chatgpt","state":"todo","owner":true,"webUrl":null}],)"
        R"("panel":{"plus":false,"member":null,"suggest":{"city":"Zurich","country":null},"week":null,)"
        R"("questions":[{"prompt":"best bakery","engines":[{"engine":"openai","mentioned":true,"position":null,)"
        R"("citations":[]}]}],"mentioned":1},"webUrl":"w"})";
    constexpr std::string_view digest =
        R"({"may":false,"on":true,"email":"e","timeZone":"z","next":"n","week":{"from":"a","to":"b","visitors":null,)"
        R"("visitorsBefore":null,"enquiries":0,"googleClicks":null,"newReviews":null,"lead":"stormy"},"past":[],)"
        R"("webUrl":"w"})";
    // `days` is 6.5, so this number isn't held to integers. The week entry has no `title` or
    // `networks`, which stay out when absent, unlike `time` and `at`, which are spelled as null.
    constexpr std::string_view home =
        R"({"timeZone":"z","today":"t","week":[{"kind":"post","id":"p","date":"d","time":null,"at":null,)"
        R"("state":"queued","webUrl":"w"}],"results":{"days":6.5,"emails":null,"social":null,"reviews":{"count":2},)"
        R"("sales":null},"waiting":{"reviews":1,"posts":0,"textYes":0},"allResultsUrl":"a","calendarUrl":null})";
    // `"networks":null` shows the optional that stays out: the input has the key, the expected
    // text doesn't. An empty list is different and is kept, as `"networks":[]` comes back
    // unchanged. A missing `citations` is reported through both lists around it, as
    // panel.questions[0].engines[0].citations.
    check({
        same<InsightsAiResponse>(ai),
        same<ReadinessTickResponse>(ai),
        same<AiPanelJoinResponse>(ai),
        reads<InsightsAiResponse>(with(ai, R"(,"citations":[])", ""),
                                  "error: panel.questions[0].engines[0].citations: missing"),
        reads<InsightsAiResponse>(
            with(ai, R"("readiness":[{"item":"chatgpt","state":"todo","owner":true,"webUrl":null}],)", ""),
            "error: readiness: missing"),
        same<InsightsAiResponse>(
            with(ai, R"("visits":null)",
                 R"("visits":{"total":9,"days":28,"by":[{"assistant":"meta_ai","visits":4},)"
                 R"({"assistant":"clippy","visits":5}]})")),
        same<ReadinessTickBody>(R"({"item":"crawlers","done":false})"),
        same<AiPanelJoinBody>(R"({"category":"","city":"Zurich","country":"CH"})"),
        same<InsightsEmailsResponse>(digest),
        same<InsightsEmailsSaveResponse>(digest),
        reads<InsightsEmailsResponse>(with(digest, R"("enquiries":0,)", ""),
                                      "error: week.enquiries: missing"),
        same<InsightsEmailsSaveBody>(R"({"on":false})"),
        same<MarketingHomeResponse>(home),
        same<MarketingHomeResponse>(
            with(home, R"("state":"queued",)", R"("state":"out","title":"T","networks":[],)")),
        reads<MarketingHomeResponse>(with(home, R"("state":"queued",)", R"("state":"out","networks":null,)"),
                                     with(home, R"("queued")", R"("out")")),
        reads<MarketingHomeResponse>(with(home, R"("reviews":{"count":2},)", ""),
                                     "error: results.reviews: missing"),
    });
    // The base text has null visits, so they are filled in before `visits->` is used, which needs
    // a value.
    const auto visits = read<InsightsAiResponse>(
        with(ai, R"("visits":null)",
             R"("visits":{"total":1,"days":1,"by":[{"assistant":"meta_ai","visits":1}]})"));
    // The text "meta_ai" maps to the constant metaAi, whose type belongs to AiInsight and not to
    // the response.
    EXPECT_EQ(visits.visits->by[0].assistant, marketing::AiInsight::Visits::ByItem::Assistant::metaAi);
}

// Where a page has many optionals, a short input with little more than the required keys is set
// against the full written text. That fixes both which keys become null and where they stand.
TEST(MarketingPresenceWire, FoundPages) {
    constexpr std::string_view profile =
        R"({"profile":{"grantId":"g","email":null,"read":{"title":null,"mapsUrl":null,"rating":4,"reviews":null,)"
        R"("photos":null,"newestPhotoAt":null,"bookUrl":null,"syncedAt":null,"health":[],"googleEdit":null},)"
        R"("switches":{"hours":true,"place_action":false,"media":true},"bookingReady":true,"reviewAlerts":"Instant",)"
        R"("ourHours":[{"days":"Mo-Fr","opens":"08:00","closes":"18:00"}]},"canManage":true,"connectUrl":"c","webUrl":"w"})";
    // A cell is told apart by `kind`: "same" and "missing" stand alone, "value" comes with a
    // `value` key. An empty string there is a value and is kept, which is not the same as an
    // absent one.
    constexpr std::string_view listings =
        R"({"swiss":null,"rows":[{"key":"site_link","status":"paused","doneAt":null,"tickable":true,"url":null}],)"
        R"("nap":[{"source":"tandro","state":"ok","cells":{"name":{"kind":"same"},"address":{"kind":"value",)"
        R"("value":""},"phone":{"kind":"missing"}}}],"fix":null,"googleReadAt":null,"own":null,"language":null,)"
        R"("detailsUrl":"d","webUrl":"w"})";
    // A null `value` beside the kind "missing" is dropped on writing, so the result equals the
    // base text. Null also has a place inside a list: the `trend` [3,null,7] keeps its gap, and
    // with it the position of the 7. `reviews` must be whole, so 4.5 fails. `counts` may be left
    // out of the shop answer, but with only `showing`, `problems` and `waiting` it fails on
    // `notSent`.
    check({
        same<FoundProfileResponse>(profile),
        reads<FoundProfileResponse>(R"({"canManage":false,"connectUrl":"c","webUrl":"w"})",
                                    R"({"profile":null,"canManage":false,"connectUrl":"c","webUrl":"w"})"),
        reads<FoundProfileResponse>(with(profile, R"("place_action":false)", R"("placeAction":false)"),
                                    "error: profile.switches.place_action: missing"),
        reads<FoundProfileResponse>(with(profile, R"("reviews":null)", R"("reviews":4.5)"),
                                    "error: profile.read.reviews: expected integer"),
        same<FoundProfileSwitchBody>(R"({"grantId":"g","kind":"place_action","on":false})"),
        same<FoundProfileGoogleEditBody>(R"({"grantId":"g","keep":"ours"})"),
        same<FoundProfileSwitchResponse>(R"({"sent":true})"),
        same<FoundProfileGoogleEditResponse>(R"({"sent":false})"),
        same<FoundProfileCheckResponse>(R"({"checked":true})"),
        reads<FoundSearchResponse>(
            R"({"almost":[],"climbing":[],"slipping":[],"webUrl":"w"})",
            R"({"need":null,"fresh":null,"almost":[],"climbing":[],"slipping":[],"fixUrl":null,)"
            R"("tracked":null,"webUrl":"w"})"),
        same<FoundSearchResponse>(
            R"({"need":"site","fresh":null,"almost":[],"climbing":[{"query":"q","from":9,"to":4,)"
            R"("seen":30}],"slipping":[],"fixUrl":null,"tracked":{"plus":true,"max":5,"week":"w",)"
            R"("previous":"p","ready":true,"searches":[{"id":"t1","words":"bakery","source":"owner",)"
            R"("branded":false,"week":{"clicks":3,"impressions":90,"position":4},"before":null,)"
            R"("move":"none","everShown":true,"topPage":null,"trend":[3,null,7]}]},"webUrl":"w"})"),
        same<FoundListingsResponse>(listings),
        same<FoundListingTickResponse>(listings),
        reads<FoundListingsResponse>(with(listings, R"("tickable":true,)", ""),
                                     "error: rows[0].tickable: missing"),
        reads<FoundListingsResponse>(
            with(listings, R"("phone":{"kind":"missing"})", R"("phone":{"kind":"missing","value":null})"),
            listings),
        same<FoundListingTickBody>(R"({"key":"google","done":false})"),
        reads<FoundShopResponse>(
            R"({"offered":true,"state":"setup","setup":[{"step":"data_source","state":"todo"}],)"
            R"("syncOn":false,"problems":[],"skipped":[],"canManage":true,"manageUrl":"m","webUrl":"w"})",
            R"({"need":null,"offered":true,"state":"setup","setup":[{"step":"data_source","state":"todo",)"
            R"("problem":null}],"syncOn":false,"counts":null,"checkedAt":null,"sentAt":null,)"
            R"("problems":[],"skipped":[],"canManage":true,"manageUrl":"m","webUrl":"w"})"),
        reads<FoundShopResponse>(
            R"({"offered":true,"state":"setup","setup":[],"syncOn":false,"counts":{"showing":1,)"
            R"("problems":0,"waiting":0},"problems":[],"skipped":[],"canManage":true,"manageUrl":"m",)"
            R"("webUrl":"w"})",
            "error: counts.notSent: missing"),
        reads<FoundCheckResponse>(
            R"({"fix":0,"watch":0,"high":0,"webUrl":"w"})",
            R"({"need":null,"ranAt":null,"fix":0,"watch":0,"high":0,"checkUrl":null,"webUrl":"w"})"),
        reads<FoundCheckResponse>(R"({"fix":0,"watch":0,"webUrl":"w"})", "error: high: missing"),
    });
    // Confirms that "Instant" is unknown to the type, so the round trip of `profile` also covers
    // unknown values. The temporary from read() lives to the end of the statement, which keeps the
    // chain of arrows valid.
    EXPECT_FALSE(read<FoundProfileResponse>(profile).profile->reviewAlerts->isKnown());
}

// One post in its written form. It goes into both the list of posts and the approve answer, so the
// two must agree on these keys and their order.
constexpr std::string_view kPost =
    R"({"id":"p1","text":"New loaves","title":"Loaves","shown":"waiting","status":"waiting_approval","date":null,)"
    R"("time":null,"dueAt":null,"networks":[{"network":"instagram","shown":null,"url":null,"publishedAt":null,)"
    R"("reason":null}],"createdBy":null,"approvedBy":null,"origin":"planner","link":null,"photos":1,"out":false,)"
    R"("webUrl":"w"})";
// `"webUrl":"w"` comes last, so a case can cut it together with the comma in front and leave valid
// JSON. "archive" is the third action and not a known value, which the last check on the converted
// campaign relies on.
constexpr std::string_view kCampaign =
    R"({"id":"e1","name":"December","status":"scheduled","holdReason":null,"sendAt":null,"date":"2026-12-20",)"
    R"("time":"09:00","reserved":120,"numbers":null,"subject":null,"actions":["edit","schedule","archive"],)"
    R"("createdAt":"c","updatedAt":"u","startedAt":null,"finishedAt":null,"webUrl":"w"})";

// Covers answers and request bodies alike. In the bodies, some absent optionals stay out of the
// written text instead of becoming null, as `link` does in a new post and `at` in a send request.
TEST(MarketingPresenceWire, ReviewsSocialAndEmail) {
    // Serves both the answer to a new campaign and the one for a single campaign. `checks` may be
    // null, but an object there must have `look` as well as `fix`.
    const std::string detail =
        R"({"campaign":)" + std::string(kCampaign) +
        R"(,"versions":[{"language":"en","subject":"s","preheader":"p"}],"people":null,)"
        R"("checks":null,"left":380,"suggested":{"date":"d","time":"t"}})";
    // `when` in a new post is required but nullable: null is written back as null, and only
    // leaving it out fails. Its `kind` decides what else is needed, so "at" without `time` is an
    // error, while "next" and even "NEXT" pass with nothing more. The approve and cancel bodies
    // are lenient about their outer value: `["x"]` for the one and null for the other read as an
    // empty body, written as {}. Scalars are not converted, so 1 is no bool and "120" no integer.
    check({
        reads<MarketingReviewsResponse>(
            R"({"google":false,"recent":0,"before":0,"waiting":0,"requestsSent":0,)"
            R"("canReply":false,"canDraft":false,"reviews":[],"connectUrl":"c","webUrl":"w"})",
            R"({"google":false,"rating":null,"reviewCount":null,"recent":0,"before":0,)"
            R"("waiting":0,"oldestWaitingAt":null,"requestsSent":0,"canReply":false,)"
            R"("canDraft":false,"reviews":[],"connectUrl":"c","webUrl":"w"})"),
        reads<MarketingReviewsResponse>(
            R"({"google":false,"recent":0,"waiting":0,"requestsSent":0,"canReply":false,)"
            R"("canDraft":false,"reviews":[],"connectUrl":"c","webUrl":"w"})",
            "error: before: missing"),
        same<MarketingReviewReplyBody>(R"({"text":"Thanks!"})"),
        same<MarketingReviewDraftBody>("{}"),
        same<MarketingReviewReplyResponse>(
            R"({"outcome":"queued","messageId":null,"sendAfter":null,"message":"",)"
            R"("guard":{"who":"team","name":null,"preview":"p"}})"),
        same<MarketingReviewDraftResponse>(
            R"({"draft":{"id":"d","threadId":"t","body":"b","tandro":true,"editor":null,)"
            R"("held":false,"answersMessageId":null}})"),
        same<MarketingSocialPostsQuery>(R"({"show":"drafts"})"),
        same<MarketingSocialPostsResponse>(
            R"({"timeZone":"z","today":"t","plan":"free","month":"m","used":2,"limit":null,)"
            R"("accounts":[],"can":{"draft":true,"publish":false},"posts":[)" +
            std::string(kPost) + R"(],"webUrl":"w"})"),
        reads<MarketingSocialPostsResponse>(
            with(R"({"timeZone":"z","today":"t","plan":"free","month":"m","used":2,)"
                 R"("accounts":[],"can":{"draft":true,"publish":false},"posts":[],"webUrl":"w"})",
                 R"("used":2,)", R"("used":2,"limit":null,)"),
            R"({"timeZone":"z","today":"t","plan":"free","month":"m","used":2,"limit":null,)"
            R"("accounts":[],"can":{"draft":true,"publish":false},"posts":[],"webUrl":"w"})"),
        reads<MarketingSocialPostsResponse>(
            R"({"timeZone":"z","today":"t","plan":"free","month":"m","used":2,)"
            R"("accounts":[],"can":{"draft":true,"publish":false},"posts":[)" +
                with(kPost, R"("out":false)", R"("out":1)") + R"(],"webUrl":"w"})",
            "error: posts[0].out: expected bool"),
        same<MarketingSocialPostNewBody>(
            R"({"text":"t","accountIds":[],"when":{"kind":"next"},"intent":"draft"})"),
        same<MarketingSocialPostNewBody>(
            R"({"text":"t","link":"l","accountIds":["a1"],)"
            R"("when":{"kind":"at","date":"d","time":"t"},"intent":"schedule"})"),
        reads<MarketingSocialPostNewBody>(
            R"({"text":"t","accountIds":[],"when":{"kind":"at","date":"d"},"intent":"draft"})",
            "error: when.time: missing"),
        same<MarketingSocialPostNewBody>(
            R"({"text":"t","accountIds":[],"when":{"kind":"NEXT"},"intent":"draft"})"),
        same<MarketingSocialPostNewBody>(R"({"text":"t","accountIds":[],"when":null,"intent":"draft"})"),
        reads<MarketingSocialPostNewBody>(R"({"text":"t","accountIds":[],"intent":"draft"})",
                                          "error: when: missing"),
        same<MarketingSocialPostApproveResponse>(R"({"post":)" + std::string(kPost) + "}"),
        reads<MarketingSocialPostApproveBody>(R"(["x"])", "{}"),
        same<MarketingSocialPostEditBody>(R"({"text":"t"})"),
        reads<MarketingSocialPostDeleteResponse>(R"({"deleted":"no"})", "error: deleted: expected bool"),
        same<MarketingEmailCampaignsResponse>(
            R"({"timeZone":"z","plan":"plus","month":"m","used":10,"limit":500,)"
            R"("paused":false,"can":{"draft":true,"send":true},"campaigns":[)" +
            std::string(kCampaign) + R"(],"newUrl":"n","webUrl":"w"})"),
        reads<MarketingEmailCampaignsResponse>(
            R"({"timeZone":"z","plan":"plus","month":"m","used":10,"limit":500,)"
            R"("paused":false,"can":{"draft":true,"send":true},"campaigns":[)" +
                with(kCampaign, R"("reserved":120)", R"("reserved":"120")") +
                R"(],"newUrl":"n","webUrl":"w"})",
            "error: campaigns[0].reserved: expected integer"),
        same<MarketingEmailNewResponse>(
            R"({"tiles":[{"key":"offer","offer":null,"products":[],"month":null}],)"
            R"("languages":[{"value":"fr-CH","checked":true}],"tandro":{"on":true,"used":false,)"
            R"("held":false}})"),
        same<MarketingEmailCampaignNewBody>(R"({"tile":"blank","languages":["en"],"writer":"template"})"),
        same<MarketingEmailCampaignNewResponse>(detail),
        same<MarketingEmailCampaignResponse>(detail),
        reads<MarketingEmailCampaignResponse>(with(detail, R"("checks":null)", R"("checks":{"fix":[]})"),
                                              "error: checks.look: missing"),
        same<MarketingEmailCampaignSendBody>("{}"),
        reads<MarketingEmailCampaignSendBody>(R"({"at":null})", "{}"),
        same<MarketingEmailCampaignSendBody>(R"({"at":{"date":"d","time":"t"}})"),
        reads<MarketingEmailCampaignCancelBody>("null", "{}"),
        same<MarketingEmailCampaignSendResponse>(R"({"campaign":)" + std::string(kCampaign) + "}"),
        reads<MarketingEmailCampaignCancelResponse>(R"({"campaign":)" +
                                                        with(kCampaign, R"(,"webUrl":"w")", "") + "}",
                                                    "error: campaign.webUrl: missing"),
    });
    // A campaign moves between its copies through JSON.
    const auto created = read<MarketingEmailCampaignNewResponse>(detail);
    // Works only while both campaign types agree on keys: a key that the target requires and the
    // source doesn't write would be missing.
    const auto listed = json::convert<MarketingEmailCampaignsResponse::Campaign>(created.campaign);
    EXPECT_EQ(listed, created.campaign);
    // Index 2 is "archive". The unknown action has kept its place through the read and the
    // conversion and is still not mapped to a known value.
    EXPECT_FALSE(listed.actions[2].isKnown());
}

} // namespace
} // namespace tandro
