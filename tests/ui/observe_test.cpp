/*
 * Checks that a view is rebuilt when a property its body read changes, and that other views are
 * left alone where possible. The views read their observable model inside body, which is what
 * subscribes them, and add to shared counters on each build. Tests write to the model, call settle
 * to let the pending rebuilds run, then compare counts and text. The first set of views has no
 * equality, so a parent's rebuild reaches its child; the chat views have it and can be skipped.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/observe/observe.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro;
using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

struct Model : rt::Observable {
    rt::Prop<std::string> title{"Notes"};
    rt::Prop<int> count{0};
};

// Has no operator==, so it is also built again whenever the view that contains it is.
struct Counts {
    std::shared_ptr<Model> model;
    std::shared_ptr<int> builds;
    Node body(Context&) const {
        ++*builds;
        return Text(std::to_string(model->count())).testId("count");
    }
};

struct Screen {
    std::shared_ptr<Model> model;
    std::shared_ptr<int> screenBuilds;
    std::shared_ptr<int> countBuilds;
    Node body(Context&) const {
        ++*screenBuilds;
        // Reads the title but only passes the model on. The count is read in the child's body, so
        // a new count does not rebuild this view.
        return VStack({Text(model->title()).testId("title"), Counts{model, countBuilds}});
    }
};

} // namespace

TEST(Observation, OnlyTheViewThatReadAPropertyRebuildsOncePerTurn) {
    auto model = std::make_shared<Model>();
    auto screen = std::make_shared<int>(0);
    auto counts = std::make_shared<int>(0);
    Host host;
    host.mount(Screen{model, screen, counts});
    ASSERT_EQ(*screen, 1);
    ASSERT_EQ(*counts, 1);

    // Three writes in one turn: the text stays "0" until settle, and then a single rebuild shows
    // the last value, which takes the child's count from 1 to 2.
    model->count = 1;
    model->count = 2;
    model->count = 3;
    EXPECT_EQ(host.find(by::testId("count")).text(), "0") << "nothing changes within the turn";
    host.settle();
    EXPECT_EQ(host.find(by::testId("count")).text(), "3");
    EXPECT_EQ(*counts, 2);
    EXPECT_EQ(*screen, 1);

    // The child does not read the title, but its parent does, so both counts go up by one.
    model->title = "Reminders";
    host.settle();
    EXPECT_EQ(host.find(by::testId("title")).text(), "Reminders");
    EXPECT_EQ(*screen, 2);
    EXPECT_EQ(*counts, 3) << "a parent's rebuild builds its children again";

    model->count = 3; // the same value notifies nobody
    host.settle();
    EXPECT_EQ(*counts, 3);
}

TEST(Observation, AnUnmountedViewNoLongerListens) {
    auto model = std::make_shared<Model>();
    auto builds = std::make_shared<int>(0);
    struct Toggle2 {
        std::shared_ptr<Model> model;
        std::shared_ptr<int> builds;
        Node body(Context& c) const {
            auto on = c.state<bool>("on", true);
            return VStack({when(*on,
                                [&] {
                                    return Node(Counts{model, builds});
                                }),
                           Button("off", [on] { on.set(false); })});
        }
    };
    Host host;
    host.mount(Toggle2{model, builds});
    host.find(by::text("off")).tap();
    // Taken after the tap, so that only builds caused by the write below can make a difference.
    const int before = *builds;
    // Differs from the initial 0, so a view still listening would be rebuilt by it.
    model->count = 9;
    host.settle();
    EXPECT_EQ(*builds, before);
}

namespace {

// A screen of rows beside a composer, as a chat is: the rows read their own inputs, the composer the draft,
// the screen the title. Each counts its builds under its name.
struct Chat : rt::Observable {
    rt::Prop<std::string> title{"Chat"};
    rt::Prop<std::string> draft{};
    rt::Prop<std::string> last{"three"};
};
using Builds = std::shared_ptr<std::map<std::string, int>>;

struct ChatRow {
    std::string text;
    Builds builds;
    Node body(Context&) const {
        // Counted under the text it shows, so a row whose text changes starts a new entry and
        // leaves the old one as it was.
        ++(*builds)[text];
        return Text(text);
    }
    bool operator==(const ChatRow& other) const { return text == other.text; }
};

struct ChatComposer {
    std::shared_ptr<Chat> chat;
    Builds builds;
    Node body(Context&) const {
        ++(*builds)["composer"];
        return Text("draft " + chat->draft()).testId("draft");
    }
    // Compares which chat it is, not the draft in it. A rebuild of the screen therefore skips the
    // composer, and a new draft reaches it because its body read that property.
    bool operator==(const ChatComposer& other) const { return chat == other.chat; }
};

struct ChatScreen {
    std::shared_ptr<Chat> chat;
    Builds builds;
    Node body(Context&) const {
        ++(*builds)["screen"];
        // Reads the title and the last text, but not the draft, so typing does not rebuild the
        // screen.
        return VStack({Text(chat->title()), ChatRow{"one", builds}, ChatRow{"two", builds},
                       ChatRow{chat->last(), builds}, ChatComposer{chat, builds}});
    }
};

} // namespace

TEST(Observation, AChangeReEvaluatesTheViewThatReadItAndNotItsSiblings) {
    auto chat = std::make_shared<Chat>();
    auto builds = std::make_shared<std::map<std::string, int>>();
    Host host;
    host.mount(ChatScreen{chat, builds});
    const std::map<std::string, int> once{
        {"screen", 1}, {"one", 1}, {"two", 1}, {"three", 1}, {"composer", 1}};
    ASSERT_EQ(*builds, once);

    // The tree's own count is taken as a difference, because mounting has already added to it. It
    // would also show a build of a view that keeps no counter.
    const auto evaluations = host.tree().evaluations();
    chat->draft = "W";
    host.settle();
    EXPECT_EQ(host.find(by::testId("draft")).text(), "draft W");
    EXPECT_EQ(host.tree().evaluations() - evaluations, 1u) << "the composer alone";
    auto composed = once;
    composed["composer"] = 2;
    EXPECT_EQ(*builds, composed);

    // The screen's own change builds it again; of its children only the one whose inputs changed.
    chat->title = "Talk";
    // Written in the same turn as the title, so the screen is built once for both and its count
    // ends at 2.
    chat->last = "four";
    host.settle();
    auto rebuilt = composed;
    rebuilt["screen"] = 2;
    // "three" stays at 1 and "four" appears with 1. The rows "one" and "two" and the composer
    // compare equal, so their counts do not move.
    rebuilt["four"] = 1;
    EXPECT_EQ(*builds, rebuilt);
}
