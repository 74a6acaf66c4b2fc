/*
 * Runs the steps that wait, point, click, drag, scroll and take pictures, and checks both their
 * answers and the mouse events they post. A test sets what the readers report, such as the
 * pointer's position, the element under it or the app that owns the window there, and then runs
 * the step. That report decides whether a click is run, held, refused or answered with an error,
 * and in these tests a click or drag that does not run posts nothing. Approvals, settings and
 * reader values last from step to step within a test, so later checks depend on earlier ones.
 */
#include "tests/device/computer/tools/tools_fixture.hpp"

#include "base/async/clock.hpp"

#include <algorithm>

namespace tandro::device::test {
namespace {

using namespace std::chrono_literals;

struct PointerTest : ToolsTest {
    void SetUp() override {
        ToolsTest::SetUp();
        begin("T");
        poster->clear();
    }
    // Keeps presses and releases and drops pointer moves and keys: a key event begins with `key`,
    // so its `down` at the end does not match. Wheel turns are posted as presses too and would be
    // counted.
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        for (const auto& e : poster->events())
            if (e.starts_with("down ") || e.starts_with("up "))
                out.push_back(e);
        return out;
    }
};

TEST_F(PointerTest, WaitingInQuarterSeconds) {
    struct Case {
        JSONObject input;
        rt::Duration lasts;
        std::string text;
    };
    // The wait is rounded up to whole quarters of a second: 0.3 is 1.2 quarters, which becomes
    // two, or 500 ms. A missing duration means 1 second, zero and below mean no wait, and 25 is
    // cut to 10, the one case whose text says so.
    for (const auto& c :
         std::vector<Case>{{{}, 1s, "OK"},
                           {{{"duration", 0}}, 0s, "OK"},
                           {{{"duration", -3}}, 0s, "OK"},
                           {{{"duration", 0.3}}, 500ms, "OK"},
                           {{{"duration", 25}}, 10s, "Waited 10 seconds (the most at once)."}}) {
        const auto before = world.now();
        const auto result = step("wait", c.input);
        EXPECT_EQ(world.now() - before, c.lasts) << c.text;
        EXPECT_EQ(textOf(result, "status"), "ok");
        EXPECT_EQ(textOf(result, "text"), c.text);
        EXPECT_EQ(numberOf(result, "tier"), 0);
    }
}

TEST_F(PointerTest, WhereThePointerIs) {
    // The corner of the screen is a real position, so two zeros must not be taken for an unknown
    // pointer.
    readers->pointerAt = {0, 0};
    const auto result = step("cursor_position");
    EXPECT_EQ(textOf(result, "text"), "X=0, Y=0");
    EXPECT_EQ(numberOf(result, "tier"), 0);
}

TEST_F(PointerTest, ClicksGoWhereTheyAreSent) {
    const auto geo = *ComputerDisplay::geometry(*displays);
    // Columns run from 0 to `width - 1`, so `geo.width` is the first one outside. The point is
    // turned down before the click is judged, which is why the answer has no tier.
    auto result = step("left_click", {{"coordinate", JSONArray{geo.width, 10}}});
    EXPECT_EQ(textOf(result, "status"), "error");
    EXPECT_EQ(textOf(result, "reason"), "That point is outside the screen.");
    EXPECT_FALSE(result.contains("tier"));
    EXPECT_TRUE(poster->events().empty());

    readers->pointerAt = {300, 200};
    result = step("left_click");
    EXPECT_EQ(textOf(result, "text"), "OK");
    // Without a coordinate the click goes where the pointer already is. The position goes out as
    // the reader gave it, and a move to it is still posted before the press.
    EXPECT_EQ(poster->events().front(), "move 300,200");

    poster->clear();
    step("double_click", {{"coordinate", JSONArray{100, 100}}, {"text", "cmd"}});
    // The first event is the move. The modifier goes down after it and comes up after the last
    // release, so both clicks are made with the key held.
    const auto events = poster->events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "down left"), 2);
    EXPECT_EQ(events[1], "key 0xffe3 down"); // the primary modifier is Ctrl here
    EXPECT_EQ(events.back(), "key 0xffe3 up");

    poster->clear();
    step("middle_click");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"down middle", "up middle"}));
    poster->clear();
    step("triple_click");
    // Three presses and three releases.
    EXPECT_EQ(buttons().size(), 6u);
    poster->clear();
    step("right_click");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"down right", "up right"}));
}

