#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/observe/observe.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

// A lazy stack in a scroll view builds the rows that fit on a screen and a screenful more; the rest is built
// as it comes near the visible area, and for queries of the headless host, which may look for any row.

using namespace tandro;
using namespace tandro::ui;
using tandro::ui::test::Host;
using tandro::ui::test::HostOptions;
namespace by = tandro::ui::test::by;

namespace {

const EnvKey<std::string> unit{"kg"};

struct Log : rt::Observable {
    rt::Prop<std::string> suffix{""}; // read by every row's body
    std::map<std::string, int> builds;
    std::vector<std::string> appeared;
};

struct Entry {
    std::string id;
    std::string value;
    std::shared_ptr<Log> log;
    bool operator==(const Entry&) const = default;
};

struct Model : rt::Observable {
    rt::Prop<std::vector<Entry>> entries;
};

// A row view without operator==, reading a property and the environment.
struct EntryRow {
    Entry entry;
    Node body(Context& c) const {
        ++entry.log->builds[entry.id];
        auto log = entry.log;
        return HStack({Text(entry.value + entry.log->suffix()).testId("value-" + entry.id),
                       Text(c.env().get(unit))})
            .onAppear([log, id = entry.id] { log->appeared.push_back(id); });
    }
};

// A title row, the entries and a closing row, in a lazy stack of a scroll view; `shown` lists only the first
// entries, `end` the closing row.
struct EntryList {
    std::shared_ptr<Model> model;
    std::optional<size_t> shown{};
    bool end = true;
    Node body(Context&) const {
        const auto& all = model->entries();
        const size_t count = std::min(all.size(), shown.value_or(all.size()));
        const std::vector<Entry> entries(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<Node> rows{Text("Top")};
        rows.push_back(ForEach(
            entries, [](const Entry& e) { return e.id; }, [](const Entry& e) { return EntryRow{e}; }));
        if (end)
            rows.push_back(Text("End").testId("end"));
        return ScrollView(LazyVStack({}, std::move(rows)));
    }
};

std::shared_ptr<Model> modelOf(const std::shared_ptr<Log>& log, int count) {
    auto model = std::make_shared<Model>();
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"e" + std::to_string(i), "v" + std::to_string(i), log});
    model->entries = std::move(entries);
    return model;
}

// The lazy stack, found without a query (a query builds every row).
Instance* lazyStack(Instance& inst) {
    if (inst.kind() == Kind::LazyVStack)
        return &inst;
    for (const auto& c : inst.childrenInOrder())
        if (Instance* found = lazyStack(*c.instance))
            return found;
    return nullptr;
}

HostOptions small() {
    HostOptions options;
    options.windowSize = {400, 200};
    return options;
}

TEST(LazyRows, OnlyTheRowsNearTheVisibleOnesAreBuilt) {
    auto log = std::make_shared<Log>();
    auto model = modelOf(log, 1000);
    Host host(small());
    host.mount(EntryList{model});
    Instance* stack = lazyStack(*host.tree().root());
    ASSERT_NE(stack, nullptr);
    const size_t limit = stack->rowLimit();
    EXPECT_EQ(limit, 2 * host.tree().rowsPerScreen());
    EXPECT_TRUE(stack->rowsToCome());
    // The title is the first row; the entries after it up to the limit are built and appear.
    EXPECT_EQ(log->builds.size(), limit - 1);
    EXPECT_EQ(log->appeared.size(), limit - 1);
    EXPECT_EQ(log->builds.count("e" + std::to_string(limit - 2)), 1u);

    // Every row changed: only the built ones are built again.
    log->builds.clear();
    model->entries.mutate([](std::vector<Entry>& entries) {
        for (auto& e : entries)
            e.value += "'";
    });
    host.settle();
    EXPECT_EQ(log->builds.size(), limit - 1);

    // Scrolling near the end of what is built builds another screenful.
    log->builds.clear();
    host.tree().showMoreRows(*stack);
    host.flush();
    EXPECT_EQ(stack->rowLimit(), limit + host.tree().rowsPerScreen());
    EXPECT_EQ(log->builds.size(), host.tree().rowsPerScreen());
}

