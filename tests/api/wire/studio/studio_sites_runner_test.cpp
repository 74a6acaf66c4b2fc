/*
 * Checks the studio JSON messages by passing fixture text through typed records and comparing the
 * outcome with expected text. A same case expects its input back, while a reads case expects
 * either the completed JSON or an error line with the path of the failing field. Larger fixtures
 * are joined from smaller strings and altered one fragment at a time, so an edit to a shared
 * string reaches several cases. Other assertions decode single records to check equality,
 * conversion and query items.
 */
#include "api/wire/studio/studio_messages.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Changes the first occurrence of a fragment and leaves later ones alone, so a fragment must be
// long enough to hit the intended place. It must also occur: otherwise the expectation prints it
// and replace, given npos, throws std::out_of_range.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    const auto at = out.find(replaced);
    EXPECT_NE(at, std::string::npos) << replaced;
    out.replace(at, replaced.size(), by);
    return out;
}

constexpr std::string_view kVersion =
    R"({"id":"v2","status":"ready","check":null,"source":"chat","message":null,"authorName":null,)"
    R"("createdAt":"2026-12-11T15:42:00.000Z","previewUrl":"https://p/v2","live":false,"wasLive":false,)"
    R"("parentId":"v1"})";
// Key order matters, because SiteRecordsAndTheirCopies compares encoded text with this string. The
// closing brace must stay the last character, since siteResponse cuts it off to add more keys.
const std::string kSite =
    R"({"id":"s1","name":"Bea's","status":"live_with_changes","mainHost":"bea.example","freeHost":"bea.free",)"
    R"("liveUrl":null,"latest":)" +
    std::string(kVersion) +
    R"(,"live":{"versionId":"v1","publishedAt":"2026-12-10T09:00:00.000Z"},"languages":["en","fr"],)"
    R"("thumbnail":null,"updatedAt":"2026-12-11T15:42:00.000Z"})";
constexpr std::string_view kRunner =
    R"({"run":{"id":"r1","kind":"build","phase":"working","label":"Writing the pages","step":2,"steps":3,)"
    R"("etaSeconds":40,"prompt":"A bakery site","startedAt":"t","finishedAt":null,"versionId":null,)"
    R"("error":null},"queued":1,"turn":{"id":"t1","mode":"build"},"dev":{"url":"https://dev","ready":true},)"
    R"("paused":false,"budget":{"plan":"free","helpLeft":23,"renewsOn":"2027-01-01"}})";
// Absent and null values both come out as explicit nulls here, so this is also the expected result
// for much sparser inputs.
constexpr std::string_view kEmptyRunner = R"({"run":null,"queued":0,"turn":null,"dev":null,"paused":false,)"
                                          R"("budget":{"plan":null,"helpLeft":null,"renewsOn":null}})";

// Reopens kSite by dropping its closing brace and adds the extra keys at the same level. The outer
// budget has plan plus and the one inside kRunner has plan free, so a mix-up of the two would
// show.
std::string siteResponse(std::string_view runner = kRunner) {
    return kSite.substr(0, kSite.size() - 1) +
           R"(,"can":{"edit":true,"publish":true,"connectDomain":false},)"
           R"("features":{"contentPanel":true,"sections":false,"twoLanguages":true,"shop":false},"runner":)" +
           std::string(runner) +
           R"(,"budget":{"plan":"plus","helpLeft":null,"renewsOn":null},"welcomeDone":true})";
}

