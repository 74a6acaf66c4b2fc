/*
 * Drives the `computer_structured` tool through an engine built on fakes and checks the status,
 * tier, text and reason it answers with. SetUp begins a session for task "T", and the tests send
 * their steps through `op`, or through `refusal` where a thrown message is expected. A test
 * prepares the fields of `readers` and `workspace` before the call that needs them. Afterwards it
 * looks at `readers->calls` and `poster->events()` to tell whether anything was really run or
 * clicked, since the answer alone would not show that.
 */
#include "tests/device/computer/tools/tools_fixture.hpp"

namespace tandro::device::test {
namespace {

struct StructuredToolTest : ToolsTest {
    void SetUp() override {
        ToolsTest::SetUp();
        // The base SetUp has to come first: `begin` calls the tools that it builds.
        begin("T");
    }
    // Entries of `extra` are written last, so one named "op" or "taskId" would replace the
    // default. A refused call throws out of here, which is why refusals go through `refusal`
    // instead.
    JSONObject op(const std::string& name, JSONObject extra = {}) {
        JSONObject args{{"taskId", "T"}, {"op", name}};
        for (auto& [k, v] : extra)
            args[k] = v;
        return *callJSON("computer_structured", args).ifObject();
    }
    // Ends the session that SetUp began for "T" before beginning again under the same id. `behind`
    // is filled in ahead of that, so that `openBehind` has an app to return.
    void useBackground() {
        call("computer_session", {{"taskId", "T"}, {"op", "end"}});
        readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
        call("computer_session",
             {{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}, {"app", "Text Editor"}});
    }
    // Replaces the control that `find` returns. The frame's middle is 100 + 40/2 = 120 and 100 +
    // 20/2 = 110, the point the click fallback is expected to hit.
    std::shared_ptr<FakeReaders::Element> control(std::string title, bool pressable = true) {
        auto element = std::make_shared<FakeReaders::Element>();
        element->info = facts_("org.example.editor", "AXButton", std::move(title));
        element->frame = ScreenRect{100, 100, 40, 20};
        element->pressable = pressable;
        readers->control = element;
        return element;
    }
};

TEST_F(StructuredToolTest, TheFrontWindowIsReadUngated) {
    const auto answer = op("front_window");
    EXPECT_EQ(textOf(answer, "status"), "ok");
    EXPECT_EQ(numberOf(answer, "tier"), 0);
    EXPECT_FALSE(answer.contains("target"));
    // Action names are matched with their case, so a capital F makes the name unknown.
    EXPECT_EQ(refusal("computer_structured", {{"taskId", "T"}, {"op", "Front_window"}}),
              "Unknown structured action.");
    EXPECT_EQ(refusal("computer_structured", {{"taskId", "T"}, {"op", "open_app"}}), "Say which app.");
    EXPECT_EQ(refusal("computer_structured", {{"taskId", "T"}, {"op", "script"}, {"script", ""}}),
              "Give the script.");
}

TEST_F(StructuredToolTest, AShortcutIsAlwaysHeldAndAnApprovalLetsItRunOnce) {
    auto answer = op("shortcut", {{"name", "Backup"}});
    EXPECT_EQ(textOf(answer, "status"), "held");
    EXPECT_EQ(numberOf(answer, "tier"), 2);
    EXPECT_EQ(textOf(answer, "text"), textOf(answer, "reason"));
    // The approval repeats the target of the held answer, which ties it to exactly what was shown
    // when the call was held.
    const JSONObject approval{{"id", "a1"}, {"expect", answer.at("target")}};
    answer = op("shortcut", {{"name", "Backup"}, {"approval", approval}});
    EXPECT_EQ(textOf(answer, "status"), "ok");
    EXPECT_EQ(textOf(answer, "text"), "Ran \u201cBackup\u201d.");
    EXPECT_FALSE(answer.contains("reason"));
    // The same approval a second time is held again: "a1" was used up by the run before it.
    EXPECT_EQ(textOf(op("shortcut", {{"name", "Backup"}, {"approval", approval}}), "status"), "held");
    // Three calls, but one run: the held ones never got as far as the readers.
    EXPECT_EQ(readers->calls, std::vector<std::string>{"shortcut Backup"});
}

TEST_F(StructuredToolTest, AChangedScriptIsNoLongerApproved) {
    const std::string script = "tell application \"Finder\" to delete every file of desktop";
    auto answer = op("script", {{"script", script}});
    ASSERT_EQ(textOf(answer, "status"), "held");
    // The target carries a hash of the script, so an edit to the script changes the target too.
    EXPECT_EQ(textOf(*answer.at("target").ifObject(), "help"), ComputerGate::scriptHash(script));
    const JSONObject approval{{"id", "a1"}, {"expect", answer.at("target")}};
    // One added space gives another hash, and the approval for the first script no longer fits.
    EXPECT_EQ(textOf(op("script", {{"script", script + " "}, {"approval", approval}}), "status"), "held");
    // One character more than the answer keeps: 20001 go in, 20000 and an ellipsis come out.
    readers->scriptOutput = std::string(20001, 'x');
    // `answer` still holds the first held answer here, so "a2" approves the unchanged script.
    answer = op("script", {{"script", script},
                           {"approval", JSONObject{{"id", "a2"}, {"expect", answer.at("target")}}}});
    EXPECT_EQ(textOf(answer, "status"), "ok");
    EXPECT_EQ(textOf(answer, "text"), std::string(20000, 'x') + "\u2026");
}

TEST_F(StructuredToolTest, PressFallsBackToAClickOnItsOwnWindow) {
    EXPECT_EQ(textOf(op("press", {{"name", "Bold"}}), "reason"), "Not found.");
    control("Bold");
    auto answer = op("press", {{"name", "Bold"}});
    EXPECT_EQ(textOf(answer, "text"), "Pressed \u201cBold\u201d.");
    EXPECT_EQ(numberOf(answer, "tier"), 1);
    // The press through the readers succeeded, so no mouse event may have been posted.
    EXPECT_TRUE(poster->events().empty());

    // With `pressable` false the fake's `press` returns false, and the tool turns to a click. That
    // click needs the window at the point to belong to the control's own app.
    control("Bold", false);
    readers->owner = RunningApp{4242, "org.example.editor", "Editor"};
    answer = op("press", {{"name", "Bold"}});
    EXPECT_EQ(textOf(answer, "text"), "Clicked \u201cBold\u201d.");
    EXPECT_EQ(poster->events(), (std::vector<std::string>{"move 120,110", "down left", "up left"}));

    // What lies on top of the control is not what the gate judged.
    poster->clear();
    readers->owner = RunningApp{55, "org.example.chat", "Chat"};
    answer = op("press", {{"name", "Bold"}});
    EXPECT_EQ(textOf(answer, "status"), "error");
    EXPECT_EQ(textOf(answer, "reason"), "That control can't be pressed.");
    EXPECT_TRUE(poster->events().empty());
    // The bundle id matches the control's, yet the process is the one given to the tools as their
    // own, so the click is refused.
    readers->owner = RunningApp{kOwnPid, "org.example.editor", "Editor"};
    EXPECT_EQ(textOf(op("press", {{"name", "Bold"}}), "reason"), "That control can't be pressed.");
    // An unknown owner is refused like a wrong one.
    readers->owner.reset();
    EXPECT_EQ(textOf(op("press", {{"name", "Bold"}}), "reason"), "That control can't be pressed.");
}

TEST_F(StructuredToolTest, ConsentIsAskedOnlyWithAConsentObject) {
    control("Bold");
    EXPECT_EQ(textOf(op("press", {{"name", "Bold"}}), "status"), "ok");
    // An empty object is enough to ask for consent; the same press without the key went through
    // just above.
    const auto answer = op("press", {{"name", "Bold"}, {"consent", JSONObject{}}});
    EXPECT_EQ(textOf(answer, "status"), "consent");
    EXPECT_TRUE(answer.contains("presence"));
    // Compared as a whole object, so an extra key such as the control's title or role would fail
    // the test.
    EXPECT_EQ(answer.at("target"),
              JSONValue(JSONObject{{"bundleId", "org.example.editor"}, {"app", "Editor"}}));
}

TEST_F(StructuredToolTest, AppsAndLinks) {
    // `readers->bundle` is still empty, so the name leads to no app.
    auto answer = op("open_app", {{"name", "Nope"}});
    EXPECT_EQ(textOf(answer, "status"), "error");
    EXPECT_EQ(textOf(answer, "text"), "There's no app called \u201cNope\u201d on this computer.");
    EXPECT_EQ(textOf(answer, "reason"), "Not installed.");
    readers->bundle =
        AppBundle{"/usr/share/applications/org.example.editor.desktop", "org.example.editor", "Editor"};
    answer = op("open_app", {{"name", "Editor"}});
    EXPECT_EQ(textOf(answer, "text"), "Opened Editor.");
    EXPECT_EQ(readers->calls.back(), "open Editor front");

    workspace->setHandler("https", "org.example.browser");
    answer = op("open_url", {{"url", "https://example.org/a"}});
    // The target's title is the link's host, without the scheme and the path "/a".
    EXPECT_EQ(textOf(*answer.at("target").ifObject(), "title"), "example.org");
    EXPECT_EQ(textOf(answer, "status"), "ok");
    EXPECT_EQ(textOf(answer, "text"), "Opened example.org.");
    // The handler is still set, so this failure comes from the opening itself.
    workspace->setPlainOpenResult(false);
    answer = op("open_url", {{"url", "https://example.org/a"}});
    EXPECT_EQ(textOf(answer, "status"), "error");
    EXPECT_EQ(textOf(answer, "reason"), "Couldn't open that link.");
}

TEST_F(StructuredToolTest, ABackgroundTaskOpensAppsBehindAndReadsNoFrontWindow) {
    useBackground();
    const auto text =
        "This task works in the background: read and press with bg_window and bg_press. Web pages need "
        "a Drive task.";
    for (const char* name : {"front_window", "press", "open_url"})
        EXPECT_EQ(refusal("computer_structured", {{"taskId", "T"}, {"op", name}}), text) << name;
    readers->bundle = AppBundle{"/x/org.example.editor.desktop", "org.example.editor", "Editor"};
    // The answer is not checked; what counts is that the app was opened without being activated.
    op("open_app", {{"name", "Editor"}});
    EXPECT_EQ(readers->calls.back(), "open Editor behind");
}

} // namespace
} // namespace tandro::device::test
