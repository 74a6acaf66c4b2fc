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

// ForEach keeps the node of a row whose element is unchanged, for row views without operator==. A kept row
// must still be built again when anything it read changed: a property its body or its row function read,
// the environment, its own view state.

using namespace tandro;
using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

const EnvKey<std::string> unit{"kg"};

struct Shared : rt::Observable {
    rt::Prop<std::string> suffix{""}; // read by every row's body
    rt::Prop<std::string> mark{"*"};  // read by the row function for odd rows
    std::map<std::string, int> builds;
};

struct Entry {
    std::string id;
    std::string value;
    int number = 0;
    std::shared_ptr<Shared> shared;
    bool operator==(const Entry&) const = default;
};

struct Model : rt::Observable {
    rt::Prop<std::vector<Entry>> entries;
    rt::Prop<bool> wrapped{false};
    rt::Prop<bool> header{false};
};

// A row view that cannot be compared, reading a property, the environment and its own state.
struct EntryRow {
    Entry entry;
    std::string mark;
    Node body(Context& c) const {
        ++entry.shared->builds[entry.id];
        auto taps = c.state<int>("taps", 0);
        return HStack({Text(entry.value + entry.shared->suffix()).testId("value-" + entry.id),
                       Text(mark + c.env().get(unit)), Button(Text(std::to_string(*taps)), [taps] {
                                                           taps.set(*taps + 1);
                                                       }).testId("tap-" + entry.id)});
    }
};

EntryRow rowFor(const Entry& e) {
    return EntryRow{e, e.number % 2 ? e.shared->mark() : std::string("-")};
}

// The list as a screen builds it: kept rows (a row function without captures), or every row built every
// time (a capturing one), the reference.
template <bool Kept> struct EntryList {
    std::shared_ptr<Model> model;
    Node body(Context&) const {
        std::vector<Node> parts;
        // A list before the one under test that comes and goes moves it to another place in the build.
        if (model->header())
            parts.push_back(ForEach(
                std::vector<int>{1, 2}, [](int i) { return i; },
                [](int i) { return Text(std::to_string(i)); }));
        if constexpr (Kept) {
            parts.push_back(ForEach(
                model->entries(), [](const Entry& e) { return e.id; },
                [](const Entry& e) { return rowFor(e); }));
        } else {
            const auto* self = this;
            parts.push_back(ForEach(
                model->entries(), [](const Entry& e) { return e.id; },
                [self](const Entry& e) {
                    (void)self;
                    return rowFor(e);
                }));
        }
        // A changed container makes new instances for the rows the list kept.
        if (model->wrapped())
            return ScrollView(VStack(std::move(parts)));
        return ScrollView(LazyVStack({}, std::move(parts)));
    }
};

// Entries numbered 0, 1, 2...; with `evenOnly`, 0, 2, 4... (no row function reads a property).
std::shared_ptr<Model> modelOf(const std::shared_ptr<Shared>& shared, int count, bool evenOnly = false) {
    auto model = std::make_shared<Model>();
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"e" + std::to_string(i), "v" + std::to_string(i), evenOnly ? 2 * i : i, shared});
    model->entries = std::move(entries);
    return model;
}

TEST(KeptRows, OnlyTheChangedRowIsBuiltAgain) {
    auto shared = std::make_shared<Shared>();
    auto model = modelOf(shared, 4, true);
    Host host;
    host.mount(EntryList<true>{model});
    shared->builds.clear();

    model->entries.mutate([](std::vector<Entry>& e) { e[2].value = "changed"; });
    host.settle();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"e2", 1}}));
    EXPECT_EQ(host.find(by::testId("value-e2")).text(), "changed");

    // Moved, inserted and removed rows: only the new one is built.
    shared->builds.clear();
    model->entries.mutate([&](std::vector<Entry>& e) {
        std::swap(e[0], e[3]);
        e.erase(e.begin() + 1);
        e.insert(e.begin(), Entry{"new", "n", 10, shared});
    });
    host.settle();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"new", 1}}));

    // A row whose row function read a property is built with every rebuild of its list.
    shared->builds.clear();
    model->entries.mutate([&](std::vector<Entry>& e) {
        e[0].number = 11;
        e[1].value = "changed again";
    });
    host.settle();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"new", 1}, {"e3", 1}}));
    shared->builds.clear();
    model->entries.mutate([&](std::vector<Entry>& e) { e[1].value = "and again"; });
    host.settle();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"new", 1}, {"e3", 1}}));
}

