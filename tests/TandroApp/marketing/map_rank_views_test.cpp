/*
 * Mounts the map-rank views in a test host and checks what a person would see and tap: the
 * summary, the map's marks, the sheet for one spot, the check button and the states without data.
 * Taps go through the host into the marketing model, and the model's changes come back as new
 * texts, labels and map props. When a test changes the model directly, it calls settle() before it
 * reads the views. The last test covers the pure helpers for bar widths, labels and mark colours
 * without a host.
 */
#include "TandroApp/marketing/map_rank_map.hpp"
#include "TandroApp/marketing/map_rank_view.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "tests/TandroApp/marketing/marketing_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::marketing_test;
namespace by = tandro::ui::test::by;

namespace {

struct MapRankViews : Fixture {
    std::shared_ptr<MarketingModel> model = make();
    app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    // Hands over the model held at this moment. A test that puts another model in the field has to
    // call show() again.
    ui::test::Host& show() { return mount(MapRankView{model, webPage}, window({1280, 1000})); }
    // Looks the map up on each call, so tests call it again after settle() to read the current
    // props instead of keeping the reference.
    const ui::MapProps& map(ui::test::Host& host) {
        return host.find(by::testId("map")).props<ui::MapProps>();
    }
};

TEST_F(MapRankViews, TheDemoCheckFillsTheMapAndSumsItUp) {
    // Switched on before mounting, so the view's first load is answered by the demo and no answer
    // has to be scripted.
    model->showDemo();
    auto& host = show();
    EXPECT_TRUE(host.has(by::text("\u201cbike repair\u201d")));
    EXPECT_TRUE(host.find(by::testId("search-bike repair")).hasTrait(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(host.has(by::testId("map-placeholder")));
    EXPECT_TRUE(host.has(by::text("Your spots show here after a check.")));
    auto check = host.find(by::testId("check-button")).find(by::kind(ui::Kind::Button));
    EXPECT_EQ(check.label(), "Check now \u00b7 8 left this month");
    // The demo's check ends within the tap, which is why the finished summary is expected at once.
    check.tap();
    EXPECT_TRUE(host.has(by::text("Top 3 at 8 of 25 spots around you")));
    EXPECT_TRUE(host.has(by::text("\u201cbike repair\u201d \u00b7 25 spots over 4 km")));
    EXPECT_TRUE(host.has(by::textContaining("Weakest to the south-west")));
    EXPECT_EQ(host.find(by::testId("band-bar")).label(),
              "8 in the top 3 \u00b7 11 at 4 to 10 \u00b7 3 at 11 to 20 \u00b7 3 not in the top 20");
    const auto& shown = map(host);
    // The 25 spots and one pin for the shop, which comes first.
    ASSERT_EQ(shown.annotations.size(), 26u);
    EXPECT_EQ(shown.annotations.at(0).title, "You");
    EXPECT_EQ(shown.annotations.at(0).anchor, ui::UnitPoint::bottom());
    // No camera is set as long as the person has not moved the map, and the map then frames its
    // content itself.
    EXPECT_FALSE(shown.camera);
    EXPECT_TRUE(host.has(by::label("At your shop: you\u2019re 1st")));
    // The corner spot is 5.657 km away and the label rounds it to one decimal.
    EXPECT_TRUE(host.has(by::label("5.7 km south-west: not in the top 20")));
    EXPECT_TRUE(host.has(by::text("Google\u2019s place search \u00b7 shown live, not kept")));
    EXPECT_TRUE(host.has(by::button("Site check")));
}

TEST_F(MapRankViews, AMarkOpensItsSpotWithTheLeadingPlaces) {
    model->showDemo();
    auto& host = show();
    model->runCheck();
    // The check was started on the model and not by a tap, so the host has to catch up before the
    // marks can be found.
    host.settle();
    host.find(by::label("4 km north: you\u2019re 6th")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("4 km north")));
    EXPECT_TRUE(sheet.has(by::text("You\u2019re 6th here.")));
    EXPECT_TRUE(sheet.has(by::text("1. Spoke & Chain Cycles")));
    EXPECT_TRUE(sheet.has(by::text("\u2605 4.7 (388)")));
    EXPECT_TRUE(sheet.has(by::text("3. Harbour Cycle Works")));
    // Another mark moves the sheet there.
    host.find(by::label("At your shop: you\u2019re 1st")).tap();
    EXPECT_TRUE(host.sheet().has(by::text("At your shop")));
    EXPECT_TRUE(host.dismiss());
}

TEST_F(MapRankViews, ASpotSheetShowsItsLookUpsProblemAndWhoIsOwn) {
    answer("marketing/map-rank", Step::json(200, mapRankJSON()));
    run(model->loadMapRank());
    // Landed and answered, but without a rank: this is what "not in the top 20" means, as opposed
    // to an answer that failed.
    MapCheck::Spot spot{3, 49.3, -123.1, 2, "ne", true, true, std::nullopt, {"p-1", "me", "p-3", "p-4"}, {}};
    // The sheet looks its places up as soon as it is mounted, so the refusal has to be scripted
    // before that.
    answer("marketing/map-rank/places", refusal(429, "rate_limited", "Slow down."));
    auto& host = mount(SpotSheet{model, spot});
    EXPECT_TRUE(host.has(by::text("You\u2019re not in the top 20 here.")));
    EXPECT_TRUE(host.has(by::text("Slow down.")));
    // The answer names two of the three places asked for, in another order, and one of them has no
    // name. The sheet keeps the spot's order: p-1 is first and p-3 third, both shown as "A place
    // nearby". A rating without a number of reviews shows the star and the value alone.
    answer("marketing/map-rank/places",
           Step::json(
               200, R"({"places":[{"placeId":"me","name":"Harbour Yoga","rating":4.8},{"placeId":"p-1"}]})"));
    host.find(by::button("Try again")).tap();
    // "me" is already among the first three, so it is sent once, and p-4 is left out.
    EXPECT_EQ(*sent("marketing/map-rank/places").back().body, R"({"placeIds":["p-1","me","p-3"]})");
    EXPECT_TRUE(host.has(by::text("1. A place nearby")));
    EXPECT_EQ(host.find(by::text("2. Harbour Yoga")).font().weight, ui::Weight::semibold);
    EXPECT_NE(host.find(by::text("1. A place nearby")).font().weight, ui::Weight::semibold);
    EXPECT_TRUE(host.has(by::text("\u2605 4.8")));
    EXPECT_TRUE(host.has(by::text("3. A place nearby")));
    // A spot still waiting asks for nothing.
    const auto asked = sent("marketing/map-rank/places").size();
    host.mount(SpotSheet{model, MapCheck::Spot{4, 0, 0, 1, "n", false, true, std::nullopt, {}, {}}});
    EXPECT_FALSE(host.has(by::text("Top 3 here")));
    EXPECT_EQ(sent("marketing/map-rank/places").size(), asked);
}

TEST_F(MapRankViews, ChoosingAnotherSearchStopsTheCheckAndANewCentreFramesAllAgain) {
    answer("marketing/map-rank", Step::json(200, mapRankJSON()));
    // One of three spots lands and the stream stays open, so the check is still running through
    // the steps below.
    answer("marketing/map-rank/check", Step::events({startFrame(3) + pointFrame(1, 4)}).thenHang());
    auto& host = show();
    ASSERT_TRUE(model->mapRank.peek());
    host.find(by::testId("check-button")).find(by::kind(ui::Kind::Button)).tap();
    EXPECT_TRUE(host.has(by::text("1 of 3 spots checked")));
    EXPECT_EQ(host.find(by::testId("check-button")).find(by::kind(ui::Kind::Button)).label(),
              "Checking\u2026");
    // The person pans; the camera is theirs until the centre moves.
    map(host).setCamera(ui::MapCamera{49.3, -123.1, 14});
    // Once the person has moved the map, the camera is set and later updates of the views keep it.
    host.settle();
    EXPECT_TRUE(map(host).camera);
    // The service starts the grid again around another centre.
    model->apply(json::decode<MapRankCheckEvent>(
        R"({"event":"start","data":{"scanId":"s2","kind":"check_now","source":"places","words":"bike repair",)"
        R"("size":5,"radiusKm":4,"spacingKm":2,"center":{"lat":49.29,"lng":-123.11},"points":[],"at":"x"}})"));
    // The new centre, 49.29 / -123.11 in place of 49.28 / -123.12, is what drops the person's
    // camera. The start event also replaces the spots with an empty list, hence the "0 spots" at
    // the end.
    host.settle();
    EXPECT_FALSE(map(host).camera);
    // The chosen row again changes nothing; another row stops the check first.
    host.find(by::testId("search-bike repair")).tap();
    EXPECT_TRUE(model->check.peek()->running);
    // The check stops because of a choice and not a failure, so no problem may appear.
    host.find(by::testId("search-bike shop")).tap();
    EXPECT_FALSE(model->check.peek()->running);
    EXPECT_EQ(model->search.peek(), "bike shop");
    EXPECT_FALSE(model->checkProblem.peek());
    // The old check stays on view with its own words.
    EXPECT_TRUE(host.has(by::text("\u201cbike repair\u201d \u00b7 0 spots over 4 km")));
}

TEST_F(MapRankViews, TheCheckButtonFollowsTheQuotaAndAProblemOffersTryAgain) {
    struct Case {
        bool due;
        std::int64_t left;
        std::string title;
        bool enabled;
    };
    // A due monthly check comes before the quota: with 0 left the button is still enabled, under a
    // title of its own.
    for (const auto& c : std::vector<Case>{{false, 3, "Check now \u00b7 3 left this month", true},
                                           {false, 0, "No checks left this month", false},
                                           {true, 0, "Run this month\u2019s check", true}}) {
        model = make();
        answer("marketing/map-rank", Step::json(200, mapRankJSON(c.due, c.left)));
        run(model->loadMapRank());
        // This local name hides the fixture's own host, which is the one used after the loop.
        auto& host = show();
        auto button = host.find(by::testId("check-button")).find(by::kind(ui::Kind::Button));
        EXPECT_EQ(button.label(), c.title);
        EXPECT_EQ(button.enabled(), c.enabled) << c.title;
    }
    // The view on show is that of the last case, with the monthly check due. Trying again is
    // therefore allowed, and the button in the summary is enabled.
    model->checkProblem = MarketingModel::checkCut();
    host->settle();
    EXPECT_TRUE(host->has(by::textContaining("The check stopped before it finished.")));
    EXPECT_TRUE(host->find(by::testId("map-summary")).find(by::button("Try again")).enabled());
}

TEST_F(MapRankViews, BeforeAnAnswerAndWithoutASetUp) {
    // The first load is made by mounting and fails. The second answer is scripted only afterwards,
    // for the tap on "Try again".
    answer("marketing/map-rank", refusal(500, "server", "x"));
    auto& host = show();
    EXPECT_TRUE(host.has(by::textContaining("That didn\u2019t go through.")));
    auto answerWithout = *MarketingDemo::mapRank();
    answerWithout.setup = std::nullopt;
    // Even with a web address that cannot be opened as a link, the set-up button and its hint
    // stay.
    answerWithout.webUrl = "not a link";
    answer("marketing/map-rank", Step::json(200, json::encode(answerWithout)));
    host.find(by::button("Try again")).tap();
    EXPECT_TRUE(host.has(by::testId("map-not-set-up")));
    EXPECT_TRUE(host.has(by::text("See where you show up on Google Maps")));
    EXPECT_EQ(host.find(by::button("Set it up in your browser")).hint(), "Opens in your browser");
}

TEST(MapRankParts, BandBarWidthsAndSpotWords) {
    using W = std::vector<std::optional<double>>;
    // No counts give no widths, and counts that are all zero give an empty entry each, so there is
    // never a division by a total of 0.
    EXPECT_EQ(BandBar::widths({}, 300), W{});
    EXPECT_EQ(BandBar::widths({0, 0, 0, 0}, 300),
              (W{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // 6 of the 300 are kept for gaps, which leaves 294. A count of 1 in 100 would get 2.94 and is
    // raised to the least width of 4, while 99 keeps its full 291.06.
    EXPECT_EQ(BandBar::widths({1, 99}, 300), (W{4.0, 99 * 294 / 100.0}));
    // Only four are drawn; all count.
    EXPECT_EQ(BandBar::widths({1, 1, 1, 1, 96}, 106), (W{4.0, 4.0, 4.0, 4.0}));
    // 256 less 6 leaves 250 for 25 spots, which is 10 for each spot.
    EXPECT_EQ(BandBar::widths({8, 11, 3, 3}, 256), (W{80.0, 110.0, 30.0, 30.0}));

    const text::Locale en("en_US");
    using Spot = MapCheck::Spot;
    // The two flags are landed and ok, in that order. A spot that has not landed reads as
    // "checking" whatever ok says.
    EXPECT_EQ(SpotWords::label(Spot{0, 0, 0, 0, "here", false, true, std::nullopt, {}, {}}, en),
              "At your shop: checking");
    EXPECT_EQ(SpotWords::label(Spot{0, 0, 0, 1.44, "nw", true, false, std::nullopt, {}, {}}, en),
              "1.4 km north-west: Google didn\u2019t answer");
    // A direction the words do not know is shown as it came. Rank 11 also checks the ending, which
    // is "th" and not "st".
    EXPECT_EQ(SpotWords::label(Spot{0, 0, 0, 2, "up", true, true, 11, {}, {}}, en),
              "2 km up: you\u2019re 11th");
    // The first value is the band. Band 0 gets the full accent and band 1 a weaker one, while no
    // band and a number outside the range both fall back to the neutral fill.
    EXPECT_EQ((SpotMark{0, "1", 34}.fill()), ui::Color("accentFill"));
    EXPECT_EQ((SpotMark{std::nullopt, "\u2026", 34}.fill()), ui::Color("fill2"));
    EXPECT_EQ((SpotMark{7, "?", 34}.fill()), ui::Color("fill2"));
    EXPECT_EQ((SpotMark{1, "5", 34}.fill()), ui::Color("accent", 0.55));
}

} // namespace
