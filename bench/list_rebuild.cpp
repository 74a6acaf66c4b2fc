// links: tandro_ui tandro_base
#include <benchmark/benchmark.h>

#include "base/observe/observe.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A keyed list of 10,000 rows, each an HStack of two texts, on the headless host: mounting it, and
// rebuilding it after one row or every row changed through the model's list-valued property. Each
// benchmark prints its time against its goal ("goal" below 1 meets it).

namespace {

using namespace tandro;

constexpr int rowCount = 10'000;

struct Row {
    std::string id;
    std::string name;
    std::string amount;
    bool operator==(const Row&) const = default;
};

struct Rows : rt::Observable {
    rt::Prop<std::vector<Row>> rows;
};

struct RowView {
    Row row;
    bool operator==(const RowView&) const = default;
    ui::Node body(ui::Context&) const { return ui::HStack({ui::Text(row.name), ui::Text(row.amount)}); }
};

struct ListView {
    std::shared_ptr<Rows> model;
    ui::Node body(ui::Context&) const {
        return ui::ScrollView(ui::LazyVStack({}, {ui::ForEach(
                                                     model->rows(), [](const Row& r) { return r.id; },
                                                     [](const Row& r) { return RowView{r}; })}));
    }
};

std::shared_ptr<Rows> makeRows() {
    auto model = std::make_shared<Rows>();
    std::vector<Row> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        rows.push_back(
            Row{"row-" + std::to_string(i), "Customer " + std::to_string(i), "$" + std::to_string(i)});
    model->rows = std::move(rows);
    return model;
}

using tandro::bench::GoalClock;

void BM_MountList(benchmark::State& state) {
    auto model = makeRows();
    GoalClock clock(state, 50);
    for (auto _ : state) {
        ui::test::Host host;
        clock.time([&] { host.mount(ListView{model}); });
        state.PauseTiming();
        host.mount(ui::Empty());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MountList)->Unit(benchmark::kMillisecond);

// Changes the mounted list through the model `change` (given the iteration's number) and settles the host,
// each iteration; only that is timed.
template <class Change> void timeChanges(benchmark::State& state, double goalMs, Change change) {
    auto model = makeRows();
    ui::test::Host host;
    host.mount(ListView{model});
    GoalClock clock(state, goalMs);
    int n = 0;
    for (auto _ : state)
        change(*model, ++n, [&](auto&& write) {
            clock.time([&] {
                write();
                host.settle();
            });
        });
}

void BM_OneRowChanged(benchmark::State& state) {
    timeChanges(state, 2, [](Rows& model, int n, auto timed) {
        timed([&] {
            model.rows.mutate(
                [&](std::vector<Row>& rows) { rows[rowCount / 2].amount = "$" + std::to_string(n); });
        });
    });
}
BENCHMARK(BM_OneRowChanged)->Unit(benchmark::kMillisecond);

void BM_AllRowsChanged(benchmark::State& state) {
    timeChanges(state, 16, [](Rows& model, int n, auto timed) {
        std::vector<Row> next = model.rows.peek();
        for (auto& r : next)
            r.amount = "€" + std::to_string(n);
        timed([&] { model.rows = std::move(next); });
    });
}
BENCHMARK(BM_AllRowsChanged)->Unit(benchmark::kMillisecond);

} // namespace
