// One whole session as a host would run it, its answers kept as JSON under test-artifacts/computer-tools/.
#include "tests/device/computer/tools/tools_fixture.hpp"

#include <filesystem>
#include <fstream>

namespace tandro::device::test {
namespace {

// Opening the file empties it, so a new run replaces the answers of the last one. The stream is a
// temporary and closes at the end of its statement, so the file is complete when the function
// returns.
void keep(const std::string& name, const std::string& answer) {
    const auto dir = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "computer-tools";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".json")) << answer << "\n";
}

TEST_F(ToolsTest, AScriptedSessionAnswersInJSON) {
    readers->underPointer = facts_("org.example.editor", "AXButton", "Bold");
    const auto begun =
        call("computer_session", {{"taskId", "T"}, {"op", "begin"}, {"goal", "Make the title bold"}});
    keep("1-begin", begun);
    EXPECT_EQ(JSONValue::parse(begun).ifObject()->at("mode"), JSONValue("drive"));

    const auto shot = call("computer_screenshot", {{"taskId", "T"}});
    keep("2-screenshot", shot);
    // The JSON writer escapes slashes, so the fake picture data `ab/c+/==` appears with a
    // backslash before each one. The raw string keeps those backslashes as they are.
    EXPECT_NE(shot.find(R"("data":"ab\/c+\/==")"), std::string::npos);

    // The three steps go in one call and need one answer each.
    const JSONArray steps{JSONObject{{"id", "1"},
                                     {"name", "left_click"},
                                     {"input", JSONObject{{"coordinate", JSONArray{700, 400}}}}},
                          JSONObject{{"id", "2"}, {"name", "type"}, {"input", JSONObject{{"text", "Notes"}}}},
                          JSONObject{{"id", "3"}, {"name", "key"}, {"input", JSONObject{{"text", "cmd+b"}}}}};
    const auto acted =
        call("computer_action", {{"taskId", "T"}, {"actions", steps}, {"screenshotAfter", true}});
    keep("3-action", acted);
    // Copies the array out. The parsed value is a temporary that is gone after this statement, so
    // a reference into it would dangle.
    const auto results = *JSONValue::parse(acted).ifObject()->at("results").ifArray();
    // Checked first, and as an assertion, because the loop below would pass on an empty list
    // without checking anything.
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results)
        EXPECT_EQ(r.ifObject()->at("status"), JSONValue("ok")) << r.dump();
    EXPECT_EQ(call("computer_session", {{"taskId", "T"}, {"op", "end"}}), R"({"ended":true})");

    // The background session looks up its app by name, and this is the app it finds; without it
    // the begin would be refused. The first session has already ended, so task `B` can start its
    // own.
    readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
    keep("4-begin-background",
         call("computer_session",
              {{"taskId", "B"}, {"op", "begin"}, {"mode", "background"}, {"app", "Text Editor"}}));
    const auto read = call("computer_background", {{"taskId", "B"}, {"op", "window"}});
    keep("5-background-read", read);
    EXPECT_EQ(JSONValue::parse(read).ifObject()->at("status"), JSONValue("ok"));
    const auto ended = call("computer_session", {{"taskId", "B"}, {"op", "end"}});
    keep("6-end", ended);
    EXPECT_EQ(ended, R"({"ended":true})");
}

} // namespace
} // namespace tandro::device::test
