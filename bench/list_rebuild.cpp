// links: tandro_ui tandro_base
#include <benchmark/benchmark.h>

#include "base/observe/observe.hpp"
#include "bench/support/goal_clock.hpp"
#include "bench/support/ratios.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>
#include <vector>

// A keyed list of 10,000 rows, each an HStack of two texts, on the headless host, the screen reading one
// list-valued property: mounting it, and rebuilding it after one row or every row changed. The rows are
// views without `operator==` given by `ForEach`; each benchmark prints its time against its goal ("goal"
// below 1 meets it). The list is a lazy stack in a scroll view, which builds only the rows near the visible
// ones; the plain list (`BM_Plain...`) is the same in an eager stack, which builds and mounts every row, so
// that every row changed is every row built and reconciled again. The baselines, measured in the same run,
// build the same rows by hand into a group of an eager stack, as lists were built before `ForEach` kept
// unchanged rows and lazy stacks left out the rows far from view: with comparable row views, and without them
// (the full cost). The ratios to them are printed after the table.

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

// A row view as most are written: no `operator==`.
struct PlainRow {
    Row row;
    ui::Node body(ui::Context&) const { return ui::HStack({ui::Text(row.name), ui::Text(row.amount)}); }
};

// The help row views used to need to be skipped by a list rebuild.
struct ComparableRow {
    Row row;
    bool operator==(const ComparableRow&) const = default;
    ui::Node body(ui::Context&) const { return ui::HStack({ui::Text(row.name), ui::Text(row.amount)}); }
};

struct ForEachList {
    std::shared_ptr<Rows> model;
    ui::Node body(ui::Context&) const {
        return ui::ScrollView(ui::LazyVStack({}, {ui::ForEach(
                                                     model->rows(), [](const Row& r) { return r.id; },
                                                     [](const Row& r) { return PlainRow{r}; })}));
    }
};

// The same rows in an eager stack, every one of them built and mounted (the plain list), so that a change of
// every element costs each row's body and its reconcile.
struct PlainForEachList {
    std::shared_ptr<Rows> model;
    ui::Node body(ui::Context&) const {
        return ui::ScrollView(ui::VStack({ui::ForEach(
            model->rows(), [](const Row& r) { return r.id; }, [](const Row& r) { return PlainRow{r}; })}));
    }
};

// Every row built on every build, as a list of row nodes made by hand in an eager stack.
template <class RowView> struct HandBuiltList {
    std::shared_ptr<Rows> model;
    ui::Node body(ui::Context&) const {
        std::vector<ui::Node> rows;
        rows.reserve(model->rows().size());
        for (const auto& r : model->rows()) {
            ui::Node n = RowView{r};
            n.id(r.id);
            rows.push_back(std::move(n));
        }
        return ui::ScrollView(ui::VStack({ui::Group(std::move(rows))}));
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

template <class List> void timeMount(benchmark::State& state) {
    auto model = makeRows();
    GoalClock clock(state, 50);
    for (auto _ : state) {
        ui::test::Host host;
        clock.time([&] { host.mount(List{model}); });
        state.PauseTiming();
        host.mount(ui::Empty());
        state.ResumeTiming();
    }
}

// Changes the mounted list through the model and settles the host, each iteration; only that is timed.
template <class List, class Change> void timeChanges(benchmark::State& state, double goalMs, Change change) {
    auto model = makeRows();
    ui::test::Host host;
    host.mount(List{model});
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

template <class List> void timeOneRow(benchmark::State& state) {
    timeChanges<List>(state, 2, [](Rows& model, int n, auto timed) {
        timed([&] {
            model.rows.mutate(
                [&](std::vector<Row>& rows) { rows[rowCount / 2].amount = "$" + std::to_string(n); });
        });
    });
}

template <class List> void timeAllRows(benchmark::State& state) {
    timeChanges<List>(state, 16, [](Rows& model, int n, auto timed) {
        std::vector<Row> next = model.rows.peek();
        for (auto& r : next)
            r.amount = "€" + std::to_string(n);
        timed([&] { model.rows = std::move(next); });
    });
}

void BM_MountList(benchmark::State& state) {
    timeMount<ForEachList>(state);
}
void BM_OneRowChanged(benchmark::State& state) {
    timeOneRow<ForEachList>(state);
}
void BM_AllRowsChanged(benchmark::State& state) {
    timeAllRows<ForEachList>(state);
}
BENCHMARK(BM_MountList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRowChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllRowsChanged)->Unit(benchmark::kMillisecond);

void BM_PlainMountList(benchmark::State& state) {
    timeMount<PlainForEachList>(state);
}
void BM_PlainOneRowChanged(benchmark::State& state) {
    timeOneRow<PlainForEachList>(state);
}
void BM_PlainAllRowsChanged(benchmark::State& state) {
    timeAllRows<PlainForEachList>(state);
}
BENCHMARK(BM_PlainMountList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOneRowChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAllRowsChanged)->Unit(benchmark::kMillisecond);

void BM_Baseline_MountComparable(benchmark::State& state) {
    timeMount<HandBuiltList<ComparableRow>>(state);
}
void BM_Baseline_OneRowComparable(benchmark::State& state) {
    timeOneRow<HandBuiltList<ComparableRow>>(state);
}
void BM_Baseline_AllRowsComparable(benchmark::State& state) {
    timeAllRows<HandBuiltList<ComparableRow>>(state);
}
void BM_Baseline_OneRowFullCost(benchmark::State& state) {
    timeOneRow<HandBuiltList<PlainRow>>(state);
}
BENCHMARK(BM_Baseline_MountComparable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_OneRowComparable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_AllRowsComparable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_OneRowFullCost)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv,
                                        {{"BM_MountList", "BM_Baseline_MountComparable"},
                                         {"BM_OneRowChanged", "BM_Baseline_OneRowComparable"},
                                         {"BM_OneRowChanged", "BM_Baseline_OneRowFullCost"},
                                         {"BM_AllRowsChanged", "BM_Baseline_AllRowsComparable"},
                                         {"BM_PlainMountList", "BM_Baseline_MountComparable"},
                                         {"BM_PlainOneRowChanged", "BM_Baseline_OneRowFullCost"},
                                         {"BM_PlainAllRowsChanged", "BM_Baseline_AllRowsComparable"}});
}
