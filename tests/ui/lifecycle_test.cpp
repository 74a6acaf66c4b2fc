/*
 * Checks how mounted views react to state, bindings, environment and inherited modifiers. Each
 * test mounts a description in a Host, acts on nodes it finds there, and reads the result from the
 * nodes or from a log or counter. Logs and counters are held by shared_ptr because body is const
 * and the view given to mount is a temporary, so the test needs its own handle on them. No test
 * here settles the host by hand: a tap, an edit or an environment change must have taken effect
 * when the next line looks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/observe/observe.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

struct Model : tandro::rt::Observable {
    tandro::rt::Prop<std::string> code;
    // Keeps digits only, at most six: what the field shows is what the model keeps.
    void setCode(const std::string& s) {
        std::string digits;
        // Stops adding at six digits but still walks the rest, so "12 34-5" gives "12345" and
        // "12345a6789" gives "123456". Text without digits clears the code.
        for (char ch : s)
            if (ch >= '0' && ch <= '9' && digits.size() < 6)
                digits += ch;
        // Assigned once, after filtering, so a reader of the property does not see a half-built or
        // unfiltered code from this method.
        code = digits;
    }
};

} // namespace

TEST(Lifecycle, OnChangeSkipsTheInitialValueAndSeesEachChange) {
    auto seen = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> seen;
        Node body(Context& c) const {
            // The state starts at 5, so two taps must report 5->6 and 6->7. The handler gets the
            // old value first, then the new one.
            auto n = c.state<int>("n", 5);
            return Button("bump", [n] { n.set(*n + 1); })
                .onChange(*n, [s = seen](const int& o, const int& v) {
                    s->push_back(std::to_string(o) + "->" + std::to_string(v));
                });
        }
    };
    Host host;
    host.mount(Screen{seen});
    // Checked before the first tap: building the button with 5 must not count as a change.
    EXPECT_TRUE(seen->empty());
    host.find(by::text("bump")).tap();
    host.find(by::text("bump")).tap();
    EXPECT_EQ(*seen, (std::vector<std::string>{"5->6", "6->7"}));
}

TEST(Lifecycle, WritingAnEqualStateValueDoesNotRebuild) {
    auto builds = std::make_shared<int>(0);
    struct Screen {
        std::shared_ptr<int> builds;
        Node body(Context& c) const {
            ++*builds;
            auto n = c.state<int>("n", 1);
            // Writes the value the state already holds, so the count must stay at the one build
            // done by mount.
            return Button("same", [n] { n.set(1); });
        }
    };
    Host host;
    host.mount(Screen{builds});
    EXPECT_EQ(*builds, 1);
    host.find(by::text("same")).tap();
    EXPECT_EQ(*builds, 1);
}

TEST(Lifecycle, RebuildsAreCoalescedUntilTheNextFlush) {
    auto builds = std::make_shared<int>(0);
    struct Screen {
        std::shared_ptr<int> builds;
        Node body(Context& c) const {
            ++*builds;
            auto n = c.state<int>("n", 0);
            // The handle reads the current value on each use, not the one from the last build: the
            // three writes store 1, 2 and 3. Were it a snapshot, the label would end at "1".
            return Button(Text(std::to_string(*n)), [n] {
                n.set(*n + 1);
                n.set(*n + 1);
                n.set(*n + 1);
            });
        }
    };
    Host host;
    host.mount(Screen{builds});
    // Found by kind, because the label is the counter itself and changes with the tap.
    host.find(by::kind(Kind::Button)).tap();
    // One build from mount and one for all three writes together.
    EXPECT_EQ(*builds, 2);
    EXPECT_EQ(host.find(by::kind(Kind::Button)).text(), "3");
}

TEST(Lifecycle, ABindingNormalisedByItsModelWritesBack) {
    auto model = std::make_shared<Model>();
    struct Screen {
        std::shared_ptr<Model> model;
        Node body(Context&) const {
            auto m = model;
            // The first field reads the property but writes through setCode, so its text can
            // differ from what was typed. The second is bound to the property itself and bypasses
            // the filter.
            return VStack({TextField("000000", Binding<std::string>{[m] { return m->code(); },
                                                                    [m](std::string s) { m->setCode(s); }})
                               .testId("code"),
                           TextField("raw", bind(m, &Model::code)).testId("raw")});
        }
    };
    Host host;
    host.mount(Screen{model});
    auto field = host.find(by::testId("code"));
    field.paste("12 34-5");
    EXPECT_EQ(field.value(), "12345");
    // Continues from "12345": the letter is dropped, 6 becomes the sixth digit, and 789 is past
    // the limit.
    field.type("a6789");
    EXPECT_EQ(field.value(), "123456");
    EXPECT_EQ(model->code(), "123456");
    field.setText("9x9");
    EXPECT_EQ(field.value(), "99");
    host.find(by::testId("raw")).setText("abc");
    EXPECT_EQ(model->code(), "abc") << "a plain binding to the property writes it as typed";
    // The filter sits on the write path only, so the first field shows whatever the property
    // holds, even letters.
    EXPECT_EQ(field.value(), "abc");
}

TEST(Lifecycle, AppearAndDisappearFollowTheNode) {
    auto log = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> log;
        Node body(Context& c) const {
            auto on = c.state<bool>("on", true);
            // A local copy of the pointer lets the lambdas below share the log without capturing
            // this.
            auto l = log;
            return VStack(
                {when(*on,
                      [l] {
                          return Text("child").onAppear([l] { l->push_back("appear"); }).onDisappear([l] {
                              l->push_back("disappear");
                          });
                      }),
                 Button("flip", [on] { on.set(!*on); })});
        }
    };
    Host host;
    host.mount(Screen{log});
    // Two flips take the state from true to false and back, so the child is removed and then
    // created again; the first "appear" comes from mount.
    host.find(by::text("flip")).tap();
    host.find(by::text("flip")).tap();
    EXPECT_EQ(*log, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

TEST(Lifecycle, EnvironmentFlowsDownAndCanBeOverriddenPerSubtree) {
    struct Probe {
        std::string name;
        Node body(Context& c) const {
            return Text(name + (c.env().reduceMotion ? " still" : " moving") +
                        (c.env().layout == LayoutWidth::narrow ? " narrow" : " wide"))
                .testId(name);
        }
    };
    struct Screen {
        Node body(Context&) const {
            // The override is set on the Group, so it reaches the inner Probe but not its sibling,
            // which still sees the host's layout.
            return VStack({Probe{"outer"}, Group({Probe{"inner"}}).environment([](Environment& e) {
                               e.layout = LayoutWidth::narrow;
                           })});
        }
    };
    Host host;
    host.mount(Screen{});
    EXPECT_EQ(host.find(by::testId("outer")).text(), "outer moving wide");
    EXPECT_EQ(host.find(by::testId("inner")).text(), "inner moving narrow");
    // Changes a different field from the one the Group overrides. Inner must pick up the new
    // reduceMotion and still be narrow, so the override has to be applied on top of the new
    // environment.
    host.changeEnvironment([](Environment& e) { e.reduceMotion = true; });
    EXPECT_EQ(host.find(by::testId("outer")).text(), "outer still wide");
    EXPECT_EQ(host.find(by::testId("inner")).text(), "inner still narrow");
}

TEST(Lifecycle, FontColourAndDisabledAreInheritedInnermostFirst) {
    Host host;
    // The first Text sets a style without a weight. Fonts are merged part by part, so it keeps
    // callout and takes semibold from the stack, while its own colour replaces "ink".
    host.mount(VStack({Text("a").font(Font::of(TextStyle::callout)).foreground(Color("muted")), Text("b")})
                   .font(Font::of(TextStyle::body, Weight::semibold))
                   .foreground(Color("ink"))
                   .disabled(true));
    auto a = host.find(by::text("a"));
    EXPECT_EQ(a.font().style, TextStyle::callout);
    EXPECT_EQ(a.font().weight, Weight::semibold);
    EXPECT_EQ(a.color(), "muted");
    // Neither Text sets disabled itself; the stack's setting reaches them.
    EXPECT_FALSE(a.enabled());
    auto b = host.find(by::text("b"));
    EXPECT_EQ(b.font().style, TextStyle::body);
    EXPECT_EQ(b.color(), "ink");
}
