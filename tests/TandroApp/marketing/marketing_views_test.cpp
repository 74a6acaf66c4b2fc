/*
 * These tests mount the marketing screen and its blocks with demo data or canned answers and check
 * tabs, numbers, cards, charts and links. Nothing reaches a real browser: a fake workspace stands
 * behind the browser object in the view's environment and records each address that would be
 * opened. Most tests fill or edit the model, settle the host and read the rendered tree; a few
 * call the functions for tiles and chart marks directly. Data taken from the demo is copied before
 * it is changed, then put back into the model or handed to a view.
 */
#include "TandroApp/app/browser.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/map_rank_map.hpp"
#include "TandroApp/marketing/map_rank_view.hpp"
#include "TandroApp/marketing/marketing_overview.hpp"
#include "TandroApp/marketing/marketing_view.hpp"
#include "TandroApp/marketing/overview_blocks.hpp"
#include "TandroApp/marketing/web_link.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/marketing/marketing_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::marketing_test;
namespace by = tandro::ui::test::by;

namespace {

using Insights = MarketingOverviewResponse::Insights;

// Keeps the model, the fake workspace and the address builder together, so that a link tapped in a
// view can be followed to the address it opened.
struct MarketingViews : Fixture {
    std::shared_ptr<MarketingModel> model = make();
    std::shared_ptr<platform::FakeWorkspace> workspace =
        std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    // Adds its own query to every path. An address with "?via=x" was therefore built by the app,
    // and one without it came from the data or had its query replaced.
    app::WebPage webPage = [](const std::string& path) {
        return "https://app.example.com" + path + "?via=x";
    };

    ui::test::Host& show(ui::Node view) {
        // The https handler has to be in place before a link is tapped, as the recorded calls are
        // those that open an address with a particular application.
        workspace->setHandler("https", "firefox-esr.desktop");
        auto options = window({1280, 1000});
        options.environment.set(
            browserEnvironment,
            std::shared_ptr<const Browser>(std::make_shared<const Browser>(
                workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel))));
        return mount(std::move(view), options);
    }
    // Opening goes through a worker, so the world has to run until idle first or the newest call
    // might be missing. The list is not cleared between calls: later checks in a test either
    // expect all addresses so far or look at the last one.
    std::vector<std::string> opened() {
        world.runUntilIdle();
        std::vector<std::string> urls;
        for (const auto& call : workspace->calls())
            if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
                urls.push_back(call.url);
        return urls;
    }
    // Turns each tab into one string, so that a whole bar can be compared at once. The texts are
    // joined by spaces, which puts a badge after its title: "Social 2". A web tab gets an arrow
    // and the selected tab is put in brackets.
    std::vector<std::string> tabs(ui::test::Host& host) {
        std::vector<std::string> out;
        for (auto& tab : host.find(by::testId("marketing-tabs")).findAll(by::kind(ui::Kind::Button))) {
            std::string title;
            for (auto& t : tab.findAll(by::kind(ui::Kind::Text)))
                title += (title.empty() ? "" : " ") + t.text();
            if (tab.has(by::symbol("arrow.up.right")))
                title += " \u2197";
            if (tab.hasTrait(ui::AccessibilityTrait::selected))
                title = "[" + title + "]";
            out.push_back(title);
        }
        return out;
    }
};

TEST_F(MarketingViews, TheTabBarFollowsThePageListWithBadgesAndWebTabs) {
    model->showDemo();
    auto& host = show(MarketingView{model, webPage});
    EXPECT_EQ(tabs(host), (std::vector<std::string>{"[Overview]", "Email", "Social 2", "Reviews 3",
                                                    "Get found", "Insights \u2197"}));
    // The badge shows the bare number, while its label adds the word a screen reader needs.
    EXPECT_EQ(host.find(by::testId("marketing-tabs")).find(by::text("3")).label(), "3 waiting");
    host.find(by::button("Get found")).tap();
    EXPECT_EQ(model->tab.peek(), MarketingModel::Tab::found);
    EXPECT_TRUE(host.has(by::testId("map-rank")));
    EXPECT_EQ(tabs(host).at(4), "[Get found]");
    // A web tab opens its page and changes no tab.
    auto insights = host.find(by::testId("marketing-tabs")).findAll(by::kind(ui::Kind::Button)).back();
    EXPECT_EQ(insights.hint(), "Opens in your browser");
    insights.tap();
    // Checked before the address, since a web tab that also became the selected one would leave
    // the screen on a tab with no content of its own.
    EXPECT_EQ(model->tab.peek(), MarketingModel::Tab::found);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://tandro.app/marketing/insights"});

    // "found" follows its flag; the other native keys are tabs whatever theirs says; a zero badge shows none.
    auto pages = model->pages.peek();
    // The list is a copy, so these edits reach the view only when it is assigned back below.
    // Position 4 is "Get found" and position 2 is "Social", the same order as in the bar.
    pages.at(4).native = false;
    pages.at(2).badge = 0;
    model->pages = pages;
    model->tab = MarketingModel::Tab::overview;
    host.settle();
    EXPECT_EQ(tabs(host), (std::vector<std::string>{"[Overview]", "Email", "Social", "Reviews 3",
                                                    "Get found \u2197", "Insights \u2197"}));
    // Overview doesn't depend on the page list. With no pages at all it remains as the only tab.
    model->pages = std::vector<MarketingModel::Page>{};
    host.settle();
    EXPECT_EQ(tabs(host), (std::vector<std::string>{"[Overview]"}));
}

