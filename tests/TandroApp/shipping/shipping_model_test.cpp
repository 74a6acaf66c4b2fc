/*
 * Checks the shipping model against scripted answers, without any view. The first test reads
 * parcel fields as a table; the others run loads, steps and prints and then look at the state left
 * behind in view, done, problem, loading and busy. Answers are scripted before the call that uses
 * them. Values are read with peek() unless a tracker is meant to follow them, and
 * world.runUntilIdle() lets pending work finish before a count is trusted.
 */
#include "TandroApp/shipping/shipping_model.hpp"
#include "tests/TandroApp/shipping/shipping_feature.hpp"

#include "base/async/one_shot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::shipping_test;

namespace {

// Takes the shot by value, so the coroutine holds its own copy while suspended; resolving the
// test's copy still wakes it.
rt::Task<void> until(rt::OneShot<void> shot) {
    co_await shot.wait();
}

// An empty `parcel` has two meanings, four blank fields or bad input, so `problem` tells them
// apart.
struct ParcelCase {
    std::string length, width, height, weight;
    std::optional<ShippingModel::Parcel> parcel; // none: either no parcel or the fill-in problem
    bool problem;
};

TEST(ShippingParcel, ReadsTheFourFieldsAsATable) {
    using P = ShippingModel::Parcel;
    // Sides go from centimetres to whole millimetres and the weight to whole grams, rounded:
    // "12,5" gives 125 and "250.5" gives 251. The zero check comes after rounding, so 0.04 cm is
    // 0.4 mm, becomes 0 and is refused, while 0.05 cm becomes 1 mm. A lone comma is a decimal
    // sign, but "1,200.5" is refused. Spaces and tabs around a number are dropped, a newline is
    // not. Hex, inf and nan are refused, and so are 1e300 and 1e19, too large for a 64-bit
    // integer.
    const std::vector<ParcelCase> cases{
        {"", "", "", "", std::nullopt, false},
        {"  ", "\t", " \t ", "", std::nullopt, false},
        {"12,5", "20", "8", "250.5", P{125, 200, 80, 251}, false},
        {" 30\t", "+20", "1e1", "1", P{300, 200, 100, 1}, false},
        {"0.04", "1", "1", "1", std::nullopt, true}, // mended: no millimetre once scaled
        {"1", "1", "1", "0.4", std::nullopt, true},  // nor a gram
        {"0.05", "1", "1", "0.5", P{1, 10, 10, 1}, false},
        {"10", "10", "10", "1,200.5", std::nullopt, true},
        {"", "10", "10", "100", std::nullopt, true},
        {"", "", "", "250", std::nullopt, true},
        {"0", "10", "10", "100", std::nullopt, true},
        {"-1", "10", "10", "100", std::nullopt, true},
        {"ten", "10", "10", "100", std::nullopt, true},
        {"10cm", "10", "10", "100", std::nullopt, true},
        {"10\n", "10", "10", "100", std::nullopt, true},
        {"inf", "10", "10", "100", std::nullopt, true},
        {"10", "10", "10", "infinity", std::nullopt, true},
        {"nan", "10", "10", "100", std::nullopt, true},
        {"1e300", "10", "10", "100", std::nullopt, true},
        {"10", "10", "10", "1e19", std::nullopt, true},
        {"0x10", "10", "10", "100", std::nullopt, true},
        {"10", "10", "10", "1,200.5", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length + " | " + c.width + " | " + c.height + " | " + c.weight);
        const auto [parcel, problem] = ShippingModel::parcelOf(c.length, c.width, c.height, c.weight);
        EXPECT_EQ(parcel, c.parcel);
        if (c.problem)
            EXPECT_EQ(problem, ShippingModel::fillIn());
        else
            EXPECT_EQ(problem, std::nullopt);
    }
    // Other tests compare with fillIn() itself, so the wording and tone are pinned here.
    EXPECT_EQ(ShippingModel::fillIn(),
              (Problem{"Fill in the box\u2019s three sides and its weight, or leave them all empty.", "",
                       Problem::Tone::attention}));
}

// The Fixture base is built before this member, so the client and the printer exist when make()
// runs.
struct ShippingModelTest : Fixture {
    std::shared_ptr<ShippingModel> model = make();
};

TEST_F(ShippingModelTest, WithoutABusinessNothingIsSentAndOnlyBadFieldsShowTheirProblem) {
    auto none = make(std::nullopt);
    run(none->load());
    run(none->cancelLabel("l1"));
    run(none->local("out", std::nullopt));
    run(none->pickup("collected", "1234"));
    run(none->decideReturn("r1", true));
    run(none->print({"l1"}));
    // With all four fields blank there is nothing to complain about, so the missing business ends
    // the step silently.
    run(none->buyLabel());
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(none->problem.peek(), std::nullopt);
    EXPECT_EQ(none->view.peek(), std::nullopt);
    EXPECT_FALSE(none->busy.peek());
    EXPECT_TRUE(printing->jobs.empty());
    // A weight without its sides is an incomplete parcel. The problem appears even without a
    // business, so the fields are checked first.
    none->weightGrams = "250";
    run(none->buyLabel());
    EXPECT_EQ(none->problem.peek(), ShippingModel::fillIn());
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ShippingModelTest, ALoadShowsTheRecordAndAFailedOneKeepsIt) {
    answer("orders/o7/shipping", Step::json(200, recordJSON()));
    run(model->load());
    EXPECT_EQ(model->view.peek(), record());
    EXPECT_FALSE(model->loading.peek());
    ASSERT_EQ(sent("orders/o7/shipping").size(), 1u);
    EXPECT_EQ(sent("orders/o7/shipping")[0].method, "GET");
    EXPECT_EQ(sent("orders/o7/shipping")[0].header("X-Korvanel-Org"), "org-1");

    // A refusal the service explains shows its words; what was shown stays.
    answer("orders/o7/shipping", refusal(409, "conflict", "Shipping is being set up."));
    // Set by hand to show that a load, unlike a step, leaves the last confirmation alone.
    model->done = "Label bought.";
    run(model->load());
    EXPECT_EQ(model->view.peek(), record());
    EXPECT_EQ(model->problem.peek(), (Problem{"Shipping is being set up.", "", Problem::Tone::attention}));
    EXPECT_EQ(model->done.peek(), "Label bought.");
    EXPECT_FALSE(model->loading.peek());

    // The next load that goes through clears it.
    answer("orders/o7/shipping", Step::json(200, recordJSON(record("local"))));
    run(model->load());
    EXPECT_EQ(model->view.peek(), record("local"));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

TEST_F(ShippingModelTest, ARecordEqualToTheOneShownNotifiesNoOne) {
    model->view = record();
    int notified = 0;
    // Reading view() inside track() subscribes the tracker. The tracked result, has_value(), stays
    // true throughout, so the notification further down comes from the record changing and not
    // from that result.
    rt::Tracker tracker{[&] { ++notified; }};
    (void)tracker.track([&] { return model->view().has_value(); });
    model->view = record();
    // Notifications may still be waiting, so the count of zero means something just after the
    // world has gone idle.
    world.runUntilIdle();
    EXPECT_EQ(notified, 0);
    model->view = record("pickup");
    world.runUntilIdle();
    EXPECT_EQ(notified, 1);
}

TEST_F(ShippingModelTest, AStepReplacesTheRecordAndSaysWhatWasDone) {
    auto after = record();
    after.labels = {label("l1")};
    answer("orders/o7/shipping/label", Step::json(200, stepJSON("Label bought.", after)));
    // A leftover problem, which a step that goes through has to clear.
    model->problem = Problem::didntGoThrough();
    model->lengthCm = "12,5";
    model->widthCm = "20";
    model->heightCm = "8";
    model->weightGrams = "250.5";
    run(model->buyLabel());
    EXPECT_EQ(model->view.peek(), after);
    EXPECT_EQ(model->done.peek(), "Label bought.");
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_FALSE(model->busy.peek());
    ASSERT_EQ(sent("orders/o7/shipping/label").size(), 1u);
    EXPECT_EQ(sent("orders/o7/shipping/label")[0].body,
              R"({"parcel":{"lengthMm":125,"widthMm":200,"heightMm":80,"grams":251}})");
    // The typed fields stay after the purchase.
    EXPECT_EQ(model->lengthCm.peek(), "12,5");
}

TEST_F(ShippingModelTest, AStepAnswerNeedsBothItsSentenceAndItsRecord) {
    model->view = record();
    // A sentence without a record, a record without a sentence, and JSON of the wrong shape. Each
    // comes with status 200, so the model must judge the body.
    for (const std::string& body : std::vector<std::string>{R"({"message":"Done."})", recordJSON(), "[]"}) {
        SCOPED_TRACE(body);
        answer("orders/o7/shipping/local", Step::json(200, body));
        // Set anew each round, because a step that was sent clears the earlier confirmation even
        // when it fails.
        model->done = "Earlier.";
        run(model->local("out", std::nullopt));
        EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
        EXPECT_EQ(model->view.peek(), record());
        EXPECT_EQ(model->done.peek(), std::nullopt);
        EXPECT_FALSE(model->busy.peek());
    }
}

// A refusal with words of its own shows them, here a 400 in the bad tone. The 403 comes without
// words, so the model supplies its own headline and advice.
TEST_F(ShippingModelTest, AFailedStepWordsTheServicesRefusal) {
    answer("orders/o7/shipping/returns/r1", refusal(400, "invalid", "That return is closed."));
    run(model->decideReturn("r1", false));
    EXPECT_EQ(model->problem.peek(), (Problem{"That return is closed.", "", Problem::Tone::bad}));
    answer("orders/o7/shipping/returns/r1", refusal(403, "forbidden"));
    run(model->decideReturn("r1", false));
    EXPECT_EQ(model->problem.peek(),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
}

TEST_F(ShippingModelTest, BadParcelFieldsSendNothingAndNeverRaiseBusy) {
    model->done = "Earlier.";
    model->lengthCm = "0";
    model->widthCm = "10";
    model->heightCm = "10";
    model->weightGrams = "100";
    // Counts changes of busy rather than reading it at the end, where a brief true and back to
    // false would go unseen.
    int raised = 0;
    rt::Tracker tracker{[&] { ++raised; }};
    (void)tracker.track([&] { return model->busy(); });
    run(model->buyLabel());
    world.runUntilIdle();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(model->problem.peek(), ShippingModel::fillIn());
    // Nothing was sent, so the earlier confirmation stays, unlike after a step the service
    // refused.
    EXPECT_EQ(model->done.peek(), "Earlier.");
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ShippingModelTest, PrintingFetchesEachLabelInTurnAndPrintsThemAsOneJob) {
    answer("orders/o7/shipping/labels/a", Step::respond(200, "%PDF-a"));
    answer("orders/o7/shipping/labels/b", Step::respond(200, "png-b"));
    model->problem = Problem::didntGoThrough();
    model->done = "Label bought.";
    run(model->print({"a", "b"}));
    ASSERT_EQ(printing->jobs.size(), 1u);
    // The files keep the order in which the ids were passed.
    EXPECT_EQ(printing->jobs[0], (platform::FakeLabelPrinting::Job{{"%PDF-a", "png-b"}, "Shipping label"}));
    // A print neither clears nor replaces what the last step left.
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->done.peek(), "Label bought.");
    EXPECT_FALSE(model->busy.peek());
    ASSERT_EQ(transport->requests().size(), 2u);
    EXPECT_EQ(pathOf(transport->requests()[0]), "orders/o7/shipping/labels/a");
    // Fetching a label changes nothing at the service, so it carries no key.
    EXPECT_EQ(transport->requests()[0].header("Idempotency-Key"), std::nullopt);
    EXPECT_EQ(pathOf(transport->requests()[1]), "orders/o7/shipping/labels/b");
}

// "a" has already arrived when "b" fails, yet it isn't printed alone, and "c" is not requested. A
// job holds all the labels asked for or there is no job.
TEST_F(ShippingModelTest, AFailedFetchPrintsNothingAndAsksForNoMore) {
    answer("orders/o7/shipping/labels/a", Step::respond(200, "%PDF-a"));
    answer("orders/o7/shipping/labels/b", refusal(500, "server_error"));
    answer("orders/o7/shipping/labels/c", Step::respond(200, "%PDF-c"));
    run(model->print({"a", "b", "c"}));
    EXPECT_TRUE(printing->jobs.empty());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_TRUE(sent("orders/o7/shipping/labels/c").empty());
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(ShippingModelTest, BusyLastsUntilThePrintPanelHasClosed) {
    answer("orders/o7/shipping/labels/a", Step::respond(200, "%PDF-a"));
    rt::OneShot<void> closing;
    // The fake printer waits on this task, which plays the part of a print panel still open.
    printing->hold = [closing] { return until(closing); };
    // start() is used instead of run() because the print can't finish until `closing` is resolved
    // further down.
    start(model, model->print({"a"}));
    EXPECT_TRUE(model->busy.peek());
    ASSERT_EQ(printing->jobs.size(), 1u);
    closing.resolve();
    world.runUntilIdle();
    EXPECT_FALSE(model->busy.peek());
}

// With no ids the model must not hand the printer a job without files.
TEST_F(ShippingModelTest, AnEmptyListPrintsNothing) {
    run(model->print({}));
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_TRUE(printing->jobs.empty());
}

} // namespace
