/*
 * Counts how often list rows are built when the model, a row's own state or the environment
 * changes, and checks the order in which inherited modifiers apply. ItemList reads the items of an
 * observable model and makes a row view for each, either comparable or not; the rows add to a
 * shared map under their item's id. The tests change the model, settle the host, and compare the
 * whole map, so an unexpected build of another row fails too.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/observe/observe.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro;
using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

using Builds = std::map<std::string, int>;

// Equality covers both fields and is what ItemRow compares, so a changed value counts as a changed
// input even when the id stays.
struct Item {
    std::string id;
    std::string value;
    bool operator==(const Item&) const = default;
};

struct Items : rt::Observable {
    rt::Prop<std::vector<Item>> items;
    rt::Prop<std::string> suffix{""};
};

// A row that can be compared: rebuilt only when its inputs change. It counts its builds.
struct ItemRow {
    Item item;
    std::shared_ptr<Builds> builds;
    // Leaves out builds, which is the same map for all rows of a list. An input that body shows
    // must be compared here, or the row would keep its old content when that input changes.
    bool operator==(const ItemRow& o) const { return item == o.item; }
    Node body(Context& c) const {
        ++(*builds)[item.id];
        // Kept by the row, not the model. It is the number after the colon in the label, so "3:1"
        // means value 3, tapped once.
        auto taps = c.state<int>("taps", 0);
        return Button(Text(item.value + ":" + std::to_string(*taps)), [taps] { taps.set(*taps + 1); })
            .testId(item.id);
    }
};

// The same row without a way to compare it: built with every build of the list.
struct PlainRow {
    Item item;
    std::shared_ptr<Builds> builds;
    Node body(Context&) const {
        ++(*builds)[item.id];
        return Text(item.value).testId(item.id);
    }
};

template <class R> struct ItemList {
    std::shared_ptr<Items> model;
    std::shared_ptr<Builds> builds;
    Node body(Context&) const {
        // Reading the items here makes the list rebuild on each change of them. The id is the key
        // that ties a row to its state, so ids must be unique and stay with their item.
        return LazyVStack({}, {ForEach(
                                  model->items(), [](const Item& i) { return i.id; },
                                  [this](const Item& i) {
                                      return R{i, builds};
                                  })})
            .font(Font::of(TextStyle::body))
            .foreground(Color("ink"));
    }
};

std::shared_ptr<Items> threeItems() {
    auto model = std::make_shared<Items>();
    model->items = std::vector<Item>{{"a", "1"}, {"b", "2"}, {"c", "3"}};
    return model;
}

TEST(ListRebuild, OnlyTheChangedRowOfAComparableRowViewIsBuiltAgain) {
    auto model = threeItems();
    auto builds = std::make_shared<Builds>();
    Host host;
    host.mount(ItemList<ItemRow>{model, builds});
    EXPECT_EQ(*builds, (Builds{{"a", 1}, {"b", 1}, {"c", 1}}));

    // Only "b" differs from its former row, so "a" and "c" compare equal and keep a count of 1.
    model->items.mutate([](std::vector<Item>& items) { items[1].value = "20"; });
    host.settle();
    EXPECT_EQ(*builds, (Builds{{"a", 1}, {"b", 2}, {"c", 1}}));
    EXPECT_EQ(host.find(by::testId("b")).text(), "20:0");

    // A row's own state still rebuilds it alone; a moved row keeps its state and is not built again.
    host.find(by::testId("c")).tap();
    EXPECT_EQ(*builds, (Builds{{"a", 1}, {"b", 2}, {"c", 2}}));
    // The order becomes c, b, a. Matched by position, two rows would look changed; matched by id,
    // none does.
    model->items.mutate([](std::vector<Item>& items) { std::swap(items[0], items[2]); });
    host.settle();
    EXPECT_EQ(*builds, (Builds{{"a", 1}, {"b", 2}, {"c", 2}}));
    EXPECT_EQ(host.find(by::testId("c")).text(), "3:1");
}

TEST(ListRebuild, AChangedEnvironmentRebuildsEveryRow) {
    auto model = threeItems();
    auto builds = std::make_shared<Builds>();
    Host host;
    host.mount(ItemList<ItemRow>{model, builds});
    // The rows' inputs are still equal, yet they must build again, since a body may read the
    // environment through its context.
    host.changeEnvironment([](Environment& env) { env.colorScheme = ColorScheme::dark; });
    EXPECT_EQ(*builds, (Builds{{"a", 2}, {"b", 2}, {"c", 2}}));
    // The same environment again shares what the rows saw: nothing is rebuilt by a list rebuild.
    model->items.mutate([](std::vector<Item>& items) { items.push_back({"d", "4"}); });
    host.settle();
    // The list itself was rebuilt for the new item, but only "d" is built, for the first time.
    EXPECT_EQ(*builds, (Builds{{"a", 2}, {"b", 2}, {"c", 2}, {"d", 1}}));
}

TEST(ListRebuild, RowsThatCannotBeComparedAreBuiltWithTheList) {
    auto model = threeItems();
    auto builds = std::make_shared<Builds>();
    Host host;
    host.mount(ItemList<PlainRow>{model, builds});
    // One value changes, but PlainRow has no operator==, so "b" and "c" are built again along with
    // "a".
    model->items.mutate([](std::vector<Item>& items) { items[0].value = "10"; });
    host.settle();
    EXPECT_EQ(*builds, (Builds{{"a", 2}, {"b", 2}, {"c", 2}}));
}

TEST(ListRebuild, ARunOfInheritedModifiersIsAppliedInOrder) {
    Host host;
    // A later call in the chain lies further out. The background is added between two fonts, so it
    // is inside footnote but outside title and bold.
    host.mount(
        VStack({Text("inner").testId("t").font(Font::of(TextStyle::caption)).foreground(Color("muted"))})
            .font(Font::of(TextStyle::title, Weight::bold))
            .foreground(Color("ink"))
            .background(Text("behind").testId("bg"))
            .font(Font::of(TextStyle::footnote)));
    const auto t = host.find(by::testId("t"));
    EXPECT_EQ(t.font().style, TextStyle::caption);
    // The caption font names no weight, so bold comes from the nearest font around it that does.
    EXPECT_EQ(t.font().weight, Weight::bold);
    EXPECT_EQ(t.color(), "muted");
    // Content behind the node sees only the modifiers outside it.
    EXPECT_EQ(host.find(by::testId("bg")).font().style, TextStyle::footnote);
    // Footnote sets no weight either, and the bold font is not around the background, so the
    // weight stays unset.
    EXPECT_EQ(host.find(by::testId("bg")).font().weight, std::nullopt);
}

} // namespace