TEST_F(MarketingViews, NewEmailAndNewPostOpenTheWebApp) {
    const MarketingView view{model, webPage};
    // The page's own query gives way to the one asking for a new campaign.
    EXPECT_EQ(view.newEmail(), "https://app.example.com/marketing/email?new=email");
    auto& host = show(view);
    host.find(by::testId("new-email")).tap();
    EXPECT_EQ(host.find(by::testId("new-email")).hint(), "Opens in your browser");
    host.find(by::button("New post")).tap();
    // Without an overview: the web app's social page.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://app.example.com/marketing/email?new=email",
                                                  "https://app.example.com/marketing/social?via=x"}));
    // Once there is an overview, New post uses the address in its data, which is why the "via"
    // query is missing from the last address.
    model->showDemo();
    host.settle();
    host.find(by::button("New post")).tap();
    EXPECT_EQ(opened().back(), "https://tandro.app/marketing/social");
}

TEST_F(MarketingViews, TheScreenLoadsWhenShownAndForEachNewPeriod) {
    // Mounting the screen starts the load, so both answers have to be set before show is called.
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()));
    auto& host = show(MarketingView{model, webPage});
    ASSERT_EQ(sent("marketing/overview").size(), 1u);
    EXPECT_TRUE(host.has(by::text("Going out this week")));
    // The next answer says 7d itself, so that the period in the data agrees with the one being
    // picked.
    auto week = *MarketingDemo::overview();
    week.insights->period = Insights::Period("7d");
    answer("marketing/overview", Step::json(200, json::encode(week)));
    // The picker writes the period; the screen loads for it.
    host.find(by::testId("period")).select("7 days");
    EXPECT_EQ(model->period.peek().rawValue, "7d");
    ASSERT_EQ(sent("marketing/overview").size(), 2u);
    // The first request is at position 0; this is the one the picker caused, and it has to ask for
    // the new period.
    EXPECT_EQ(query(sent("marketing/overview").at(1)), "period=7d");
    // A period of the paid plan the business lacks is shown but cannot be picked.
    host.find(by::testId("period")).select("12 months \u00b7 tandro Plus");
    EXPECT_EQ(model->period.peek().rawValue, "7d");
    // Changing tabs loads nothing.
    host.find(by::button("Email")).tap();
    // Going to Email and back shows the overview a second time. The data for this period is
    // already there, so the count stays at two.
    host.find(by::button("Overview")).tap();
    EXPECT_EQ(sent("marketing/overview").size(), 2u);
}

TEST_F(MarketingViews, ThePickerTakesTheOverviewsPeriodWhenItAppears) {
    model->showDemo();
    auto overview = *model->overview.peek();
    // The model's own period isn't touched here. Only the overview says 3m, so finding it in the
    // model afterwards means the view copied it over on appearing.
    overview.insights->period = Insights::Period("3m");
    model->overview = overview;
    show(MarketingOverviewWide{model});
    EXPECT_EQ(model->period.peek().rawValue, "3m");
}

