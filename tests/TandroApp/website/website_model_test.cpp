/*
 * Drives the website model's loading, opening, paging and refreshing against scripted answers,
 * then checks the values it derives from what it holds. An answer belongs to a path and stays in
 * force until another replaces it, so a test changes only the paths that matter for its next step.
 * Failures surface differently by call: load() and loadOlder() record a problem, open() throws,
 * and refreshState() stays silent. The tests of derived values assign the model's fields directly
 * and need no requests.
 */
#include "base/async/clock.hpp"
#include "tests/TandroApp/website/website_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;

namespace {

struct WebsiteModelTest : Fixture {};

// An empty list is a successful answer: the model counts as loaded, with no site and no problem.
// That is how it differs from a load that failed.
TEST_F(WebsiteModelTest, LoadWithoutSitesLeavesNothingOpenAndNoProblem) {
    auto model = make();
    answer("studio/sites", Step::json(200, sitesJSON({})));
    run(model->load());
    EXPECT_TRUE(model->sites.peek().empty());
    EXPECT_FALSE(model->site.peek());
    EXPECT_TRUE(model->messages.peek().empty());
    EXPECT_FALSE(model->problem.peek());
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

// Loading reads the list and then opens its first entry, s1, when no site is open yet. The page's
// "more" flag is kept for loadOlder().
TEST_F(WebsiteModelTest, LoadOpensTheFirstSiteWithItsChatAndRunner) {
    auto model = make();
    answer("studio/sites", Step::json(200, sitesJSON({"s1", "s2"})));
    answerSite(siteWith("s1"), {message("m1")}, true);
    run(model->load());
    ASSERT_TRUE(model->site.peek());
    EXPECT_EQ(model->site.peek()->id, "s1");
    EXPECT_EQ(model->sites.peek().size(), 2u);
    ASSERT_EQ(model->messages.peek().size(), 1u);
    EXPECT_TRUE(model->more.peek());
    // The runner is the site's own record read as the state answer.
    ASSERT_TRUE(model->runner.peek());
    EXPECT_EQ(model->runner.peek()->run->label, "Adding the opening hours");
    const auto chat = sent("studio/sites/s1/messages");
    ASSERT_EQ(chat.size(), 1u);
    // The first chat page is asked for without a cursor, and the business travels in a header, not
    // in the path.
    EXPECT_EQ(query(chat.front()), "");
    EXPECT_EQ(chat.front().header("X-Korvanel-Org"), "b1");
}

// The open site is followed by id, not by its place in the list. It starts as s2, and stays s2
// when s1 appears ahead of it, although s1 could be opened too. Once s2 is no longer listed, the
// site and its chat are dropped, and that same load does not open s1 in its place.
TEST_F(WebsiteModelTest, ReloadKeepsTheOpenSiteWhileListedAndDropsItWhenGone) {
    auto model = make();
    answerSite(siteWith("s2"));
    answer("studio/sites", Step::json(200, sitesJSON({"s2"})));
    run(model->load());
    answerSite(siteWith("s1"));
    answer("studio/sites", Step::json(200, sitesJSON({"s1", "s2"})));
    run(model->load());
    EXPECT_EQ(model->site.peek()->id, "s2");
    answer("studio/sites", Step::json(200, sitesJSON({"s1"})));
    run(model->load());
    EXPECT_FALSE(model->site.peek());
    EXPECT_TRUE(model->messages.peek().empty());
}

// The list and the open site are applied separately. The new list of two sites is kept even though
// reading s1 fails, while the old site and chat stay on show. A load that ends in a problem still
// counts as loaded.
TEST_F(WebsiteModelTest, AFailedOpenKeepsTheOldSiteAndShowsTheProblem) {
    auto model = opened({message("m1")});
    answer("studio/sites", Step::json(200, sitesJSON({"s2", "s1"})));
    answer("studio/sites/s1", Step::json(500, errorBody("server_error")));
    run(model->load());
    EXPECT_EQ(model->sites.peek().size(), 2u);
    EXPECT_EQ(model->site.peek()->id, "s1");
    EXPECT_EQ(model->messages.peek().size(), 1u);
    ASSERT_TRUE(model->problem.peek());
    EXPECT_EQ(model->problem.peek()->headline, "That didn\u2019t go through.");
    EXPECT_TRUE(model->loaded.peek());
    // A later load that goes through clears it.
    answerSite(siteWith("s1"));
    run(model->load());
    EXPECT_FALSE(model->problem.peek());
}

// Opening needs both the site and its chat before it changes either. Here the site answer succeeds
// with a new name, but the failed chat keeps that name out, so a site is never paired with a chat
// from another read.
TEST_F(WebsiteModelTest, OpenChangesNothingWhenTheChatFails) {
    auto model = opened({message("m1")});
    Site renamed = siteWith("s1");
    renamed.name = "Renamed";
    answer("studio/sites/s1", Step::json(200, json::encode(renamed)));
    answer("studio/sites/s1/messages", Step::json(500, errorBody("server_error")));
    // Unlike load(), open() passes the error to its caller.
    EXPECT_THROW(run(model->open("s1")), APIError);
    EXPECT_EQ(model->site.peek()->name, "Harbour Bike Repair");
    EXPECT_EQ(model->messages.peek().size(), 1u);
}

// With no business to ask for, each call returns without a request. load() still marks the model
// as loaded, so a screen waiting on that flag doesn't wait forever.
TEST_F(WebsiteModelTest, WithoutABusinessNothingIsAsked) {
    auto model = make(std::nullopt);
    run(model->load());
    run(model->open("s1"));
    run(model->refreshState());
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

// The cursor is the id of the oldest message held, m3. The page returns m1, m2 and m3, and the m3
// already held is dropped by id, so the chat becomes m1 to m4 without a repeat.
TEST_F(WebsiteModelTest, OlderPagesGoInFrontWithoutRepeats) {
    auto model = opened({message("m3"), message("m4")}, true);
    answer("studio/sites/s1/messages",
           Step::json(200, messagesJSON({message("m1"), message("m2"), message("m3")}, false)));
    run(model->loadOlder());
    std::vector<std::string> ids;
    for (const auto& m : model->messages.peek())
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"m1", "m2", "m3", "m4"}));
    EXPECT_FALSE(model->more.peek());
    EXPECT_EQ(query(sent("studio/sites/s1/messages").back()), "before=m3");
    // No more pages: nothing is asked.
    const auto before = transport->requestCount();
    run(model->loadOlder());
    EXPECT_EQ(transport->requestCount(), before);
}

