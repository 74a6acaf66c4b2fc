#include "tests/device/computer/tools/tools_fixture.hpp"

namespace tandro::device::test {
namespace {

struct BackgroundToolTest : ToolsTest {
    void SetUp() override {
        ToolsTest::SetUp();
        readers->behind = ComputerTargetApp{31, "org.example.editor", "Text Editor"};
        call("computer_session",
             {{"taskId", "T"}, {"op", "begin"}, {"mode", "background"}, {"app", "Text Editor"}});
        readers->calls.clear();
    }
    JSONObject op(const std::string& name, JSONObject extra = {}) {
        JSONObject args{{"taskId", "T"}, {"op", name}};
        for (auto& [k, v] : extra)
            args[k] = v;
        return *callJSON("computer_background", args).ifObject();
    }
    std::string thrown(const std::string& name, JSONObject extra = {}) {
        JSONObject args{{"taskId", "T"}, {"op", name}};
        for (auto& [k, v] : extra)
            args[k] = v;
        return refusal("computer_background", args);
    }
    std::shared_ptr<FakeReaders::Element> numbered(std::int64_t n, std::string title) {
        auto element = std::make_shared<FakeReaders::Element>();
        element->info.role = "AXButton";
        element->info.title = std::move(title);
        readers->numbered[n] = element;
        return element;
    }
};

TEST_F(BackgroundToolTest, ReadingClampsItsLimitAndCarriesThePicture) {
    for (const auto& [maxNodes, limit] :
         std::vector<std::pair<JSONValue, std::string>>{{JSONValue(5), "read 20 marks"},
                                                        {JSONValue(10000), "read 500 marks"},
                                                        {JSONValue("9"), "read 200 marks"},
                                                        {JSONValue(1e300), "read 500 marks"}}) {
        readers->calls.clear();
        const auto answer = op("window", {{"maxNodes", maxNodes}, {"marks", "no"}});
        EXPECT_EQ(readers->calls, std::vector<std::string>{limit});
        EXPECT_EQ(numberOf(answer, "tier"), 0);
        EXPECT_TRUE(answer.contains("image"));
        EXPECT_EQ(answer.at("target"),
                  JSONValue(JSONObject{{"bundleId", "org.example.editor"}, {"app", "Text Editor"}}));
    }
    readers->calls.clear();
    op("window", {{"marks", false}});
    EXPECT_EQ(readers->calls, std::vector<std::string>{"read 200"});
}

TEST_F(BackgroundToolTest, TheCallIsRefusedInOrder) {
    EXPECT_EQ(thrown("Window"), "Unknown background action.");
    EXPECT_EQ(refusal("computer_background", {{"taskId", std::string(81, 'x')}, {"op", "window"}}),
              "Missing the task.");
    readers->alive = false;
    EXPECT_EQ(thrown("window"), "Text Editor quit, so tandro stopped working in it.");
    readers->alive = true;
    call("computer_session", {{"taskId", "T"}, {"op", "end"}});
    call("computer_session", {{"taskId", "T"}, {"op", "begin"}});
    EXPECT_EQ(thrown("window"), "This task isn't working in the background.");
}

TEST_F(BackgroundToolTest, ElementNumbersAndActions) {
    EXPECT_EQ(thrown("press"), "Say the element's number.");
    EXPECT_EQ(thrown("press", {{"index", "1"}}), "Say the element's number.");
    EXPECT_EQ(thrown("press", {{"index", 1e300}}), "Say the element's number.");
    EXPECT_EQ(thrown("press", {{"index", 4}}), "There's no element #4 in the latest read.");
    EXPECT_EQ(
        thrown("action", {{"index", 1}, {"action", "AXRaise"}}),
        "tandro can do these actions: AXPress, AXIncrement, AXDecrement, AXConfirm, AXCancel, AXShowMenu, "
        "AXPick, AXShowAlternateUI, AXShowDefaultUI.");
    numbered(1, "Bold");
    const auto answer = op("action", {{"index", 1}});
    EXPECT_EQ(textOf(answer, "text"), "Pressed #1 \u201cBold\u201d.");
    EXPECT_EQ(textOf(*answer.at("target").ifObject(), "bundleId"), "org.example.editor");
    EXPECT_EQ(textOf(op("press", {{"index", 1}, {"action", "AXShowMenu"}}), "text"),
              "Did AXShowMenu on #1 \u201cBold\u201d.");
    numbered(2, "Stuck")->pressable = false;
    const auto stuck = op("press", {{"index", 2}});
    EXPECT_EQ(textOf(stuck, "status"), "error");
    EXPECT_EQ(textOf(stuck, "reason"),
              "That element doesn't take a press. Try its number's other actions, or bg_click on it.");
}

TEST_F(BackgroundToolTest, ClicksAreClampedAndSentToTheAppOnly) {
    EXPECT_EQ(thrown("click", {{"x", 10}}),
              "Give x and y inside the window picture (read it with bg_window first).");
    EXPECT_EQ(thrown("click", {{"x", 10}, {"y", 900}}),
              "Give x and y inside the window picture (read it with bg_window first).");
    for (const auto& [count, clicks] : std::vector<std::pair<JSONValue, int>>{
             {JSONValue(0), 1}, {JSONValue(9), 3}, {JSONValue("2"), 1}, {JSONValue(1e300), 3}}) {
        readers->calls.clear();
        const auto answer = op("click", {{"x", 10.7}, {"y", 20}, {"count", count}, {"button", "Right"}});
        EXPECT_EQ(readers->calls.size(), static_cast<std::size_t>(2 * clicks)) << count.dump();
        EXPECT_EQ(readers->calls.front(), "postClick left 1 down at 110,70 to 31");
        EXPECT_EQ(textOf(answer, "text"),
                  "Clicked at 10,20 in Text Editor (sent to the app only; some apps ignore "
                  "clicks sent this way, so check the window).");
    }
    readers->calls.clear();
    op("click", {{"x", 1}, {"y", 1}, {"button", "right"}});
    EXPECT_EQ(readers->calls.front(), "postClick right 1 down at 101,51 to 31");
}

TEST_F(BackgroundToolTest, ASensitiveFieldIsRefused) {
    auto card = numbered(3, "Card number");
    card->names = {"Card number"};
    const auto answer = op("set_value", {{"index", 3}, {"text", "4242"}});
    EXPECT_EQ(textOf(answer, "status"), "refused");
    EXPECT_EQ(numberOf(answer, "tier"), 3);
    EXPECT_EQ(textOf(answer, "text"), textOf(answer, "reason"));
    EXPECT_FALSE(answer.contains("presence"));

    ComputerTargetInfo focus;
    focus.role = "AXTextField";
    focus.title = "Password";
    readers->backgroundFocus = focus;
    EXPECT_EQ(textOf(op("type", {{"text", "hunter2"}}), "status"), "refused");
    EXPECT_EQ(thrown("type", {{"text", ""}}), "Nothing to type.");
    EXPECT_EQ(thrown("set_value", {{"index", 3}}), "Say the element's number and the text.");
}

TEST_F(BackgroundToolTest, ValuesKeysAndTyping) {
    numbered(4, "Title");
    EXPECT_EQ(textOf(op("set_value", {{"index", 4}, {"text", ""}}), "text"),
              "Set #4 \u201cTitle\u201d to 0 characters.");
    const auto key = op("key", {{"keys", "cmd+b"}});
    EXPECT_EQ(textOf(key, "text"), "Pressed cmd+b in Text Editor.");
    EXPECT_EQ(textOf(*key.at("target").ifObject(), "title"), "cmd+b");
    EXPECT_EQ(thrown("key", {{"keys", "hyper+b"}}), "tandro doesn't know the key \u201chyper+b\u201d.");
    EXPECT_EQ(textOf(op("type", {{"text", "h\u00e9llo"}}), "text"), "Typed 5 characters in Text Editor.");
    EXPECT_EQ(readers->calls.back(), "postType h\u00e9llo to 31");
}

TEST_F(BackgroundToolTest, AConsentQuestionCarriesPresence) {
    numbered(1, "Bold");
    const auto answer = op("press", {{"index", 1}, {"consent", JSONObject{}}});
    EXPECT_EQ(textOf(answer, "status"), "consent");
    EXPECT_TRUE(answer.contains("presence"));
    EXPECT_EQ(numberOf(answer, "tier"), 1);
}

} // namespace
} // namespace tandro::device::test