TEST_F(MarketingViews, TheDemoOverviewShowsItsNumbersPostsCardsAndWebPages) {
    model->showDemo();
    auto& host = show(MarketingView{model, webPage});
    EXPECT_TRUE(host.has(by::text("Last 4 weeks \u00b7 Nov 13 \u2013 Dec 10")));
    // Counting labels inside the grid alone keeps those elsewhere on the screen out of the total.
    // Each of the seven tiles has one.
    EXPECT_EQ(host.find(by::testId("number-grid")).count(by::kind(ui::Kind::Label)), 7u);
    EXPECT_TRUE(host.has(by::text("CA$18,420.00")));
    EXPECT_TRUE(host.has(by::text("At least 23")));
    EXPECT_TRUE(host.has(by::text("14 new \u00b7 212 in all")));
    EXPECT_TRUE(host.has(by::text("Up 14%")));
    EXPECT_TRUE(host.has(by::text("Up from 9")));
    EXPECT_EQ(host.count(by::text("Scheduled")), 4u);
    EXPECT_EQ(host.count(by::text("Approve")), 1u);
    EXPECT_TRUE(host.has(by::text("1 post waiting for your OK")));
    EXPECT_EQ(host.count(by::button("Mark done")), 3u);
    EXPECT_TRUE(host.has(by::text("5 things to do")));
    // Three cards are shown out of five in total, and the link gives both numbers. This wording
    // belongs to a plan with a limit; without one the link reads "See all 5".
    EXPECT_TRUE(host.has(by::button("3 of 5 \u00b7 all of them with tandro Plus")));
    // All steps are done: no steps panel. Only the insights page opens in the web app.
    EXPECT_FALSE(host.has(by::text("Let\u2019s get you found")));
    EXPECT_EQ(host.find(by::testId("web-pages")).count(by::kind(ui::Kind::Button)), 1u);
    EXPECT_TRUE(host.find(by::testId("web-pages")).has(by::text("Website, Google search and local")));
    EXPECT_EQ(host.find(by::testId("visits-chart")).label(),
              "Website visits, day by day, against the period before");
}

// Walks through the states in order of precedence. Before the first load it says loading, and
// after a load without data that there is nothing yet. A problem without data offers a retry, and
// a problem with data sits above the content instead of replacing it.
TEST_F(MarketingViews, NoOverviewShowsTheListStateAndAFailedReloadLeadsTheColumn) {
    auto& host = show(MarketingOverviewWide{model});
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
    model->loaded = true;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Nothing here yet.")));
    model->problem = Problem::didntGoThrough();
    host.settle();
    EXPECT_TRUE(host.has(by::button("Try again")));
    model->overview = MarketingDemo::overview();
    host.settle();
    EXPECT_TRUE(host.has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_TRUE(host.has(by::text("Going out this week")));
    // A retry loads the list and the overview again, so both paths need an answer for the problem
    // to clear.
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()));
    host.find(by::button("Try again")).tap();
    EXPECT_FALSE(model->problem.peek());
    EXPECT_FALSE(host.has(by::button("Try again")));
}

TEST_F(MarketingViews, MarkingACardDoneDisablesEveryCardUntilTheReloadThenOffersUndo) {
    model = make();
    answer("marketing", Step::json(200, listJSON()));
    answer("marketing/overview", Step::json(200, overviewJSON()));
    // The overview is mounted on its own here, without the screen that starts a load, so the test
    // loads the model itself.
    run(model->load());
    auto& host = show(MarketingOverviewWide{model});
    // The one-second delay keeps the move under way long enough to look at the buttons in between.
    answer("marketing/overview/cards", Step::json(200, R"({"moved":true})").after(1));
    host.find(by::testId("card-unanswered_reviews")).find(by::button("Mark done")).tap();
    // One key is held for the whole model, not one flag per card, and so a single move locks the
    // buttons of all the cards.
    EXPECT_EQ(model->moving.peek(), "unanswered_reviews");
    for (auto& b : host.findAll(by::button("Answer reviews")))
        EXPECT_FALSE(b.enabled());
    // The id of this card carries a date after the kind, so two holidays would be two separate
    // cards.
    EXPECT_FALSE(
        host.find(by::testId("card-holiday_hours:2025-07-01")).find(by::button("Not now")).enabled());
    host.advance(rt::secs(1));
    EXPECT_FALSE(model->moving.peek());
    EXPECT_TRUE(host.has(by::text("Marked done. tandro measures it in 4 weeks.")));
    EXPECT_TRUE(host.find(by::testId("move-note")).find(by::button("Undo")).enabled());
    EXPECT_TRUE(host.find(by::testId("card-holiday_hours:2025-07-01")).find(by::button("Not now")).enabled());
    // The undo is refused. The service's message is shown and the note stays, so Undo doesn't
    // vanish after a failed try.
    answer("marketing/overview/cards", refusal(409, "conflict", "That card is gone."));
    host.find(by::button("Undo")).tap();
    EXPECT_TRUE(host.has(by::text("That card is gone.")));
    EXPECT_TRUE(host.has(by::testId("move-note")));
}

