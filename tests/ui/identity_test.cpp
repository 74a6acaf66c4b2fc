/*
 * Mounts small screens in a headless host and checks when a rebuilt view keeps its state and when
 * it starts afresh. Where the rows change, the test rewrites a shared plain vector, which tells
 * the tree nothing by itself; the tap on the screen's button bumps a state value, and that makes
 * the body run again and read the new order. The row view shows its count in its text and logs its
 * coming and going, so a kept row and a replaced one can be told apart from outside.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

// A row that counts its own taps in view state.
struct CounterRow {
    std::string name;
    // May be null: the tests that pass `{}` look only at the text, and both callbacks check before
    // they write.
    std::shared_ptr<std::vector<std::string>> log;

    Node body(Context& c) const {
        auto taps = c.state<int>("taps", 0);
        return Button(Text(name + ":" + std::to_string(*taps)), [taps] { taps.set(*taps + 1); })
            .testId(name)
            .onAppear([l = log, n = name] {
                if (l)
                    l->push_back("appear " + n);
            })
            .onDisappear([l = log, n = name] {
                if (l)
                    l->push_back("disappear " + n);
            });
    }
};

struct Rows {
    // Shared with the test, which assigns a new list in place between two builds; the next build
    // reads it.
    std::shared_ptr<std::vector<std::string>> order;
    std::shared_ptr<std::vector<std::string>> log;
    // True gives each row its string as the key, false leaves a row nothing but its position to be
    // matched by.
    bool keyed = true;

    Node body(Context&) const {
        if (keyed)
            return VStack({ForEach(
                *order, [](const std::string& s) { return s; },
                [&](const std::string& s) {
                    return CounterRow{s, log};
                })});
        std::vector<Node> rows;
        for (const auto& s : *order)
            rows.push_back(CounterRow{s, log});
        return VStack(rows);
    }
};

} // namespace

TEST(Identity, KeyedRowsKeepTheirStateWhenReordered) {
    auto order = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b", "c"});
    auto log = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> order, log;
        Node body(Context& c) const {
            // The number is shown nowhere; a changed value is only there to cause the rebuild.
            auto rev = c.state<int>("rev", 0);
            return VStack({Rows{order, log, true}, Button("reorder", [rev] { rev.set(*rev + 1); })});
        }
    };
    Host host;
    host.mount(Screen{order, log});
    host.find(by::testId("b")).tap();
    host.find(by::testId("b")).tap();
    host.find(by::testId("c")).tap();
    EXPECT_EQ(host.find(by::testId("b")).text(), "b:2");

    *order = {"c", "a", "b"};
    // Drops the lines logged by the mount, so whatever is found below comes from the reordering.
    log->clear();
    host.find(by::text("reorder")).tap();
    EXPECT_EQ(host.find(by::testId("b")).text(), "b:2");
    EXPECT_EQ(host.find(by::testId("c")).text(), "c:1");
    EXPECT_EQ(host.find(by::testId("a")).text(), "a:0");
    EXPECT_TRUE(log->empty()) << "reordering by key neither removes nor adds rows";

    *order = {"c", "d"};
    host.find(by::text("reorder")).tap();
    // From c, a, b to c, d: the removed rows are logged first, in the order they last stood in,
    // then the new one. c is in both lists and logs nothing.
    EXPECT_EQ(*log, (std::vector<std::string>{"disappear a", "disappear b", "appear d"}));
    EXPECT_EQ(host.find(by::testId("c")).text(), "c:1");
    EXPECT_EQ(host.find(by::testId("d")).text(), "d:0");
}

TEST(Identity, UnkeyedRowsMatchByPosition) {
    auto order = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"});
    auto log = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> order, log;
        Node body(Context& c) const {
            auto rev = c.state<int>("rev", 0);
            return VStack({Rows{order, log, false}, Button("swap", [rev] { rev.set(*rev + 1); })});
        }
    };
    Host host;
    host.mount(Screen{order, log});
    host.find(by::testId("a")).tap();
    *order = {"b", "a"};
    // The tap on "a" was counted in the first place, so after the swap that place shows "b:1". The
    // test id comes from the new name, so it moves along with the text.
    host.find(by::text("swap")).tap();
    // The first row keeps its state although it now shows "b".
    EXPECT_EQ(host.find(by::testId("b")).text(), "b:1");
    EXPECT_EQ(host.find(by::testId("a")).text(), "a:0");
}

TEST(Identity, AChangedKindOrIdRecreatesTheViewAndItsState) {
    struct Screen {
        Node body(Context& c) const {
            auto mode = c.state<int>("mode", 0);
            // Both arms are wrapped in Node because a conditional needs one common type.
            Node row = *mode == 2 ? Node(Text("plain")) : Node(CounterRow{"row", {}});
            if (*mode == 1)
                row.id("other");
            // The row is the first child in every mode, so its place cannot be the reason why the
            // count is lost.
            return VStack({row, Button("next", [mode] { mode.set(*mode + 1); })});
        }
    };
    Host host;
    host.mount(Screen{});
    host.find(by::testId("row")).tap();
    EXPECT_EQ(host.find(by::testId("row")).text(), "row:1");
    host.find(by::text("next")).tap(); // same type, new id
    EXPECT_EQ(host.find(by::testId("row")).text(), "row:0");
    host.find(by::text("next")).tap(); // another kind in the same place
    EXPECT_FALSE(host.has(by::testId("row")));
    EXPECT_TRUE(host.has(by::text("plain")));
}

TEST(Identity, EmptyKeepsThePlaceOfLaterSiblings) {
    struct Screen {
        Node body(Context& c) const {
            auto show = c.state<bool>("show", false);
            // With show false, the first slot is still taken, so the row is the second child
            // before and after the toggle and keeps its one tap.
            return VStack({when(*show, [] { return Text("note"); }), CounterRow{"row", {}},
                           Button("toggle", [show] { show.set(!*show); })});
        }
    };
    Host host;
    host.mount(Screen{});
    host.find(by::testId("row")).tap();
    host.find(by::text("toggle")).tap();
    EXPECT_TRUE(host.has(by::text("note")));
    EXPECT_EQ(host.find(by::testId("row")).text(), "row:1");
}

TEST(Identity, StateReadAsAnotherTypeIsAnError) {
    struct Bad {
        Node body(Context& c) const {
            c.state<int>("x", 0);
            // The first read has already made "x" an int. Both reads happen in one run of the
            // body, so the error comes out of mount itself, with no rebuild needed.
            c.state<std::string>("x", "");
            return Empty();
        }
    };
    Host host;
    EXPECT_THROW(host.mount(Bad{}), std::logic_error);
}
