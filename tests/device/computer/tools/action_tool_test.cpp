#include "tests/device/computer/tools/tools_fixture.hpp"

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"

namespace tandro::device::test {
namespace {

using namespace std::chrono_literals;

JSONObject stepOf(const std::string& id, const std::string& name, JSONValue input = JSONObject{}) {
    return {{"id", id}, {"name", name}, {"input", input}};
}

struct ActionLoopTest : ToolsTest {
    void SetUp() override {
        ToolsTest::SetUp();
        begin("T");
    }
    JSONObject run(JSONArray steps, JSONObject extra = {}) {
        JSONObject args{{"taskId", "T"}, {"actions", steps}};
        for (auto& [k, v] : extra)
            args[k] = v;
        return *callJSON("computer_action", args).ifObject();
    }
    static std::vector<std::string> statuses(const JSONObject& answer) {
        std::vector<std::string> out;
        for (const auto& r : *answer.at("results").ifArray())
            out.push_back(textOf(*r.ifObject(), "id") + ":" + textOf(*r.ifObject(), "status"));
        return out;
    }
    ComputerTargetInfo sendButton() {
        auto info = facts_("org.example.mail", "AXButton", "Send");
        info.app = "Mail";
        return info;
    }
};

TEST_F(ActionLoopTest, OnlyTheFirstThirtyElementsCount) {
    JSONArray steps;
    for (int i = 0; i < 31; ++i)
        steps.emplace_back(stepOf("s" + std::to_string(i), "cursor_position"));
    EXPECT_EQ(run(steps).at("results").ifArray()->size(), 30u);

    // Unusable elements are skipped but count toward the thirty.
    JSONArray mixed{stepOf("a", "cursor_position"), 7, JSONObject{{"name", "wait"}},
                    stepOf("b", "cursor_position")};
    EXPECT_EQ(statuses(run(mixed)), (std::vector<std::string>{"a:ok", "b:ok"}));
    JSONArray padded;
    for (int i = 0; i < 29; ++i)
        padded.emplace_back(7.0);
    padded.push_back(stepOf("c", "cursor_position"));
    padded.push_back(stepOf("d", "cursor_position"));
    EXPECT_EQ(statuses(run(padded)), std::vector<std::string>{"c:ok"});
}

TEST_F(ActionLoopTest, AnInputThatIsNoObjectIsNoInput) {
    const auto before = world.now();
    EXPECT_EQ(statuses(run({stepOf("w", "wait", "five")})), std::vector<std::string>{"w:ok"});
    EXPECT_EQ(world.now() - before, 1s);
}

TEST_F(ActionLoopTest, TheFirstStepThatIsNotOkEndsTheBatchWithoutAPicture) {
    engine->settings->setOffLimits({"org.example.bank"});
    readers->underPointer = facts_("org.example.bank", "AXButton", "Pay");
    const auto answer =
        run({stepOf("a", "cursor_position"), stepOf("b", "left_click"), stepOf("c", "cursor_position")},
            {{"screenshotAfter", true}});
    EXPECT_EQ(statuses(answer), (std::vector<std::string>{"a:ok", "b:refused"}));
    EXPECT_FALSE(answer.contains("screenshot"));
    EXPECT_EQ(textOf(answer, "frontApp"), "Editor");
    EXPECT_TRUE(poster->events().empty());
}

TEST_F(ActionLoopTest, APictureFollowsAHeldStepOrAskedForOk) {
    readers->underPointer = sendButton();
    auto answer = run({stepOf("a", "left_click")});
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:held"});
    EXPECT_TRUE(answer.contains("screenshot"));

    readers->calls.clear();
    const auto before = world.now();
    answer = run({stepOf("a", "cursor_position")}, {{"screenshotAfter", true}});
    EXPECT_TRUE(answer.contains("screenshot"));
    EXPECT_EQ(world.now() - before, 400ms);
    EXPECT_EQ(readers->calls, std::vector<std::string>{"capture"});

    answer = run({stepOf("a", "cursor_position")});
    EXPECT_FALSE(answer.contains("screenshot"));
    // A picture that fails is left out without a word.
    readers->captureError = "No picture.";
    answer = run({stepOf("a", "cursor_position")}, {{"screenshotAfter", true}});
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:ok"});
    EXPECT_FALSE(answer.contains("screenshot"));
}

TEST_F(ActionLoopTest, NoStepsAnswerTheFrontAppAlone) {
    EXPECT_EQ(call("computer_action", {{"taskId", "T"}, {"screenshotAfter", true}}),
              R"({"results":[],"frontApp":"Editor"})");
}

TEST_F(ActionLoopTest, AStopDuringAWaitEndsTheBatch) {
    rt::spawn(rt::mainQueue(), [](ComputerEngine* e) -> rt::Task<void> {
        co_await rt::sleepFor(2s);
        e->session->kill("The owner pressed Esc.");
    }(engine.get()));
    const auto before = world.now();
    const auto answer =
        run({stepOf("a", "wait", JSONObject{{"duration", 10}}), stepOf("b", "cursor_position")});
    EXPECT_LE(world.now() - before, 2250ms);
    const auto& result = *answer.at("results").ifArray()->front().ifObject();
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:stopped"});
    EXPECT_EQ(textOf(result, "reason"), "The owner pressed Esc.");
    EXPECT_FALSE(result.contains("tier"));
    EXPECT_FALSE(result.contains("text"));
    EXPECT_EQ(refusal("computer_action", {{"taskId", "T"}}), "STOPPED: The owner pressed Esc.");
}

TEST_F(ActionLoopTest, PresenceComesOnlyWithAConsentQuestion) {
    readers->underPointer = facts_("org.example.editor", "AXButton", "Bold");
    auto answer = run({stepOf("a", "left_click")}, {{"consent", JSONObject{}}});
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:consent"});
    EXPECT_TRUE(answer.contains("presence"));
    const auto& result = *answer.at("results").ifArray()->front().ifObject();
    EXPECT_EQ(result.at("target"),
              JSONValue(JSONObject{{"bundleId", "org.example.editor"}, {"app", "Editor"}}));
    EXPECT_EQ(numberOf(result, "tier"), 1);
    EXPECT_TRUE(poster->events().empty());

    engine->consent->record(ComputerConsent::Decision::notNow, ConsentApp("org.example.editor", "Editor"),
                            "T", false, rt::clock().wall());
    answer = run({stepOf("a", "left_click")}, {{"consent", JSONObject{}}});
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:refused"});
    EXPECT_FALSE(answer.contains("presence"));
    // A consent value that is no object is no rule.
    answer = run({stepOf("a", "left_click")}, {{"consent", true}});
    EXPECT_EQ(statuses(answer), std::vector<std::string>{"a:ok"});
}

TEST_F(ActionLoopTest, ABackgroundSessionRefusesThePointer) {
    call("computer_session", {{"taskId", "T"}, {"op", "end"}});
    readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
    call("computer_session",
         {{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}, {"app", "Text Editor"}});
    EXPECT_EQ(refusal("computer_action", {{"taskId", "T"}, {"actions", JSONArray{stepOf("a", "wait")}}}),
              "This task works in the background: use the bg_ tools, not the pointer.");
}

TEST_F(ActionLoopTest, TheCallIsRefusedInOrder) {
    EXPECT_EQ(refusal("computer_action", {{"taskId", std::string(81, 'x')}}), "Missing the task.");
    EXPECT_EQ(refusal("computer_action", {{"taskId", "U"}}),
              "NO_SESSION: tandro isn't controlling this computer right now.");
    facts->atspi = false;
    EXPECT_EQ(refusal("computer_action", {{"taskId", "T"}}),
              "tandro needs Accessibility on this computer to click and type (Settings, Permissions).");
}

} // namespace
} // namespace tandro::device::test
