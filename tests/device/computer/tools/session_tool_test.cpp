/*
 * Checks the session tool: beginning and ending a session, recording consent and reporting
 * presence. Many answers are compared as whole JSON strings, so the order of the fields and the
 * absence of one count as much as the values. Beside the answer, the tests look at what a call
 * leaves behind in the engine's session, the consent list and the record of terminal lines. For a
 * background begin they also look at the readers' call list, which has to stay empty when the
 * begin is turned down early.
 */
#include "tests/device/computer/tools/tools_fixture.hpp"

namespace tandro::device::test {
namespace {

TEST_F(ToolsTest, BeginAnswersTheGeometryAndTheFrontApp) {
    // The capital in `Background` matches no mode, so the session is a `drive` one, as it is for
    // `foo` below. The picture is 1456 wide for 1512 points; 982 points scaled alike give 945.6,
    // and the height is reported as 945.
    EXPECT_EQ(call("computer_session", {{"taskId", "T"}, {"op", "begin"}, {"mode", "Background"}}),
              R"({"width":1456,"height":945,"pointsWidth":1512,"pointsHeight":982,"scale":1,)"
              R"("frontApp":"Editor","mode":"drive"})");
    EXPECT_EQ(engine->session->activeTask(), "T");
    // With no front app the field is left out of the answer altogether; it is not sent as null or
    // as an empty name.
    readers->front.reset();
    EXPECT_EQ(
        call("computer_session", {{"taskId", "T"}, {"op", "begin"}, {"mode", "foo"}}),
        R"({"width":1456,"height":945,"pointsWidth":1512,"pointsHeight":982,"scale":1,"mode":"drive"})");
}

TEST_F(ToolsTest, TheOperationIsComparedExactly) {
    EXPECT_EQ(refusal("computer_session", {{"taskId", "T"}, {"op", "Begin"}}), "Say begin or end.");
    EXPECT_EQ(refusal("computer_session", {{"taskId", "T"}}), "Say begin or end.");
    // The missing task is named even though the operation is a good one.
    EXPECT_EQ(refusal("computer_session", {{"op", "begin"}}), "Missing the task.");
}

TEST_F(ToolsTest, ABackgroundBeginChecksBeforeItOpensAnything) {
    const JSONObject args{{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}};
    // A missing app name is looked up as an empty one, hence the empty quotes.
    EXPECT_EQ(refusal("computer_session", args), "There's no app called \u201c\u201d on this computer.");
    JSONObject withApp = args;
    withApp["app"] = "Text Editor";
    EXPECT_EQ(refusal("computer_session", withApp),
              "There's no app called \u201cText Editor\u201d on this computer.");
    // The app can now be found, so the begin gets as far as the next check, whether the app may be
    // worked in the background. Both have to pass before a session starts.
    readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
    readers->refusalText = "tandro doesn't work in browsers in the background.";
    EXPECT_EQ(refusal("computer_session", withApp), "tandro doesn't work in browsers in the background.");
    readers->refusalText.reset();
    EXPECT_EQ(call("computer_session", withApp),
              R"({"width":1456,"height":945,"pointsWidth":1512,"pointsHeight":982,"scale":1,)"
              R"("frontApp":"Editor","mode":"background","targetApp":"Text Editor"})");
    EXPECT_EQ(engine->session->current()->target, readers->behind);

    // A stopped task launches nothing.
    engine->session->kill("The owner pressed the stop key.");
    // The earlier begins have filled the list, so it is emptied here; only then does an empty list
    // show that the stopped begin asked the readers for nothing.
    readers->calls.clear();
    EXPECT_EQ(refusal("computer_session", withApp), "STOPPED: The owner pressed the stop key.");
    EXPECT_TRUE(readers->calls.empty());
}

TEST_F(ToolsTest, ABackgroundBeginNeedsAccessibilityAndAnUnlockedScreen) {
    const JSONObject args{{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}, {"app", "Editor"}};
    facts->atspi = false;
    EXPECT_EQ(refusal("computer_session", args),
              "tandro needs Accessibility on this computer to click and type (Settings, Permissions).");
    // Accessibility is put back before the screen is locked, so the second refusal can come from
    // the lock alone.
    facts->atspi = true;
    presence->locked = true;
    EXPECT_EQ(
        refusal("computer_session", args),
        "The computer is locked. tandro can't and won't unlock it; The owner needs to be at the computer.");
    EXPECT_TRUE(readers->calls.empty());
}

TEST_F(ToolsTest, EndAlwaysAnswersAndForgetsTheTerminalLines) {
    begin("T");
    tools->withLines([](TerminalLines& lines) { lines.typed("ls -la", "org.gnome.terminal"); });
    // Ending from a task that does not own the session gives the same answer and still clears the
    // terminal lines, but it leaves the session of `T` alone.
    EXPECT_EQ(call("computer_session", {{"taskId", "U"}, {"op", "end"}}), R"({"ended":true})");
    EXPECT_EQ(engine->session->activeTask(), "T"); // not the owner: the session runs on
    EXPECT_TRUE(tools->withLines([](TerminalLines& lines) { return lines.states.empty(); }));
    EXPECT_EQ(call("computer_session", {{"taskId", "T"}, {"op", "end"}}), R"({"ended":true})");
    EXPECT_EQ(engine->session->activeTask(), std::nullopt);
}

// The owner's own typing after a stop, or before another session, leaves what was recorded stale.
TEST_F(ToolsTest, TheTerminalLinesAreForgottenWhenASessionStartsAndOnAStop) {
    const auto typed = [&] {
        tools->withLines([](TerminalLines& lines) { lines.typed("rm -rf bu", "term"); });
    };
    const auto empty = [&] {
        return tools->withLines([](TerminalLines& lines) { return lines.states.empty(); });
    };
    // Something has to be recorded before the session starts, or the check after `begin` would
    // pass without showing anything.
    typed();
    begin("T");
    EXPECT_TRUE(empty());
    typed();
    begin("T"); // the same session goes on: nothing is forgotten
    EXPECT_FALSE(empty());
    engine->session->kill("The owner pressed Esc.");
    // The record is already empty when `kill` returns: no further tool call is needed to clear it.
    EXPECT_TRUE(empty());
}

TEST_F(ToolsTest, ConsentIsRecordedWithoutASession) {
    // A decision the tool does not know gets the same answer as a missing app, although the app is
    // given here.
    EXPECT_EQ(
        refusal(
            "computer_session",
            {{"taskId", "T"}, {"op", "consent"}, {"bundleId", "org.example.mail"}, {"decision", "not_now"}}),
        "Say which app and the decision.");
    EXPECT_EQ(refusal("computer_session", {{"taskId", "T"}, {"op", "consent"}, {"decision", "once"}}),
              "Say which app and the decision.");
    EXPECT_EQ(call("computer_session", {{"taskId", "T"},
                                        {"op", "consent"},
                                        {"bundleId", "org.example.mail"},
                                        {"decision", "always"},
                                        {"standing", true},
                                        {"app", "Mail"}}),
              R"({"recorded":true})");
    const auto always = engine->consent->alwaysApps();
    // An assertion, because `front()` on an empty list is undefined behaviour.
    ASSERT_EQ(always.size(), 1u);
    EXPECT_EQ(always.front(), ConsentApp("org.example.mail", "Mail"));
    // "standing" counts only as the Boolean true.
    call("computer_session", {{"taskId", "T"},
                              {"op", "consent"},
                              {"bundleId", "org.example.chat"},
                              {"decision", "always"},
                              {"standing", "true"}});
    // The size is still 1: the text `true` in the second call has not put the chat app on the
    // list.
    EXPECT_EQ(engine->consent->alwaysApps().size(), 1u);
}

TEST_F(ToolsTest, PresenceIsTheIdleTimeAndTheLock) {
    // The idle time is cut to 86400 seconds, one day. No session has begun here, so presence can
    // be asked for without one.
    presence->idle = 1e9;
    presence->locked = true;
    EXPECT_EQ(call("computer_session", {{"taskId", "T"}, {"op", "presence"}}),
              R"({"idleSeconds":86400,"locked":true})");
}

TEST_F(ToolsTest, ABeginFromTheOwnerKeepsTheSessionsMode) {
    readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
    call("computer_session",
         {{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}, {"app", "Text Editor"}});
    const auto again = callJSON("computer_session", {{"taskId", "T"}, {"op", "begin"}});
    // The answer's mode follows the arguments, where none given means `drive`, while the running
    // session stays in the background. The mode in force is the one in `session->current()`.
    EXPECT_EQ(textOf(*again.ifObject(), "mode"), "drive");
    EXPECT_EQ(engine->session->current()->mode, ComputerMode::background);
}

} // namespace
} // namespace tandro::device::test
