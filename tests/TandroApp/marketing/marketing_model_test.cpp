/*
 * Drives the marketing model against scripted HTTP answers on a test clock and checks what its
 * observable fields hold afterwards. A test sets answers by path, starts or runs a call, moves the
 * clock on where an answer is delayed, then peeks at the fields and at the requests that were
 * sent. The load tests pin that the page list and the overview are stored together or dropped
 * together. The move tests follow a card from its request through the note and the reload to the
 * undo. The demo and a model without a business must leave the request count at zero.
 */
#include "TandroApp/marketing/marketing_model.hpp"
#include "tests/TandroApp/marketing/marketing_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::marketing_test;

namespace {

// gtest builds the fixture anew for each test, so no model state carries over from one test to the
// next. The base is constructed before this member's initializer runs, so make() can use what the
// base holds.
struct MarketingLoad : Fixture {
    std::shared_ptr<MarketingModel> model = make();

    // Copies a complete card from the demo and changes only its key, so the other fields hold
    // usable values. at(0) throws if the demo has no shown card.
    MarketingModel::Card card(const std::string& key) {
        auto c = MarketingDemo::overview()->insights->cards.shown.at(0);
        c.key = key;
        return c;
    }
};

TEST_F(MarketingLoad, BothAnswersArriveTogetherForThePeriod) {
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()).after(2));
    // start leaves the call waiting instead of running it to its end, which lets the next check
    // see loading raised.
    start(model, model->load());
    EXPECT_TRUE(model->loading.peek());
    world.advance(rt::secs(1));
    // The page list came first but waits for the overview.
    EXPECT_TRUE(model->pages.peek().empty());
    // The overview falls due at 2 s, and the list that has been waiting since the start is stored
    // in the same step.
    world.advance(rt::secs(1));
    EXPECT_EQ(model->pages.peek().size(), 6u);
    ASSERT_TRUE(model->overview.peek());
    EXPECT_EQ(model->overview.peek()->insights->cards.shown.size(), 3u);
    EXPECT_FALSE(model->problem.peek());
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    ASSERT_EQ(sent("marketing/overview").size(), 1u);
    EXPECT_EQ(query(sent("marketing/overview").at(0)), "period=4w");
    EXPECT_EQ(sent("marketing/overview").at(0).header("X-Korvanel-Org"), "org-1");
}

// Runs the four combinations of a failing list and a failing overview. A refused half leaves its
// own field as it was, while the half that answered is still stored. With both refused, the
// headline comes from the list's 429 and not from the overview's 400. loaded ends up true in each
// case, even when both halves failed.
TEST_F(MarketingLoad, AFailedHalfKeepsItsDataAndThePageListsErrorWins) {
    struct Case {
        bool listFails;
        bool overviewFails;
        std::optional<std::string> headline;
    };
    const std::vector<Case> cases{
        {true, false, "Too many tries."},
        {false, true, "That didn\u2019t go through."},
        {true, true, "Too many tries."},
        {false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto m = make();
        // Seeds old state that can be recognised later: a marked overview, a held start and a
        // problem. The last row expects no problem, so a good load has to clear the old one, not
        // just add none.
        auto before = *MarketingDemo::overview();
        before.insightsUrl = "before";
        m->overview = before;
        m->start = MarketingListResponse::Start{1, 5};
        m->problem = Problem::didntGoThrough();
        answer("marketing", c.listFails ? refusal(429, "rate_limited") : Step::json(200, listJSON()));
        answer("marketing/overview",
               c.overviewFails ? refusal(400, "bad_request", "Bad.") : Step::json(200, overviewJSON()));
        run(m->load());
        // Pages are not seeded and the model is new for each case, so a refused list shows as 0
        // pages and a good one as 6.
        EXPECT_EQ(m->pages.peek().size(), c.listFails ? 0u : 6u);
        // A list answer without a start clears the one held.
        EXPECT_EQ(m->start.peek().has_value(), c.listFails);
        EXPECT_EQ(m->overview.peek()->insightsUrl == "before", c.overviewFails);
        EXPECT_EQ(m->problem.peek() ? std::optional<std::string>(m->problem.peek()->headline) : std::nullopt,
                  c.headline);
        EXPECT_TRUE(m->loaded.peek());
        EXPECT_FALSE(m->loading.peek());
    }
}

// The list answers at once but is held for the overview, which is due at 5 s. At 6 s neither is
// stored and loaded is still false, yet loading is lowered, so a dropped load does not leave the
// flag standing.
TEST_F(MarketingLoad, APeriodChangedWhileWaitingDropsBothAnswers) {
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()).after(5));
    start(model, model->load());
    // Has to come after start, so that the waiting load belongs to the earlier period.
    model->period = MarketingModel::Period(MarketingModel::Period::n7d);
    world.advance(rt::secs(6));
    EXPECT_TRUE(model->pages.peek().empty());
    EXPECT_FALSE(model->overview.peek());
    EXPECT_FALSE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