TEST(LazyRows, AQueryFindsARowOutOfView) {
    auto log = std::make_shared<Log>();
    auto model = modelOf(log, 300);
    Host host(small());
    host.mount(EntryList{model});
    EXPECT_EQ(host.find(by::testId("value-e299")).text(), "v299");
    EXPECT_TRUE(host.has(by::testId("end")));
    EXPECT_EQ(log->appeared.size(), 300u);
    EXPECT_FALSE(lazyStack(*host.tree().root())->rowsToCome());
}

TEST(LazyRows, AShortListIsBuiltWhole) {
    auto log = std::make_shared<Log>();
    auto model = modelOf(log, 5);
    Host host(small());
    host.mount(EntryList{model});
    EXPECT_FALSE(lazyStack(*host.tree().root())->rowsToCome());
    EXPECT_EQ(log->builds.size(), 5u);
}

// Random edits of the list and of what its rows read, and scrolling on: the lazy list shows the same rows as
// a list of only those entries mounted afresh.
TEST(LazyRows, RandomEditsGiveTheVisibleTreeOfAFullRebuild) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        auto log = std::make_shared<Log>();
        auto model = modelOf(log, 40 + static_cast<int>(pick(40)));
        Host lazy(small());
        lazy.mount(EntryList{model});
        int next = 1000;
        std::string currentUnit = unit.defaultValue;
        for (int step = 0; step < 80; ++step) {
            const auto& entries = model->entries.peek();
            switch (pick(8)) {
            case 0: {
                const size_t at = pick(entries.size() + 1);
                model->entries.mutate([&](std::vector<Entry>& e) {
                    e.insert(e.begin() + static_cast<std::ptrdiff_t>(at),
                             Entry{"e" + std::to_string(next), "v" + std::to_string(next), log});
                });
                ++next;
                break;
            }
            case 1:
                if (!entries.empty()) {
                    const size_t at = pick(entries.size());
                    model->entries.mutate(
                        [&](std::vector<Entry>& e) { e.erase(e.begin() + static_cast<std::ptrdiff_t>(at)); });
                }
                break;
            case 2:
                if (entries.size() > 1) {
                    const size_t from = pick(entries.size()), to = pick(entries.size());
                    model->entries.mutate([&](std::vector<Entry>& e) {
                        Entry moved = e[from];
                        e.erase(e.begin() + static_cast<std::ptrdiff_t>(from));
                        e.insert(e.begin() + static_cast<std::ptrdiff_t>(to), moved);
                    });
                }
                break;
            case 3:
                if (!entries.empty()) {
                    const size_t at = pick(entries.size());
                    model->entries.mutate([&](std::vector<Entry>& e) { e[at].value += "'"; });
                }
                break;
            case 4:
                model->entries.mutate([&](std::vector<Entry>& e) {
                    for (auto& entry : e)
                        entry.value += "+";
                });
                break;
            case 5:
                log->suffix = log->suffix.peek() + "s";
                break;
            case 6:
                currentUnit = "u" + std::to_string(pick(3));
                lazy.changeEnvironment([&](Environment& env) { env.set(unit, currentUnit); });
                break;
            default:
                if (Instance* stack = lazyStack(*lazy.tree().root()))
                    lazy.tree().showMoreRows(*stack);
                break;
            }
            lazy.settle();
            Instance* stack = lazyStack(*lazy.tree().root());
            ASSERT_NE(stack, nullptr);
            // The title and the closing row take one of the rows built each.
            const size_t count = model->entries.peek().size();
            const size_t shown = std::min(count, stack->rowLimit() - 1);
            HostOptions options;
            options.windowSize = {400, 100'000};
            options.environment.set(unit, currentUnit);
            Host fresh(options);
            fresh.mount(EntryList{model, shown, stack->rowLimit() >= count + 2});
            ASSERT_EQ(lazy.dump(), fresh.dump()) << "after step " << step;
        }
    }
}

} // namespace