// "more" must stay true after a failure, since loadOlder() asks nothing once it is false and the
// page could then not be tried again. The loading flag is cleared on this path too.
TEST_F(WebsiteModelTest, AFailedOlderPageKeepsTheChatAndShowsTheProblem) {
    auto model = opened({message("m3")}, true);
    answer("studio/sites/s1/messages", Step::json(500, errorBody("server_error")));
    run(model->loadOlder());
    EXPECT_EQ(model->messages.peek().size(), 1u);
    EXPECT_TRUE(model->more.peek());
    EXPECT_TRUE(model->problem.peek());
    EXPECT_FALSE(model->loading.peek());
}

// A refresh reads the site and the state, and either answer may fail without holding back the
// other. Such a failure sets no problem, so a refresh in the background doesn't disturb the
// screen.
TEST_F(WebsiteModelTest, RefreshAppliesEachAnswerOnItsOwn) {
    auto model = opened();
    model->typing = std::string("Writing");
    // The state fails: the site still changes, the runner and typing stay.
    Site renamed = siteWith("s1");
    renamed.name = "Renamed";
    answer("studio/sites/s1", Step::json(200, json::encode(renamed)));
    answer("studio/sites/s1/state", Step::json(500, errorBody("server_error")));
    run(model->refreshState());
    EXPECT_EQ(model->site.peek()->name, "Renamed");
    EXPECT_EQ(model->typing.peek(), "Writing");
    EXPECT_FALSE(model->problem.peek());
    // A state with a turn keeps the typing text; one without clears it.
    auto turned = state();
    // The turn decides whether typing text survives a refresh: while one is running the partial
    // text still belongs to it, and without one the text is stale.
    turned.turn = studio::Turn{"t1", studio::Mode::build};
    answer("studio/sites/s1/state", Step::json(200, json::encode(turned)));
    run(model->refreshState());
    EXPECT_EQ(model->typing.peek(), "Writing");
    answer("studio/sites/s1/state", Step::json(200, json::encode(state())));
    run(model->refreshState());
    EXPECT_FALSE(model->typing.peek());
    EXPECT_EQ(model->runner.peek(), state());
}

// The sample is one open site with an empty site list, and loading, refreshing and listening all
// return without a request.
TEST_F(WebsiteModelTest, DemoShowsTheSampleSiteAndAsksNothing) {
    auto model = make();
    model->showDemo(rt::clock().wall());
    run(model->load());
    run(model->refreshState());
    run(model->listen());
    EXPECT_TRUE(model->sites.peek().empty());
    EXPECT_TRUE(model->loaded.peek());
    ASSERT_TRUE(model->site.peek());
    EXPECT_EQ(model->messages.peek().size(), 3u);
    EXPECT_TRUE(model->working());
    ASSERT_TRUE(model->waiting());
    // The sample's parts have to agree with one another: the second message points at the latest
    // version, and the run's prompt is the text of the third message.
    EXPECT_EQ(model->messages.peek().at(1).versionId, model->site.peek()->latest->id);
    EXPECT_EQ(model->runner.peek()->run->prompt, model->messages.peek().at(2).text);
    EXPECT_EQ(transport->requestCount(), 0u);
}