// A load without a business still ends with loaded true, so whoever watches that flag is not left
// waiting. move and undo return without sending.
TEST_F(MarketingLoad, WithoutABusinessNothingIsSent) {
    auto m = make(std::nullopt);
    run(m->load());
    EXPECT_TRUE(m->loaded.peek());
    EXPECT_FALSE(m->loading.peek());
    run(m->move(card("k"), MarketingModel::Move(MarketingModel::Move::done)));
    // Put in by hand, because the move above left no note. undo then has something to act on, and
    // the note must still be there after it.
    m->moved = MarketingModel::Moved{"k", "w"};
    run(m->undo());
    EXPECT_TRUE(m->moved.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(MarketingLoad, MarkingDoneHoldsTheCardUntilTheReloadThenOffersUndo) {
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()));
    answer("marketing/overview/cards", Step::json(200, R"({"moved":true})").after(1));
    start(model, model->move(card("k1"), MarketingModel::Move(MarketingModel::Move::done)));
    EXPECT_EQ(model->moving.peek(), "k1");
    // A second move while the first waits is dropped.
    start(model, model->move(card("k2"), MarketingModel::Move(MarketingModel::Move::snooze)));
    world.advance(rt::secs(2));
    // Two moves were started but one request went out: k2 was neither sent at once nor kept for
    // after k1.
    ASSERT_EQ(sent("marketing/overview/cards").size(), 1u);
    EXPECT_EQ(sent("marketing/overview/cards").at(0).body.value_or(""), R"({"key":"k1","move":"done"})");
    ASSERT_TRUE(model->moved.peek());
    EXPECT_EQ(model->moved.peek()->key, "k1");
    EXPECT_EQ(model->moved.peek()->words, "Marked done. tandro measures it in 4 weeks.");
    EXPECT_FALSE(model->moving.peek());
    // No load() was called in this test, so this single overview read comes from the move itself.
    EXPECT_EQ(sent("marketing/overview").size(), 1u);
    EXPECT_TRUE(model->overview.peek());

    // Possible again because moving was cleared when the first move ended. The new note replaces
    // the one for k1, and the undo below therefore names k2.
    run(model->move(card("k2"), MarketingModel::Move(MarketingModel::Move::snooze)));
    EXPECT_EQ(model->moved.peek()->words, "Hidden for 4 weeks.");

    run(model->undo());
    EXPECT_EQ(sent("marketing/overview/cards").back().body.value_or(""), R"({"key":"k2","move":"undo"})");
    EXPECT_FALSE(model->moved.peek());
}

