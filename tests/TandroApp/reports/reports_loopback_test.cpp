/*
 * Runs the two report loads through a real socket and checks which answers may still change the
 * model once they arrive. A test queues an answer, starts a load, waits until the server has seen
 * the request, changes the choice or cancels, then lets the answer go and waits for the load to
 * end. What the model holds afterwards shows whether the answer was applied, dropped or turned
 * into a problem. The server's request log, cumulative over a test, supplies both the point to
 * wait for and the queries that were sent.
 */
#include "TandroApp/reports/reports_model.hpp"
#include "tests/TandroApp/reports/reports_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::reports_test;

namespace {

// Both reports over the real client edge: libcurl against a server on 127.0.0.1; an answer can be held back
// until the test lets it go, so that a choice can change while a request runs.
struct ReportsLoopback : Fixture {
    ReportsLoopback() {
        overLoopback();
        model = make("org-1");
    }

    // Loads started by begin that have not ended yet. begin runs the world until idle before it
    // returns, so a load is already counted by then; otherwise settleAll could see zero and return
    // before the load had started.
    int running = 0;
    rt::Task<void> counted(rt::Task<void> task) {
        ++running;
        // The count must drop on the throwing path as well, or settleAll would wait for a load
        // that has already ended. The rethrow leaves the outcome to the task that awaits this one.
        try {
            co_await std::move(task);
        } catch (...) {
            --running;
            throw;
        }
        --running;
    }
    rt::TaskHandle<> begin(rt::Task<void> task) {
        auto handle = rt::spawn(rt::mainQueue(), app::keepingAlive(model, counted(std::move(task))));
        world.runUntilIdle();
        return handle;
    }
    // Here n counts from the start of the test, not from the last call: a second load has to wait
    // for 2, a third for 3.
    void waitForRequests(std::size_t n) {
        pumpUntil([&] { return server->requestCount() >= n; });
    }
    void settleAll() {
        pumpUntil([&] { return running == 0; });
    }
    // The queries sent to one path, in the order they reached the server. The target is compared
    // only up to its question mark, so "/api/m/v1/reports/end-of-day?day=2026-12-08" yields
    // "day=2026-12-08", and a target without a query yields an empty string.
    std::vector<std::string> queries(const std::string& path) const {
        std::vector<std::string> out;
        for (auto& r : server->requests())
            if (r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path) {
                const auto at = r.target.find('?');
                out.push_back(at == std::string::npos ? "" : r.target.substr(at + 1));
            }
        return out;
    }
};

TEST_F(ReportsLoopback, ALoadAppliesTheAnswerForTheChoiceItAsked) {
    reply("GET /reports/period", 200, periodJSON());
    // A problem is put there first, so that finding none after the load proves a good answer
    // clears it.
    model->problem = Problem::didntGoThrough();
    finish(model->load());
    EXPECT_EQ(model->report.peek(), period());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    model->preset = "custom";
    model->from = *ReportsModel::date("2026-11-03", model->zone.calendar());
    model->to = *ReportsModel::date("2026-11-03", model->zone.calendar());
    model->basis = "cash";
    finish(model->load());
    EXPECT_EQ(
        queries("reports/period"),
        (std::vector<std::string>{"basis=accrual&period=month", "basis=cash&from=2026-11-03&to=2026-11-03"}));
    EXPECT_EQ(server->requests().at(0).header("X-Korvanel-Org"), "org-1");
}

TEST_F(ReportsLoopback, AnAnswerForAChangedChoiceIsDroppedAndOnlyEndsTheLoading) {
    auto gate = held("GET /reports/period", 200, periodJSON());
    begin(model->load());
    waitForRequests(1);
    EXPECT_TRUE(model->loading.peek());
    // The model's query now differs from the one the waiting request was sent with, which makes
    // its answer stale.
    model->preset = "last-quarter";
    gate->open();
    settleAll();
    EXPECT_EQ(model->report.peek(), std::nullopt);
    EXPECT_FALSE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());

    // Dates do not count while a preset is chosen.
    reply("GET /reports/period", 200, periodJSON());
    // Registered after the plain reply for the same route, this held answer is the one the load
    // receives. Its July start, unlike the default period, shows below that it was applied.
    gate = held("GET /reports/period", 200, periodJSON("2026-07-01", "2026-09-30"));
    begin(model->load());
    waitForRequests(2);
    model->from = *ReportsModel::date("2020-01-01", model->zone.calendar());
    gate->open();
    settleAll();
    EXPECT_EQ(model->report.peek()->period.from, "2026-07-01");
}