TEST_F(MarketingViews, PostsCardsAndStepsByTheirData) {
    auto social = *MarketingDemo::overview()->social;
    auto posts = [&](const MarketingOverviewResponse::Social& s, bool compact) -> ui::test::Host& {
        return show(ui::VStack({SocialPosts{s, compact}}));
    };
    // Three posts need two dividers, as there is one between neighbours and none at the end.
    social.posts.resize(3);
    {
        auto& host = posts(social, false);
        EXPECT_EQ(host.count(by::kind(ui::Kind::Divider)), 2u);
        EXPECT_TRUE(host.has(by::text("9:00\u202fAM")));
        // The same posts in compact form lose both the dividers and the times of day.
        host.mount(ui::VStack({SocialPosts{social, true}}));
        EXPECT_EQ(host.count(by::kind(ui::Kind::Divider)), 0u);
        EXPECT_EQ(host.count(by::text("9:00\u202fAM")), 0u);
    }
    social.posts.clear();
    // Each row holds the number of accounts, the number of drafts, the text for an empty week and
    // the line about waiting posts. No account asks to connect one, one draft reads "1 post" and
    // three read "3 posts", and with none the line is absent, marked here by an empty string.
    for (const auto& [accounts, drafts, empty, waiting] :
         std::vector<std::tuple<int, int, std::string, std::string>>{
             {0, 1, "Connect Facebook and Instagram to plan posts here.", "1 post waiting for your OK"},
             {2, 3, "Nothing planned this week.", "3 posts waiting for your OK"},
             {2, 0, "Nothing planned this week.", ""}}) {
        social.accounts = accounts;
        social.drafts = drafts;
        auto& host = posts(social, false);
        EXPECT_TRUE(host.has(by::text(empty)));
        EXPECT_EQ(host.has(by::textContaining("waiting for your OK")), !waiting.empty());
        if (!waiting.empty()) {
            EXPECT_TRUE(host.has(by::text(waiting)));
        }
    }

    // A card without words is left out with its divider; the link says how many there are.
    auto cards = MarketingDemo::overview()->insights->cards;
    // A kind the app has no words for. Of the three cards two are left, with one divider between
    // them.
    cards.shown.at(0).kind = MarketingModel::Card::Kind("coupon_idea");
    cards.limit = std::nullopt;
    {
        auto& host = show(DoThisNext{model, cards, false});
        EXPECT_EQ(host.count(by::button("Mark done")), 2u);
        EXPECT_EQ(host.count(by::kind(ui::Kind::Divider)), 1u);
        EXPECT_TRUE(host.has(by::button("See all 5")));
    }
    // The link compares the total with the cards sent, not with the rows drawn. Three were sent
    // and two are drawn, and there is still no "See all".
    cards.total = 3;
    EXPECT_FALSE(show(DoThisNext{model, cards, false}).has(by::textContaining("See all")));

    std::vector<MarketingOverviewResponse::Step> steps = MarketingDemo::overview()->steps;
    // Two steps are reopened, but only the first is given an address here. That one gets its
    // button, and the other shows its words without one.
    steps.at(2).done = false;
    steps.at(2).webUrl = "https://tandro.app/google";
    steps.at(3).done = false;
    auto& host = show(ui::VStack({Steps{steps}}));
    EXPECT_TRUE(host.has(by::label("Connect your Google Business Profile, to do")));
    EXPECT_TRUE(host.has(by::label("Your website is on Google, done")));
    EXPECT_TRUE(host.has(by::text("Connect Google")));
    // A step with a button's words but no address has no button.
    EXPECT_FALSE(host.has(by::text("Set up")));
    host.find(by::text("Connect Google")).tap();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://tandro.app/google"});
}