// The note is what undo acts on, so keeping it after a refusal lets the same undo be tried again.
// The refusal goes to moveProblem and leaves problem empty, moving is cleared, and no overview
// read follows.
TEST_F(MarketingLoad, ARefusedUndoKeepsTheNoteToTryAgain) {
    answer("marketing/overview/cards", refusal(409, "conflict", "That card is gone."));
    model->moved = MarketingModel::Moved{"k1", "Hidden for 4 weeks."};
    run(model->undo());
    ASSERT_TRUE(model->moved.peek());
    ASSERT_TRUE(model->moveProblem.peek());
    EXPECT_EQ(model->moveProblem.peek()->headline, "That card is gone.");
    EXPECT_EQ(model->moveProblem.peek()->tone, Problem::Tone::attention);
    EXPECT_FALSE(model->moving.peek());
    EXPECT_FALSE(model->problem.peek());
    EXPECT_TRUE(sent("marketing/overview").empty());
}

// showDemo fills the fields without a request, and load, move and undo then work on local state
// alone. A move sets the note but leaves the card in the list, so the count is still 3, and undo
// takes only the note away.
TEST_F(MarketingLoad, TheDemoSendsNothingAndMovesOnlyTheirNote) {
    model->showDemo();
    EXPECT_TRUE(model->demo.peek());
    EXPECT_TRUE(model->loaded.peek());
    ASSERT_EQ(model->pages.peek().size(), 6u);
    EXPECT_EQ(model->pages.peek().front().key.rawValue, "overview");
    EXPECT_FALSE(model->start.peek());
    const auto& insights = *model->overview.peek()->insights;
    EXPECT_EQ(insights.cards.shown.size(), 3u);
    // Both end days count: 13 to 30 November gives 18 days and 1 to 10 December gives 10, which
    // makes 28, or four weeks.
    ASSERT_EQ(insights.trend.size(), 28u);
    EXPECT_EQ(insights.trend.front().day, "2026-11-13");
    EXPECT_EQ(insights.trend.back().day, "2026-12-10");
    EXPECT_EQ(model->tab.peek(), MarketingModel::Tab::overview);
    EXPECT_EQ(model->period.peek().rawValue, "4w");

    run(model->load());
    run(model->move(insights.cards.shown.at(0), MarketingModel::Move(MarketingModel::Move::done)));
    // The next holiday after the demo day (the test's clock reads Jan 6, 2025).
    EXPECT_EQ(model->moved.peek()->key, "holiday_hours:2025-07-01");
    EXPECT_EQ(model->overview.peek()->insights->cards.shown.size(), 3u);
    run(model->undo());
    EXPECT_FALSE(model->moved.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

// The rows show that found follows the page's native flag, while reviews, social and email count
// as native even with the flag false. overview and insights do not count even with it true.
TEST(MarketingPages, NativeTabsAndKeys) {
    struct Case {
        std::string key;
        bool native;
        bool shown;
    };
    const std::vector<Case> cases{{"found", false, false},   {"found", true, true},
                                  {"reviews", false, true},  {"social", false, true},
                                  {"email", false, true},    {"overview", true, false},
                                  {"insights", true, false}, {"texts", false, false}};
    for (const auto& c : cases) {
        MarketingModel::Page page{};
        page.key = MarketingModel::Page::Key(c.key);
        page.native = c.native;
        EXPECT_EQ(MarketingModel::isNative(page), c.shown) << c.key << " " << c.native;
    }
    // A key without a tab gives an empty result, not a fallback tab.
    EXPECT_FALSE(MarketingModel::tabFrom("insights"));
    EXPECT_EQ(MarketingModel::tabFrom("email"), MarketingModel::Tab::email);
    EXPECT_EQ(MarketingModel::rawValue(MarketingModel::Tab::found), "found");
}

TEST_F(MarketingLoad, APageIsTheFirstWithItsKey) {
    model->showDemo();
    // page() gives an empty result for a key that is not in the list, so this must hold before the
    // next line reads mapRank through it.
    ASSERT_TRUE(model->page("found"));
    EXPECT_TRUE(model->page("found")->mapRank);
    EXPECT_FALSE(model->page("texts"));
}

} // namespace