TEST_F(ReportsLoopback, AForbiddenAnswerClosesTheReportsEvenForAStaleRequestAndKeepsTheReport) {
    reply("GET /reports/period", 200, periodJSON());
    finish(model->load());
    const auto shown = model->report.peek();
    const Problem earlier{"Earlier.", "", Problem::Tone::info};
    model->problem = earlier;
    auto gate = held("GET /reports/period", 403, errorBody("forbidden"));
    begin(model->load());
    waitForRequests(2);
    // Makes the request stale before its refusal arrives. A refusal concerns the role and not the
    // choice, so it counts all the same, while the report and the earlier problem stay untouched.
    model->basis = "cash";
    gate->open();
    settleAll();
    EXPECT_FALSE(model->allowed.peek());
    EXPECT_EQ(model->report.peek(), shown);
    EXPECT_EQ(model->problem.peek(), earlier);
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    reply("GET /reports/period", 200, periodJSON());
    finish(model->load());
    EXPECT_FALSE(model->allowed.peek()) << "never comes back";
}

TEST_F(ReportsLoopback, AFailureShowsAProblemAboveTheHeldReportUnlessTheChoiceMovedOn) {
    reply("GET /reports/period", 200, periodJSON());
    finish(model->load());
    reply("GET /reports/period", 400, errorBody("bad_request"));
    finish(model->load());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->report.peek(), period());

    // Cleared so that a note from the stale failure below could not be mistaken for the one
    // already shown.
    model->problem = std::nullopt;
    auto gate = held("GET /reports/period", 400, errorBody("bad_request"));
    begin(model->load());
    waitForRequests(3);
    model->preset = "year";
    gate->open();
    settleAll();
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(ReportsLoopback, ACancelledLoadOnlyEndsTheLoading) {
    // The gate is not kept and never opened, so cancelling is the only way this load can end.
    held("GET /reports/period", 200, periodJSON());
    auto handle = begin(model->load());
    waitForRequests(1);
    handle.cancel();
    settleAll();
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->loaded.peek());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->report.peek(), std::nullopt);
}

TEST_F(ReportsLoopback, OnlyTheAnswerForTheLastDayAskedIsApplied) {
    auto first = held("GET /reports/end-of-day", 200, endOfDayJSON("2026-12-08"));
    begin(model->loadEndOfDay(std::string("2026-12-08")));
    waitForRequests(1);
    reply("GET /reports/end-of-day", 200, endOfDayJSON("2026-12-07"));
    begin(model->loadEndOfDay(std::string("2026-12-07")));
    // One load left means the newer request has finished while the older is still held. The
    // answers therefore arrive in the opposite order to the questions, and the late one for
    // December 8 must not replace December 7.
    pumpUntil([&] { return running == 1; });
    EXPECT_EQ(model->endOfDay.peek()->day, "2026-12-07");
    first->open();
    settleAll();
    EXPECT_EQ(model->endOfDay.peek()->day, "2026-12-07");
    EXPECT_EQ(model->day.peek(), "2026-12-07");
    EXPECT_FALSE(model->dayLoading.peek());
    EXPECT_TRUE(model->dayLoaded.peek());
    EXPECT_EQ(queries("reports/end-of-day"), (std::vector<std::string>{"day=2026-12-08", "day=2026-12-07"}));
}

TEST_F(ReportsLoopback, TodayIsAskedWithoutADayAndAFailedMoveKeepsTheDayShown) {
    reply("GET /reports/end-of-day", 200, endOfDayJSON("2026-12-09"));
    finish(model->loadEndOfDay(std::nullopt));
    EXPECT_EQ(model->day.peek(), std::nullopt);
    EXPECT_EQ(model->endOfDay.peek()->day, "2026-12-09");

    reply("GET /reports/end-of-day", 400, errorBody("bad_request"));
    // The day asked for and the day shown part here: day moves to December 8 while the held report
    // stays at December 9. Because dayBefore counts from the held report, it still gives December
    // 8 and not December 7.
    finish(model->loadEndOfDay(model->dayBefore()));
    EXPECT_EQ(model->dayProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->endOfDay.peek()->day, "2026-12-09");
    EXPECT_EQ(model->day.peek(), "2026-12-08");
    EXPECT_EQ(model->dayBefore(), "2026-12-08");

    const auto problem = model->dayProblem.peek();
    reply("GET /reports/end-of-day", 403, errorBody("forbidden"));
    finish(model->loadEndOfDay(std::string("2026-12-08")));
    EXPECT_FALSE(model->dayAllowed.peek());
    EXPECT_EQ(model->dayProblem.peek(), problem);
    EXPECT_EQ(model->endOfDay.peek()->day, "2026-12-09");
    EXPECT_TRUE(model->dayLoaded.peek());
    EXPECT_FALSE(model->dayLoading.peek());
    EXPECT_TRUE(model->allowed.peek()) << "the period side is its own";
    EXPECT_EQ(queries("reports/end-of-day"),
              (std::vector<std::string>{"", "day=2026-12-08", "day=2026-12-08"}));
}

} // namespace
