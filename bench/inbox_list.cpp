// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/time/iso8601.hpp"
#include "bench/support/bench_client.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <chrono>
#include <memory>
#include <string>

// The inbox list of 2,000 rows in its two sections on the headless host: rebuilding it after one row's
// unread mark changed (goal 4 ms), and after a removing action took a row out and brought the undo bar in
// (goal 8 ms). "goal" below 1 meets it: the ratio of the time to its goal, measured in the same run.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;

// Each benchmark builds its own, so changes made to the rows by one don't reach the other. The
// world comes first and outlives the model.
struct Inbox {
    rt::test::World world;
    std::shared_ptr<InboxModel> model;

    Inbox() {
        model = std::make_shared<InboxModel>(bench::signedInClient(), std::string("org-1"));
        model->zone = TimeZone("America/Toronto");
        model->locale = text::Locale("en_US");
        const WallTime now = *iso8601::parse("2026-01-15T15:00:00Z");
        // A fixed time, the same one the rows' ages are counted back from, so the rows have the
        // same ages in every run.
        model->clock = [now] { return now; };
        std::string items;
        // Row 0 is the newest and each next one is 7 minutes older, which puts the last nearly ten
        // days back. The remainders mix the kinds of row: row 15 is an unread text with a subject
        // and no draft, row 700 an unread email with a draft and no subject. The first 600 are in
        // the "reply" section and the other 1,400 in "rest".
        for (int i = 0; i < 2000; ++i) {
            const std::string key = "k" + std::to_string(i);
            const std::string at =
                iso8601::format(now - std::chrono::minutes(7 * i), iso8601::Fraction::milliseconds);
            items +=
                (i ? "," : "") + std::string(R"({"key":")") + key + R"(","threadId":"t-)" + key +
                R"(","threadIds":["t-)" + key + R"("],"customerId":null,"name":"Customer )" +
                std::to_string(i) + R"(","channel":")" + (i % 3 ? "email" : "text") +
                R"(","channels":["email"],"lastAt":")" + at +
                R"(","preview":"Could we move the fitting to Saturday afternoon?","subject":)" +
                (i % 2 ? R"("Fitting")" : "null") + R"(,"unread":)" + (i % 5 ? "false" : "true") +
                R"(,"needsReply":true,"draft":)" + (i % 4 ? "null" : R"({"id":"d","by":"tandro"})") +
                R"(,"status":"open","place":"inbox","starred":false,"snoozedUntil":null,"assignedTo":null,)"
                R"("assignedToMe":false,"order":null,"isPublic":false,"section":")" +
                (i < 600 ? "reply" : "rest") + R"("})";
        }
        // The counts for the inbox and for "reply" repeat the loop's 2,000 and 600, so change them
        // together. A null cursor means that no further page follows.
        const std::string list =
            R"({"items":[)" + items +
            R"(],"nextCursor":null,"view":"inbox","source":"all","views":[],"counts":{"inbox":2000,"reply":600,)"
            R"("mine":0,"unassigned":0,"ok":0,"waiting":0,"snoozed":0,"starred":0,"sent":0,"done":0,"updates":0,)"
            R"("orders":0,"junk":0,"trash":0,"updatesDot":false},"can":{"reply":true,"draft":true},"live":{"cursor":"c"}})";
        // Comes last, once the zone, locale and clock are in place for the rows it shows.
        model->showDemo(json::decode<InboxListResponse>(list));
    }

    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1280, 900};
        return o;
    }
};

void BM_RebuildAfterOneRowsUnreadChanged(benchmark::State& state) {
    Inbox inbox;
    ui::test::Host host(inbox.options());
    host.mount(InboxView{inbox.model, {}});
    GoalClock clock(state, 4);
    int n = 0;
    for (auto _ : state) {
        // Walks down the list one row per iteration. After 2,000 it starts again at the top and
        // flips each mark back, so every iteration is a real change.
        const std::size_t index = static_cast<std::size_t>(n++ % 2000);
        clock.time([&] {
            // Only one mark changes, and no row is added, removed or moved, so the list keeps its
            // length and order.
            inbox.model->rows.mutateInPlace([&](std::vector<InboxModel::Row>& rows) {
                rows[index].unread = !rows[index].unread;
                return true;
            });
            // Timed together with the change, since the rebuild is what the goal is about.
            host.settle();
        });
    }
}
BENCHMARK(BM_RebuildAfterOneRowsUnreadChanged)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterARemovingAction(benchmark::State& state) {
    Inbox inbox;
    ui::test::Host host(inbox.options());
    host.mount(InboxView{inbox.model, {}});
    GoalClock clock(state, 8);
    for (auto _ : state) {
        // A copy, since the action takes the row out of the list it is read from. Index 700 lies
        // past the 600 "reply" rows, so the first row taken is from "rest". As a restored row
        // comes back elsewhere, later iterations take whichever row then stands at 700.
        const auto row = inbox.model->rows.peek()[700];
        clock.time([&] {
            // The action is run to its end before settling, so the time covers both the action and
            // the rebuild after it.
            inbox.world.run(inbox.model->act(row, InboxActionBody::Op::done));
            host.settle();
        });
        // The row comes back (at the top) and the bar goes, outside the timing.
        state.PauseTiming();
        // Without the undo, the list would lose a row in every iteration and the later ones would
        // measure a shorter list. Settling before the timer resumes keeps this second rebuild out
        // of the next measurement.
        inbox.world.run(inbox.model->undoLast());
        host.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildAfterARemovingAction)->Unit(benchmark::kMillisecond);

} // namespace