// A missing thumbnail comes back as null, but missing languages or wasLive is an error whose path
// holds the list index. A site read as StudioSiteResponse without the added keys fails at can, the
// first of them.
TEST(StudioSitesWire, Fixtures) {
    // StudioStartBody has nothing to read, so even an array is accepted and written as an empty
    // object. A count of 1.5 is refused rather than rounded.
    check({
        same<StudioSitesResponse>(listOf("sites", kSite)),
        same<StudioSitesResponse>(R"({"sites":[]})"),
        reads<StudioSitesResponse>("{}", "error: sites: missing"),
        reads<StudioSitesResponse>(listOf("sites", with(kSite, R"("thumbnail":null,)", "")),
                                   listOf("sites", kSite)),
        same<StudioSitesResponse>(listOf("sites", with(kSite, "live_with_changes", "archived"))),
        reads<StudioSitesResponse>(listOf("sites", with(kSite, R"("languages":["en","fr"],)", "")),
                                   "error: sites[0].languages: missing"),
        reads<StudioSitesResponse>(listOf("sites", with(kSite, R"("wasLive":false,)", "")),
                                   "error: sites[0].latest.wasLive: missing"),
        reads<StudioSitesResponse>(listOf("sites", with(kSite, R"("check":null)", R"("check":1)")),
                                   "error: sites[0].latest.check: expected string"),
        same<StudioSiteResponse>(siteResponse()),
        same<StudioSiteResponse>(siteResponse(kEmptyRunner)),
        reads<StudioSiteResponse>(with(siteResponse(), R"(,"welcomeDone":true)", ""),
                                  "error: welcomeDone: missing"),
        reads<StudioSiteResponse>(kSite, "error: can: missing"),
        same<StudioStartResponse>(R"({"site":)" + kSite + "}"),
        reads<StudioStartBody>(R"([1,"x"])", "{}"),
        same<StudioMeResponse>(R"({"user":{"id":"u1","name":"Bea","email":"b@x","needsTerms":false},)"
                               R"("orgs":[{"id":"o1","name":"Bakery","role":"owner","sites":1}]})"),
        reads<StudioMeResponse>(R"({"user":{"id":"u1","name":"Bea","email":"b@x","needsTerms":false},)"
                                R"("orgs":[{"id":"o1","name":"Bakery","role":"owner","sites":1.5}]})",
                                "error: orgs[0].sites: expected integer"),
    });
}

TEST(StudioSitesWire, SiteRecordsAndTheirCopies) {
    const auto site = read<StudioSiteResponse>(siteResponse());
    EXPECT_EQ(site.status, StudioSiteResponse::Status::liveWithChanges);
    EXPECT_FALSE(site.latest->check.has_value());
    // The listed fields come first, then the site's own.
    EXPECT_EQ(json::encode(site).substr(0, kSite.size() - 1), kSite.substr(0, kSite.size() - 1));

    // Equality has to reach into the nested runner: raising queued from 1 to 2 in a copy must make
    // the sites differ.
    auto busier = site;
    busier.runner.queued = 2;
    EXPECT_NE(busier, site);

    const auto list =
        read<StudioSitesResponse>(listOf("sites", kSite + "," + with(kSite, R"("id":"s1")", R"("id":"s2")")));
    auto reversed = list;
    // Both lists hold the same two sites, so the inequality shows that order counts.
    std::swap(reversed.sites[0], reversed.sites[1]);
    EXPECT_NE(reversed, list);

    // Converting drops can, features, runner, budget and welcomeDone, which leaves exactly the
    // text of kSite.
    const auto started = json::convert<StudioStartResponse::Site>(site);
    EXPECT_EQ(json::encode(started), kSite);
}

// run, turn and dev may be null or absent with the same result. budget must be present, though an
// empty object is enough. A turn that is given must be whole, so an id without a mode is an error.
// In helpLeft, 0 stays 0 and an absent value becomes null.
TEST(StudioRunnerWire, Fixtures) {
    check({
        same<StudioStateResponse>(kRunner),
        reads<StudioStateResponse>(
            R"({"run":null,"queued":0,"turn":null,"dev":null,"paused":false,"budget":{}})", kEmptyRunner),
        reads<StudioStateResponse>(R"({"queued":0,"paused":false,"budget":{}})", kEmptyRunner),
        reads<StudioStateResponse>(R"({"queued":0,"paused":false})", "error: budget: missing"),
        reads<StudioStateResponse>(R"({"queued":"0","paused":false,"budget":{}})",
                                   "error: queued: expected integer"),
        reads<StudioStateResponse>(R"({"queued":0,"paused":0,"budget":{}})", "error: paused: expected bool"),
        reads<StudioStateResponse>(R"({"queued":0,"paused":false,"budget":{},"turn":{"id":"t"}})",
                                   "error: turn.mode: missing"),
        same<StudioStateResponse>(with(kRunner, R"("working")", R"("reviewing")")),
        same<StudioBudgetResponse>(R"({"plan":"plus","helpLeft":0,"renewsOn":"2027-01-01"})"),
        reads<StudioBudgetResponse>("{}", R"({"plan":null,"helpLeft":null,"renewsOn":null})"),
        reads<StudioBudgetResponse>(R"({"helpLeft":"23"})", "error: helpLeft: expected integer"),
    });
    // An unfamiliar phase does not fail the read; it is marked as not known, and its text is still
    // written back.
    const auto state = read<StudioStateResponse>(with(kRunner, R"("working")", R"("reviewing")"));
    EXPECT_FALSE(state.run->phase.isKnown());
    auto relabelled = read<StudioStateResponse>(kRunner);
    relabelled.run->label = "Checking";
    EXPECT_NE(relabelled, read<StudioStateResponse>(kRunner));
}

