/*
 * Checks what happens to views that go away: rows removed while out of view, a button removed by
 * its own tap, a field replaced while being typed into, and a window that closes. The row tests
 * mount Rows, whose buttons change its state, and read a shared log filled by the handlers that
 * logged attaches. They clear the log after scrolling, so it holds only what the later taps cause.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/test/app_host.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Captures the log and the name by value, so the handlers stay valid after the caller's loop
// variables are gone.
Node logged(Node n, const Log& log, const std::string& name) {
    return n.onAppear([log, name] { log->push_back("appear " + name); }).onDisappear([log, name] {
        log->push_back("disappear " + name);
    });
}

// A list whose rows can be removed and whose first row can grow a child.
struct Rows {
    Log log;
    Node body(Context& c) const {
        auto rows = c.state<int>("rows", 2);
        auto extra = c.state<bool>("extra", false);
        std::vector<Node> list;
        for (int i = 0; i < *rows; ++i) {
            const std::string name = "row " + std::to_string(i);
            // Both forms of row 0 are a VStack that starts with the same Text, so growing changes
            // only the second child. The extra child has its own log name, which keeps its events
            // apart from those of the row.
            Node row = i == 0 && *extra ? VStack({Text(name), logged(Text("extra"), log, "extra")})
                                        : VStack({Text(name)});
            list.push_back(logged(row.testId(name), log, name));
        }
        // Lowers the count, so the last row goes: with two rows that is "row 1", the one the first
        // test scrolls away.
        return VStack({Button("remove", [rows] { rows.set(*rows - 1); }),
                       Button("grow", [extra] { extra.set(true); }),
                       Button("shrink", [extra] { extra.set(false); }), List(list)});
    }
};

} // namespace

TEST(Lifetime, ARowRemovedWhileOutOfViewDisappearsOnce) {
    auto log = std::make_shared<std::vector<std::string>>();
    Host host;
    host.mount(Rows{log});
    host.find(by::testId("row 1")).scrollOutOfView();
    // Drops the entries from mounting and from scrolling, where "disappear row 1" belongs. A
    // second one after the removal would be the only thing left to see.
    log->clear();
    host.find(by::text("remove")).tap();
    EXPECT_TRUE(log->empty()) << "it already disappeared when it left the view";
}

TEST(Lifetime, AChildBornOutOfViewAndRemovedThereNeverAppearsOrDisappears) {
    auto log = std::make_shared<std::vector<std::string>>();
    Host host;
    host.mount(Rows{log});
    host.find(by::testId("row 0")).scrollOutOfView();
    log->clear();
    // The new child sits in a row that is out of view, so creating it must not log "appear extra",
    // and removing it must not log a disappearance without an appearance.
    host.find(by::text("grow")).tap();
    host.find(by::text("shrink")).tap();
    EXPECT_TRUE(log->empty());
}

TEST(Lifetime, AViewRemovedByItsOwnActionIgnoresLaterWrites) {
    struct Screen {
        std::shared_ptr<std::function<void()>> later;
        Node body(Context& c) const {
            auto open = c.state<bool>("open", true);
            auto mine = c.state<int>("mine", 0);
            return VStack({Text("screen"), when(*open, [&] {
                               return Button("go", [open, mine, later = later] {
                                   // Closes the branch that holds this very button, then stores a
                                   // function that the test calls after the tap has ended and the
                                   // button is gone.
                                   open.set(false);
                                   *later = [mine] { mine.set(*mine + 1); };
                               });
                           })});
        }
    };
    auto later = std::make_shared<std::function<void()>>();
    Host host;
    host.mount(Screen{later});
    host.find(by::text("go")).tap();
    EXPECT_FALSE(host.has(by::text("go")));
    (*later)();
    host.settle();
    EXPECT_TRUE(host.has(by::text("screen")));
}

TEST(Lifetime, TypingIntoAFieldThatFocusReplacesStopsCleanly) {
    struct Screen {
        Node body(Context& c) const {
            auto focus = c.focus("code");
            auto text = c.state<std::string>("text", "");
            // The text lives in the screen's state, not in the field, so it outlasts the
            // replacement of the field.
            Node field = TextField("Code", text.binding()).focused(focus);
            // Focus moves the field under another container, so it is a new field.
            return focus() ? Node(VStack({field})) : Node(HStack({field}));
        }
    };
    Host host;
    host.mount(Screen{});
    // Typing gives the field focus, which rebuilds the screen with a VStack in place of the
    // HStack. The handle then refers to a field that is no longer there, and the call must report
    // that by throwing.
    EXPECT_THROW(host.find(by::placeholder("Code")).type("12"), tandro::ui::test::QueryError);
    host.find(by::placeholder("Code")).type("34");
    // "34" rather than "1234" shows that the interrupted call wrote nothing into the state that
    // both fields share.
    EXPECT_EQ(host.find(by::placeholder("Code")).value(), "34");
}

TEST(Lifetime, ClosingAWindowLetsItsViewsDisappear) {
    auto log = std::make_shared<std::vector<std::string>>();
    App app;
    app.windows.push_back({"main",
                           "tandro",
                           {720, 480},
                           {1100, 720},
                           [log] { return logged(Text("content"), log, "content"); },
                           true});
    // The app is moved into the host, so windows must be added before this line.
    tandro::ui::test::AppHost host(std::move(app));
    host.launch();
    EXPECT_EQ(*log, (std::vector<std::string>{"appear content"}));
    // Closing the window must run the disappear handler before the log is read; nothing settles
    // the host in between.
    host.close("main");
    EXPECT_EQ(*log, (std::vector<std::string>{"appear content", "disappear content"}));
}