TEST_F(MarketingViews, NumberTilesByTheFiguresSent) {
    const text::Locale en("en_US");
    auto insights = *MarketingDemo::overview()->insights;
    // Captures the insights by reference, so each call reads them as they are after the latest
    // edit.
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& t : NumberGrid::tiles(insights, en))
            out.push_back(t.title);
        return out;
    };
    auto tiles = NumberGrid::tiles(insights, en);
    ASSERT_EQ(tiles.size(), 7u);
    // The change on this tile is worked out from 18,420.00 against 16,440.00, a ratio of about
    // 1.12, hence "Up 12%".
    EXPECT_EQ(tiles.at(0).value, "CA$18,420.00");
    // The sales figure before is in minor units: 1,644,000 is 16,440, well over 20.
    EXPECT_EQ(tiles.at(0).change, (NumberGrid::Change{"Up 12%", Pill::Tone::ok}));
    // 1900 minor units are 19.00, which is under 20, so the tile names the earlier figure instead
    // of a percentage. Compared without converting, 1900 would have passed as a large number.
    insights.numbers.sales->previous = std::optional<double>(1900);
    EXPECT_EQ(NumberGrid::tiles(insights, en).at(0).change,
              (NumberGrid::Change{"Up from 19", Pill::Tone::ok}));
    // Money beyond what 64 bits hold stops at the limit.
    insights.numbers.sales->value = std::optional<double>(1e300);
    // The amount is the largest signed 64-bit number, 9,223,372,036,854,775,807, read as minor
    // units. The limit must apply before the conversion, because turning a larger double into an
    // integer is undefined in C++.
    EXPECT_EQ(NumberGrid::tiles(insights, en).at(0).value, "CA$92,233,720,368,547,758.07");
    // A missing value and a missing figure are different cases. Here the tile stays and says so in
    // words; when the sales are gone altogether a few lines below, the tile goes too.
    insights.numbers.sales->value = std::nullopt;
    EXPECT_EQ(NumberGrid::tiles(insights, en).at(0).value, "No sales yet");
    insights.numbers.sales = std::nullopt;
    insights.numbers.ai.value = std::nullopt;
    insights.numbers.calls.change = std::nullopt;
    insights.numbers.rating->newReviews = 2;
    insights.numbers.rating->reviews = std::nullopt;
    // The tiles are built afresh, since the earlier list doesn't follow the edits. Without sales
    // every position moves down by one, so calls are now at 3 and the rating at 5.
    tiles = NumberGrid::tiles(insights, en);
    EXPECT_EQ(titles().front(), "Bookings and enquiries");
    EXPECT_EQ(tiles.at(4).value, "Not in yet");
    EXPECT_FALSE(tiles.at(3).change);
    EXPECT_EQ(tiles.at(5).change, (NumberGrid::Change{"2 new \u00b7 0 in all", Pill::Tone::neutral}));
    // Seven tiles less sales and less rating leave five. New reviews alone don't keep the rating
    // tile.
    insights.numbers.rating->rating = std::nullopt;
    EXPECT_EQ(titles().size(), 5u);
}

// The step is a quarter of the days in whole numbers, but at least one. For 30 days it is 7, which
// marks 0, 7, 14, 21 and 28, five marks instead of four. For 3 days the quarter is 0, and without
// the lower bound of one the marks would never move on.
TEST_F(MarketingViews, TheChartMarksEveryQuarterOfItsDays) {
    EXPECT_EQ(VisitsChart::marked(0), std::vector<std::size_t>{});
    EXPECT_EQ(VisitsChart::marked(3), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(VisitsChart::marked(7), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(VisitsChart::marked(28), (std::vector<std::size_t>{0, 7, 14, 21}));
    EXPECT_EQ(VisitsChart::marked(30), (std::vector<std::size_t>{0, 7, 14, 21, 28}));
    auto trend = MarketingDemo::overview()->insights->trend;
    // One day loses its value and another its earlier figure. A gap is left out and not drawn as
    // zero: 28 days give 27 bars and 27 marks for the period before, 54 in all.
    trend.at(1).value = std::nullopt;
    trend.at(2).before = std::nullopt;
    auto& host = show(VisitsChart{trend});
    const auto& chart = host.find(by::testId("visits-chart")).props<ui::ChartProps>();
    const auto bars = std::count_if(chart.marks.begin(), chart.marks.end(),
                                    [](const auto& m) { return m.type == ui::ChartMark::Type::bar; });
    EXPECT_EQ(bars, 27);
    EXPECT_EQ(chart.marks.size(), 54u);
    ASSERT_EQ(chart.xMarks.size(), 4u);
    // With 28 days the second mark is the eighth day, and counting from November 13 that is
    // November 20.
    EXPECT_EQ(chart.xMarks.at(1).x, "2026-11-20");
    EXPECT_EQ(chart.xMarks.at(1).label, "Nov 20");
    EXPECT_EQ(chart.styles.at(1).dash, (std::vector<double>{4, 3}));
}

TEST_F(MarketingViews, WebLinksAndBadges) {
    auto& host = show(ui::HStack(
        {WebLink{"Calendar", std::nullopt}, WebLink{"Site", "https://tandro.app/site"}, Badge{3}}));
    // Without an address there would be nothing to open, so the link isn't drawn as a button at
    // all.
    EXPECT_FALSE(host.has(by::button("Calendar")));
    EXPECT_EQ(host.find(by::button("Site")).hint(), "Opens in your browser");
    EXPECT_EQ(host.find(by::label("3 waiting")).text(), "3");
    // Text that can't be read as a web address gives no value, so callers can treat it like a
    // missing one.
    EXPECT_FALSE(webAddress("not a link"));
    host.find(by::button("Site")).tap();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://tandro.app/site"});
}

} // namespace