// What lies under the pointer in an app that does not answer cannot be judged: the click waits.
TEST_F(PointerTest, AClickOnAnAppThatDoesNotAnswerWaitsForIt) {
    ComputerTargetInfo silent;
    silent.bundleId = "org.example.mail";
    // The reason names this app name, not the bundle id.
    silent.app = "Mail";
    silent.unanswered = true;
    readers->underPointer = silent;
    const auto result = step("left_click");
    EXPECT_EQ(textOf(result, "status"), "error");
    EXPECT_EQ(textOf(result, "reason"),
              "Mail isn't answering the accessibility bus just now. Try again in a moment, or use a script.");
    EXPECT_TRUE(poster->events().empty());
}

TEST_F(PointerTest, AHeldClickRunsOnceApproved) {
    auto send = facts_("org.example.mail", "AXButton", "Send");
    send.app = "Mail";
    readers->underPointer = send;
    auto result = step("left_click");
    EXPECT_EQ(textOf(result, "status"), "held");
    EXPECT_EQ(numberOf(result, "tier"), 2);
    EXPECT_TRUE(poster->events().empty());
    // The approval carries the target from the held answer, which ties it to this button: the step
    // compares what it finds now with what was approved.
    const JSONObject approval{{"id", "a1"}, {"expect", result.at("target")}};
    result = step("left_click", {}, {{"approval", approval}});
    EXPECT_EQ(textOf(result, "status"), "ok");
    EXPECT_EQ(numberOf(result, "tier"), 2);
    EXPECT_EQ(buttons().size(), 2u);
    // Spent: the same approval holds the click again.
    EXPECT_EQ(textOf(step("left_click", {}, {{"approval", approval}}), "status"), "held");
    // An approved click needs no consent.
    const JSONObject fresh{{"id", "a2"}, {"expect", result.at("target")}};
    EXPECT_EQ(textOf(step("left_click", {}, {{"approval", fresh}, {"consent", JSONObject{}}}), "status"),
              "ok");
}

TEST_F(PointerTest, ADropOnAnOffLimitsWindowIsRefused) {
    engine->settings->setOffLimits({"org.example.bank"});
    // The drop is judged by the app that owns the window at the end point. The drag starts at
    // 10,10 on nothing forbidden, and the end alone is enough to refuse it.
    readers->ownerOfDrop = RunningApp{55, "org.example.bank", "Bank"};
    const auto result = step("left_click_drag",
                             {{"start_coordinate", JSONArray{10, 10}}, {"coordinate", JSONArray{1200, 10}}});
    EXPECT_EQ(textOf(result, "status"), "refused");
    EXPECT_EQ(numberOf(result, "tier"), 3);
    EXPECT_FALSE(result.contains("target"));
    EXPECT_TRUE(poster->events().empty());
    // Unlike a click, a drag without its start does not fall back on the pointer's position.
    EXPECT_EQ(textOf(step("left_click_drag", {{"coordinate", JSONArray{10, 10}}}), "reason"),
              "Both points must be on the screen.");
    const auto ok =
        step("left_click_drag", {{"start_coordinate", JSONArray{10, 10}}, {"coordinate", JSONArray{20, 10}}});
    EXPECT_EQ(textOf(ok, "status"), "ok");
}