// The word plan is part of the text, the kind value and a key. The fragment "plan", with both
// quotes and the comma matches the kind value alone, because the key is followed by a colon.
constexpr std::string_view kMessage =
    R"({"id":"m1","role":"assistant","text":"Here is a plan","kind":"plan","choices":[],"plan":{"pages":)"
    R"([{"name":"Home","sections":"hero, menu"}],"style":"warm","asks":["photos"],"palette":["#fff"],)"
    R"("ideas":[]},"suggestions":["Add prices"],"versionId":null,"chat":true,"quick":{"label":"Yes"},)"
    R"("images":[{"name":"a.jpg","url":"https://i/a.jpg","width":null,"height":null}],)"
    R"("pastes":[{"text":"hours","chars":5}],"authorName":null,"runId":"r1",)"
    R"("createdAt":"2026-12-11T15:38:00.000Z"})";

// The choices list must be present even when empty. An answer's paste needs chars, while a sent
// one goes without. Absent kind, width and height are written as null in answers, whereas null
// mode and action are left out of a sent body.
TEST(StudioMessagesWire, Fixtures) {
    check({
        same<StudioMessagesResponse>(R"({"messages":[],"more":false})"),
        same<StudioMessagesResponse>(listOf("messages", kMessage, R"(,"more":true)")),
        reads<StudioMessagesResponse>(
            listOf("messages", with(kMessage, R"("choices":[],)", ""), R"(,"more":true)"),
            "error: messages[0].choices: missing"),
        reads<StudioMessagesResponse>(
            listOf("messages", with(kMessage, R"(,"chars":5)", ""), R"(,"more":true)"),
            "error: messages[0].pastes[0].chars: missing"),
        reads<StudioMessagesResponse>(
            listOf("messages",
                   with(with(kMessage, R"("kind":"plan",)", ""), R"(,"width":null,"height":null)", ""),
                   R"(,"more":false)"),
            listOf("messages", with(kMessage, R"("kind":"plan")", R"("kind":null)"), R"(,"more":false)")),
        same<StudioMessagesResponse>(
            listOf("messages", with(kMessage, R"("plan",)", R"("note",)"), R"(,"more":false)")),
        same<StudioMessagesQuery>("{}"),
        same<StudioMessagesQuery>(R"({"after":"m9","limit":20})"),
        same<StudioSendBody>(R"({"text":"Hi","mode":"chat"})"),
        same<StudioSendBody>(R"({"text":"Go","mode":"build","action":"approve"})"),
        same<StudioSendBody>(R"({"text":"t","selection":{"loc":"l","label":"b","tag":"h1","text":"x"},)"
                             R"("attachments":[{"media":"m"}],"pastes":[{"text":"p"}],"url":"https://u"})"),
        reads<StudioSendBody>(R"({"text":"Hi","mode":null,"action":null})", R"({"text":"Hi"})"),
        same<StudioSendResponse>(R"({"message":)" + std::string(kMessage) +
                                 R"(,"runId":null,"queued":true})"),
        reads<StudioSendResponse>(R"({"message":)" + std::string(kMessage) + R"(,"queued":true})",
                                  R"({"message":)" + std::string(kMessage) +
                                      R"(,"runId":null,"queued":true})"),
        reads<StudioSendResponse>(R"({"message":{},"queued":true})", "error: message.id: missing"),
    });
    StudioMessagesQuery query;
    query.before = "m1";
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"before", "m1"}}));
    // The query object is used again, so before has to be cleared or it would appear beside after
    // in the next result.
    query.before.reset();
    query.after = "m9";
    query.limit = 20;
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"after", "m9"}, {"limit", "20"}}));
    EXPECT_EQ(json::queryItems(StudioMessagesQuery{}), json::QueryItems{});
}

} // namespace
} // namespace tandro