// An unknown or differently cased mode gives no value, not a default. The titles are separate from
// the raw values, so "build" goes to the service while the screen says "Change".
TEST_F(WebsiteModelTest, ModesReadOnlyTheirExactRawValues) {
    EXPECT_EQ(WebsiteModel::modeFrom("chat"), WebsiteModel::Mode::chat);
    EXPECT_EQ(WebsiteModel::modeFrom("build"), WebsiteModel::Mode::build);
    EXPECT_FALSE(WebsiteModel::modeFrom("Chat"));
    EXPECT_EQ(WebsiteModel::title(WebsiteModel::Mode::chat), "Ask");
    EXPECT_EQ(WebsiteModel::title(WebsiteModel::Mode::build), "Change");
}

// The derived values.

TEST_F(WebsiteModelTest, WaitingAndCanPublishFollowTheLatestVersionAndItsCheck) {
    struct Case {
        std::string status;
        bool live;
        std::optional<std::string> check;
        bool publishRight;
        bool waiting;
        bool canPublish;
    };
    const std::vector<Case> cases{
        {"ready", false, "passed", true, true, true},       {"ready", false, std::nullopt, true, true, true},
        {"ready", false, "pending", true, true, false},     {"ready", false, "failed", true, true, false},
        {"ready", false, "skipped", true, true, false},     {"ready", false, "odd", true, true, false},
        {"ready", false, std::nullopt, false, true, false}, {"ready", true, "passed", true, false, false},
        {"building", false, "passed", true, false, false},
    };
    auto model = make();
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one row's changes from reaching the next.
        Site site = siteWith();
        site.latest->status = studio::Version::Status(c.status);
        site.latest->live = c.live;
        site.latest->check = c.check ? std::optional(studio::Version::Check(*c.check)) : std::nullopt;
        site.can.publish = c.publishRight;
        model->site = site;
        EXPECT_EQ(model->waiting().has_value(), c.waiting) << c.status << " " << c.check.value_or("-");
        EXPECT_EQ(model->canPublish(), c.canPublish) << c.status << " " << c.check.value_or("-");
    }
}

// Only saved, failed and cancelled end the work. Any other phase counts as working, and a runner
// without a run does not.
TEST_F(WebsiteModelTest, WorkingIsAnyPhaseButTheEndingOnes) {
    auto model = make();
    for (const auto& [phase, working] : std::vector<std::pair<std::string, bool>>{{"queued", true},
                                                                                  {"working", true},
                                                                                  {"fixing", true},
                                                                                  {"thinking", true},
                                                                                  {"saved", false},
                                                                                  {"failed", false},
                                                                                  {"cancelled", false}}) {
        auto runner = state();
        runner.run->phase = studio::Run::Phase(phase);
        model->runner = runner;
        EXPECT_EQ(model->working(), working) << phase;
    }
    auto idle = state();
    idle.run = std::nullopt;
    model->runner = idle;
    EXPECT_FALSE(model->working());
}

// Walks down the order of preference by taking away one candidate at a time. The site and runner
// here are local copies, so each change reaches the model only when it is assigned again.
TEST_F(WebsiteModelTest, PreviewPrefersTheReadyDevServerThenWaitingThenLiveThenLatest) {
    auto model = make();
    Site site = siteWith();
    model->site = site;
    auto runner = state();
    runner.dev = studio::Dev{"http://localhost:4321/", true};
    model->runner = runner;
    EXPECT_EQ(model->previewURL(), "http://localhost:4321/");
    // A dev URL that does not parse falls to the waiting version.
    runner.dev = studio::Dev{"not a url", true};
    model->runner = runner;
    EXPECT_EQ(model->previewURL(), site.latest->previewUrl);
    runner.dev = studio::Dev{"http://localhost:4321/", false};
    model->runner = runner;
    EXPECT_EQ(model->previewURL(), site.latest->previewUrl);
    // Once the latest version is live it no longer waits, so its preview address drops below the
    // site's live address. It comes back as the last choice when there is no live address.
    site.latest->live = true;
    model->site = site;
    EXPECT_EQ(model->previewURL(), "https://harbourbikerepair.ca");
    site.liveUrl = std::nullopt;
    model->site = site;
    EXPECT_EQ(model->previewURL(), site.latest->previewUrl);
    // An address that doesn't parse gives no preview at all when nothing else is left to fall back
    // on.
    site.latest->previewUrl = "::";
    model->site = site;
    EXPECT_FALSE(model->previewURL());
    site.latest = std::nullopt;
    model->site = site;
    EXPECT_FALSE(model->previewURL());
}

} // namespace
