#include "tests/device/computer/tools/tools_fixture.hpp"

namespace tandro::device::test {
namespace {

const char* kOff =
    "The owner hasn't turned on \u201cLet tandro use this computer\u201d (tandro Mac app: Settings, Hands).";

TEST_F(ToolsTest, TheMasterSwitchRefusesEveryToolFirst) {
    engine->settings->setEnabled(false);
    for (const char* name : {"computer_session", "computer_screenshot", "computer_action", "computer_ax_tree",
                             "computer_structured", "computer_background", "nope"})
        EXPECT_EQ(refusal(name, {{"taskId", "T"}, {"op", "presence"}}), kOff) << name;
}

TEST_F(ToolsTest, AnUnknownToolIsNamedAsReceived) {
    EXPECT_EQ(
        refusal("Computer_session", {{"taskId", "T"}, {"op", "presence"}}),
        "This version of the tandro Mac app doesn't know \u201cComputer_session\u201d. Update the app.");
}

TEST_F(ToolsTest, ProgressReachesTheHostOnlyFromTheOwningTask) {
    const JSONObject progress{{"step", 2}, {"of", 5}};
    refusal("computer_screenshot", {{"taskId", "T"}, {"progress", progress}});
    EXPECT_TRUE(hookCalls.empty()); // no session yet
    begin("T");
    refusal("computer_screenshot", {{"taskId", "U"}, {"progress", progress}});
    refusal("computer_screenshot", {{"progress", progress}});
    refusal("computer_screenshot", {{"taskId", "T"}, {"progress", "step 2"}});
    EXPECT_TRUE(hookCalls.empty());
    // Reported before the tool runs, even when the tool then fails.
    EXPECT_EQ(refusal("computer_structured", {{"taskId", " T "}, {"progress", progress}, {"op", "Nope"}}),
              "Unknown structured action.");
    EXPECT_EQ(hookCalls, std::vector<std::string>{"progress T step 2 of 5"});
}

TEST_F(ToolsTest, ATaskIdHasAtMostEightyCharacters) {
    const std::string eighty(80, 'a');
    begin(eighty);
    EXPECT_EQ(refusal("computer_screenshot", {{"taskId", eighty + "a"}}), "Missing the task.");
    EXPECT_EQ(refusal("computer_screenshot", {{"taskId", ""}}), "Missing the task.");
    EXPECT_NE(refusal("computer_screenshot", {{"taskId", "  " + eighty + "\n"}}), "Missing the task.");
    EXPECT_EQ(refusal("computer_session", {{"taskId", eighty + "a"}, {"op", "end"}}), "Missing the task.");
}

TEST_F(ToolsTest, ScreenshotNeedsTheOwningTask) {
    EXPECT_EQ(refusal("computer_screenshot", {{"taskId", "T"}}),
              "NO_SESSION: tandro isn't controlling this computer right now.");
    EXPECT_TRUE(readers->calls.empty());
    begin("T");
    EXPECT_EQ(call("computer_screenshot", {{"taskId", "T"}}),
              R"({"data":"ab\/c+\/==","width":1456,"height":945})");
    readers->captureError = "tandro can't see the screen.";
    EXPECT_EQ(refusal("computer_screenshot", {{"taskId", "T"}}), "tandro can't see the screen.");
}

TEST_F(ToolsTest, TheTreeIsPlainTextWithItsLineLimit) {
    EXPECT_EQ(refusal("computer_ax_tree", {{"taskId", "T"}}),
              "NO_SESSION: tandro isn't controlling this computer right now.");
    begin("T");
    EXPECT_EQ(call("computer_ax_tree", {{"taskId", "T"}}), readers->treeText);
    call("computer_ax_tree", {{"taskId", "T"}, {"maxNodes", 5}});
    call("computer_ax_tree", {{"taskId", "T"}, {"maxNodes", 1e30}});
    EXPECT_EQ(readers->calls, (std::vector<std::string>{"tree 250", "tree 20", "tree 600"}));
    facts->atspi = false;
    EXPECT_EQ(refusal("computer_ax_tree", {{"taskId", "T"}}),
              "tandro needs Accessibility on this computer to read windows (Settings, Permissions).");
}

} // namespace
} // namespace tandro::device::test