TEST(KeptRows, AKeptRowIsBuiltAgainWhenWhatItReadChanges) {
    struct Case {
        const char* what;
        std::function<void(Host&, Shared&)> change;
        std::map<std::string, int> built;
    };
    const std::vector<Case> cases = {
        {"a property its body read",
         [](Host&, Shared& s) { s.suffix = "!"; },
         {{"e0", 1}, {"e1", 1}, {"e2", 1}}},
        {"a property its row function read (odd rows)", [](Host&, Shared& s) { s.mark = "+"; }, {{"e1", 1}}},
        {"the environment",
         [](Host& h, Shared&) {
             h.changeEnvironment([](Environment& env) { env.set(unit, std::string("lb")); });
         },
         {{"e0", 1}, {"e1", 1}, {"e2", 1}}},
        {"its own state", [](Host& h, Shared&) { h.find(by::testId("tap-e2")).tap(); }, {{"e2", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shared = std::make_shared<Shared>();
        auto model = modelOf(shared, 3);
        Host host;
        host.mount(EntryList<true>{model});
        shared->builds.clear();
        c.change(host, *shared);
        host.settle();
        EXPECT_EQ(shared->builds, c.built);
        // What changed shows, and the list's next rebuild keeps the rows built with it.
        {
            Host fresh;
            fresh.mount(EntryList<false>{model});
            if (std::string(c.what) == "the environment")
                fresh.changeEnvironment([](Environment& env) { env.set(unit, std::string("lb")); });
            if (std::string(c.what) == "its own state")
                fresh.find(by::testId("tap-e2")).tap();
            EXPECT_EQ(host.dump(), fresh.dump());
        }
        shared->builds.clear();
        model->entries.mutate([](std::vector<Entry>& e) { e[0].value = "x"; });
        host.settle();
        EXPECT_EQ(shared->builds[std::string("e2")], 0);
    }
}

// A row function object that can be compared keeps rows while it stays equal.
struct Marked {
    std::string mark;
    bool operator==(const Marked&) const = default;
    EntryRow operator()(const Entry& e) const { return EntryRow{e, mark}; }
};

struct MarkedList {
    std::shared_ptr<Model> model;
    std::string mark;
    bool operator==(const MarkedList&) const = default;
    Node body(Context&) const {
        return VStack({ForEach(
            model->entries(), [](const Entry& e) { return e.id; }, Marked{mark})});
    }
};

TEST(KeptRows, AComparableRowFunctionKeepsRowsWhileItIsEqual) {
    auto shared = std::make_shared<Shared>();
    auto model = modelOf(shared, 2);
    struct Screen {
        std::shared_ptr<Model> model;
        Node body(Context& c) const {
            auto mark = c.state<std::string>("mark", "a");
            return VStack({MarkedList{model, *mark}, Button("mark", [mark] { mark.set(*mark + "a"); })});
        }
    };
    Host host;
    host.mount(Screen{model});
    shared->builds.clear();
    model->entries.mutate([](std::vector<Entry>& e) { e[0].value = "x"; });
    host.settle();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"e0", 1}}));
    shared->builds.clear();
    host.find(by::text("mark")).tap();
    EXPECT_EQ(shared->builds, (std::map<std::string, int>{{"e0", 1}, {"e1", 1}}));
}

// Random edits of the list (rows sharing a key among them) and of everything its rows read: the kept list
// shows the same tree as the one that builds every row every time, and (for the seeds that tap no row) as
// one mounted afresh.
TEST(KeptRows, RandomEditsGiveTheTreeOfAFullRebuild) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        auto shared = std::make_shared<Shared>();
        auto model = modelOf(shared, 6);
        Host kept;
        Host full;
        kept.mount(EntryList<true>{model});
        full.mount(EntryList<false>{model});
        int next = 100;
        const bool taps = seed % 2 == 0;
        std::string currentUnit = unit.defaultValue;
        for (int step = 0; step < 120; ++step) {
            const auto& entries = model->entries.peek();
            switch (pick(10)) {
            case 0: {
                const size_t at = pick(entries.size() + 1);
                // Now and then under the key of a row already listed.
                std::string id = "e" + std::to_string(next);
                if (!entries.empty() && pick(3) == 0)
                    id = entries[pick(entries.size())].id;
                model->entries.mutate([&](std::vector<Entry>& e) {
                    e.insert(e.begin() + static_cast<std::ptrdiff_t>(at),
                             Entry{id, "v" + std::to_string(next), next, shared});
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
                    model->entries.mutate([&](std::vector<Entry>& e) {
                        e[at].value += "'";
                        if (pick(2))
                            ++e[at].number; // odd rows read the mark in the row function
                    });
                }
                break;
            case 4:
                model->entries = std::vector<Entry>(entries); // all equal
                break;
            case 5:
                if (pick(2))
                    shared->suffix = shared->suffix.peek() + "s";
                else
                    shared->mark = shared->mark.peek() + "m";
                break;
            case 6: {
                currentUnit = "u" + std::to_string(pick(3));
                for (Host* h : {&kept, &full})
                    h->changeEnvironment([&](Environment& env) { env.set(unit, currentUnit); });
                break;
            }
            case 7:
                if (taps && !entries.empty()) {
                    const std::string id = entries[pick(entries.size())].id;
                    const auto same = std::count_if(entries.begin(), entries.end(),
                                                    [&](const Entry& e) { return e.id == id; });
                    if (same == 1)
                        for (Host* h : {&kept, &full})
                            h->find(by::testId("tap-" + id)).tap();
                }
                break;
            case 8:
                model->wrapped = !model->wrapped.peek();
                break;
            default:
                model->header = !model->header.peek();
                break;
            }
            kept.settle();
            full.settle();
            ASSERT_EQ(kept.dump(), full.dump()) << "after step " << step;
            if (!taps) {
                ui::test::HostOptions options;
                options.environment.set(unit, currentUnit);
                Host fresh(options);
                fresh.mount(EntryList<false>{model});
                ASSERT_EQ(kept.dump(), fresh.dump()) << "after step " << step;
            }
        }
    }
}

} // namespace