TEST_F(PointerTest, ScrollingIsTheWheelRepeated) {
    struct Case {
        JSONObject input;
        std::string wheel;
        long lines;
    };
    // The amount is 3 when missing and is otherwise kept between 1 and 50, also for doubles far
    // beyond any integer: 1e300 gives 50 and -1e300 gives 1. Directions are compared exactly, so
    // `Up` is not `up` and ends as a turn to the right.
    for (const auto& c :
         std::vector<Case>{{{}, "wheelDown", 3},
                           {{{"scroll_direction", "up"}}, "wheelUp", 3},
                           {{{"scroll_direction", "left"}, {"scroll_amount", 2}}, "wheelLeft", 2},
                           {{{"scroll_direction", "Up"}}, "wheelRight", 3},
                           {{{"scroll_amount", 0}}, "wheelDown", 1},
                           {{{"scroll_amount", 500}}, "wheelDown", 50},
                           {{{"scroll_amount", 1e300}}, "wheelDown", 50},
                           {{{"scroll_amount", -1e300}}, "wheelDown", 1}}) {
        poster->clear();
        const auto result = step("scroll", c.input);
        EXPECT_EQ(textOf(result, "status"), "ok");
        EXPECT_EQ(numberOf(result, "tier"), 1);
        const auto events = poster->events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "down " + c.wheel), c.lines) << c.wheel;
        // Each line is one press and one release of the wheel, so 50 lines make 100 events. A
        // pointer move would make it 101.
        EXPECT_EQ(events.size(), static_cast<std::size_t>(2 * c.lines)) << "no move without a coordinate";
    }
    poster->clear();
    step("scroll", {{"coordinate", JSONArray{100, 100}}, {"scroll_amount", 1}});
    EXPECT_TRUE(poster->events().front().starts_with("move "));
}

TEST_F(PointerTest, UnknownAndBadSteps) {
    EXPECT_EQ(textOf(step("Left_click"), "reason"), "tandro doesn't know the action \u201cLeft_click\u201d.");
    EXPECT_EQ(textOf(step("zoom", {{"region", "all"}}), "reason"),
              "Give region as [x0, y0, x1, y1] inside the screenshot.");
    // A move has nothing to fall back on: where a click without a coordinate uses the pointer's
    // position, this one is an error.
    EXPECT_EQ(textOf(step("mouse_move"), "reason"), "That point is outside the screen.");
    readers->captureError = "tandro can't see the screen.";
    const auto failed = step("screenshot");
    EXPECT_EQ(textOf(failed, "status"), "error");
    EXPECT_EQ(textOf(failed, "reason"), "tandro can't see the screen.");
}

TEST_F(PointerTest, PicturesAndZooms) {
    auto result = step("screenshot");
    EXPECT_EQ(result.at("image"),
              JSONValue(JSONObject{{"data", "ab/c+/=="}, {"width", 1456}, {"height", 945}}));
    EXPECT_EQ(numberOf(result, "tier"), 0);
    // The region is given in pixels of the screenshot: 728 by 472 is the upper left quarter of
    // 1456 by 945.
    result = step("zoom", {{"region", JSONArray{0, 0, 728, 472}}});
    EXPECT_EQ(textOf(result, "status"), "ok");
    EXPECT_TRUE(readers->calls.back().starts_with("capture region"));
}

TEST_F(PointerTest, AClickMakesTheTerminalForgetItsLine) {
    // A click can move the cursor or change what is on the line, so the record no longer tells
    // what Return would run. It has to become unknown; were `ls` kept, the next Return would be
    // judged on it.
    tools->withLines([](TerminalLines& lines) { lines.typed("ls", "com.apple.Terminal"); });
    readers->underPointer = facts_("com.apple.Terminal", "AXTextArea", "");
    step("left_click");
    EXPECT_TRUE(tools->withLines(
        [](TerminalLines& lines) { return lines.lineForReturn("com.apple.Terminal") == std::nullopt; }));
}

TEST_F(PointerTest, AMiddleClickIntoATerminalIsAPasteThatIsHeld) {
    // On X11 a middle click pastes the selected text, and in a terminal that text can hold a
    // command together with its Return.
    readers->underPointer = facts_("kitty", "AXTerminal", "");
    auto result = step("middle_click");
    EXPECT_EQ(textOf(result, "status"), "held");
    EXPECT_EQ(numberOf(result, "tier"), 2);
    EXPECT_TRUE(buttons().empty());
    // Nothing readable under the pointer: the window's app decides.
    readers->underPointer = std::nullopt;
    readers->owner = RunningApp{7, "org.gnome.Console", "Console"};
    EXPECT_EQ(textOf(step("middle_click"), "status"), "held");
    // The hold needs both the button and the app: a left click in the same terminal passes, and so
    // does a middle click in the text editor below.
    EXPECT_EQ(textOf(step("left_click"), "status"), "ok");
    readers->owner = RunningApp{8, "org.gnome.TextEditor", "Text Editor"};
    EXPECT_EQ(textOf(step("middle_click"), "status"), "ok");
}

} // namespace
} // namespace tandro::device::test
