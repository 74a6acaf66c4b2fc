/*
 * Turns type, key and hold_key steps into posted key events and checks which of them are run,
 * held, paused, refused or answered with an error. A test first sets what the readers report as
 * focused, then runs a step, then compares its answer with the poster's event list. The tools also
 * keep a record of the line standing in a terminal: typing and backspace change it, and a later
 * Return is judged on it. That record and the event list last from step to step within a test, so
 * the order of steps matters and the events are cleared before a fresh exact comparison.
 */
#include "tests/device/computer/tools/tools_fixture.hpp"

#include "device/computer/computer_ax.hpp"

#include <algorithm>

namespace tandro::device::test {
namespace {

using namespace std::chrono_literals;

// Serves both as the focused app's id and as the key under which the terminal line is looked up,
// so the two have to stay the same for `state()` to see what a step recorded.
constexpr const char* kTerminal = "com.apple.Terminal";
// Control with e, then Control with u. In a readline shell the first goes to the end of the line
// and the second deletes back to its start, so the order matters: the other way round, text after
// the cursor would be left standing.
const std::vector<std::string> kClearLine{"key 0xffe3 down", "key 0x65 down", "key 0x65 up", "key 0xffe3 up",
                                          "key 0xffe3 down", "key 0x75 down", "key 0x75 up", "key 0xffe3 up"};
const std::vector<std::string> kReturn{"key 0xff0d down", "key 0xff0d up"};

// Takes the left list by value, so the constants used as operands stay unchanged. Both operands
// are std types, so argument-dependent lookup would not find this operator; it is found because
// the tests sit in the same namespace.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeysTest : ToolsTest {
    void SetUp() override {
        ToolsTest::SetUp();
        begin("T");
        // Whatever beginning the session may have posted is dropped, so a test compares only the
        // events of its own steps.
        poster->clear();
    }
    void focusTerminal() {
        ComputerTargetInfo focus;
        focus.bundleId = kTerminal;
        focus.app = "Terminal";
        focus.role = "AXTextArea";
        readers->focusedInfo = focus;
    }
    // The lambda returns by value, so the state stays usable after `withLines` has come back and
    // does not follow later changes.
    TerminalLines::State state() {
        return tools->withLines([](TerminalLines& lines) { return lines.state(kTerminal); });
    }
};

TEST_F(KeysTest, TypingTakesTheTextAsItStands) {
    EXPECT_EQ(textOf(step("type", {{"text", "  "}}), "status"), "ok");
    // The event is the word `text`, one space and then the typed text, so two typed spaces show up
    // as three.
    EXPECT_EQ(poster->events(), std::vector<std::string>{"text   "});
    // A number is not turned into the text `5`; it gets the same answer as an empty string.
    EXPECT_EQ(textOf(step("type", {{"text", 5}}), "reason"), "Nothing to type.");
    EXPECT_EQ(textOf(step("type", {{"text", ""}}), "reason"), "Nothing to type.");
    poster->clear();
    // A lone carriage return is typed as a character, not pressed as Return.
    step("type", {{"text", "a\rb"}});
    EXPECT_EQ(poster->events(), std::vector<std::string>{"text a\rb"});
}

// What holds the focus of an app that does not answer cannot be told (a password field?): nothing is typed
// into it, while a key, which may be what leaves it, is judged by the app.
TEST_F(KeysTest, NothingIsTypedIntoAnAppThatDoesNotAnswerWhileAKeyStillGoes) {
    readers->focusUnanswered = ComputerAX::unanswered("Editor");
    const auto typed = step("type", {{"text", "hunter2"}});
    EXPECT_EQ(textOf(typed, "status"), "error");
    EXPECT_EQ(
        textOf(typed, "reason"),
        "Editor isn't answering the accessibility bus just now. Try again in a moment, or use a script.");
    EXPECT_TRUE(poster->events().empty());
    EXPECT_EQ(textOf(step("key", {{"text", "Escape"}}), "status"), "ok");
    EXPECT_FALSE(poster->events().empty());
}

TEST_F(KeysTest, IntoATerminalTheLineIsClearedOnceAndEachBreakIsReturn) {
    focusTerminal();
    // `\r\n` counts as one break, so this is `ls`, Return, `pwd`, Return and not three Returns.
    // The clearing keys come once, before the first line, and the closing break adds no empty line
    // to the target's context.
    const auto result = step("type", {{"text", "ls\r\npwd\n"}});
    EXPECT_EQ(textOf(result, "status"), "ok");
    EXPECT_EQ(poster->events(), kClearLine + std::vector<std::string>{"text ls"} + kReturn +
                                    std::vector<std::string>{"text pwd"} + kReturn);
    // The target binds an approval to the two command lines.
    EXPECT_EQ(textOf(*result.at("target").ifObject(), "context"), "ls\npwd");
    poster->clear();
    // The step before ended in Return, so the line is known to be empty and the clearing keys are
    // not sent again.
    step("type", {{"text", "cd"}});
    EXPECT_EQ(poster->events(), std::vector<std::string>{"text cd"});
    EXPECT_EQ(state(), TerminalLines::State(TerminalLines::Known{"cd"}));
}

// A stop part way leaves the line unknown, so that a later Return is never judged on the whole text.
TEST_F(KeysTest, TypingStoppedPartWayLeavesTheLineDirty) {
    focusTerminal();
    // The text goes out in pieces, and `ls -la /usr/shar` is the first 16 characters of the line.
    // Stopping the session while that piece is being posted leaves `e/doc` and the break after it
    // unsent.
    poster->onEvent = [this](const std::string& e) {
        if (e == "text ls -la /usr/shar")
            engine->session->kill("The owner pressed Esc.");
    };
    const auto result = step("type", {{"text", "ls -la /usr/share/doc\nls"}});
    // The hook would stop the session again on a matching event, so it is taken off once the step
    // is over.
    poster->onEvent = nullptr;
    EXPECT_EQ(textOf(result, "status"), "error");
    EXPECT_EQ(textOf(result, "reason"), "Stopped part way through typing.");
    EXPECT_TRUE(result.contains("tier"));
    EXPECT_EQ(state(), TerminalLines::State(TerminalLines::Dirty{}));
    const auto events = poster->events();
    // A Return after the stop would run the cut-off command, so not one may have been posted.
    EXPECT_EQ(std::count(events.begin(), events.end(), "key 0xff0d down"), 0);
}

TEST_F(KeysTest, AStopInTheLastLineAnswersOkAndTheLoopStops) {
    focusTerminal();
    poster->onEvent = [this](const std::string& e) {
        if (e == "text ls -la /usr/shar")
            engine->session->kill("The owner pressed Esc.");
    };
    // Here the break comes before the stop: `ls` has had its Return, and the stop falls in a last
    // line that has none after it. The step then ends as `stopped` and not as an error, yet half a
    // command stands in the terminal, so the record is dirty all the same.
    JSONObject s{
        {"id", "s1"}, {"name", "type"}, {"input", JSONObject{{"text", "ls\nls -la /usr/share/doc"}}}};
    const auto answer = callJSON("computer_action", {{"taskId", "T"}, {"actions", JSONArray{s}}});
    poster->onEvent = nullptr;
    EXPECT_EQ(textOf(*answer.ifObject()->at("results").ifArray()->front().ifObject(), "status"), "stopped");
    EXPECT_EQ(state(), TerminalLines::State(TerminalLines::Dirty{}));
}

TEST_F(KeysTest, SecureTypingPausesThenGivesUp) {
    presence->secure = true;
    const auto before = world.now();
    const auto result = step("type", {{"text", "hello"}});
    EXPECT_EQ(textOf(result, "status"), "paused");
    EXPECT_EQ(numberOf(result, "tier"), 1);
    EXPECT_FALSE(result.contains("target"));
    // The wait is measured on the test world's clock: the step holds out for at least 8 seconds in
    // case secure typing ends, and only then answers `paused`.
    EXPECT_GE(world.now() - before, 8s);
    EXPECT_TRUE(poster->events().empty());
    // A focused password field goes straight to the gate.
    presence->secure = false;
    // There are two separate signals: `presence->secure` and the `secure` flag of the focused
    // element. The first has been switched off, so this refusal can come only from the second.
    auto password = facts_("org.example.editor", "AXSecureTextField", "Password");
    password.secure = true;
    readers->focusedInfo = password;
    const auto refused = step("type", {{"text", "hunter2"}});
    EXPECT_EQ(textOf(refused, "status"), "refused");
    EXPECT_EQ(numberOf(refused, "tier"), 3);
}

TEST_F(KeysTest, KeysAreReadTrimmedAndUnknownOnesNamed) {
    EXPECT_EQ(textOf(step("key", {{"text", " cmd+s "}}), "status"), "ok");
    // `cmd` is posted as the Ctrl key. The modifier goes down before the letter and comes up after
    // it; otherwise the letter would arrive as plain text.
    EXPECT_EQ(poster->events(),
              (std::vector<std::string>{"key 0xffe3 down", "key 0x73 down", "key 0x73 up", "key 0xffe3 up"}));
    EXPECT_EQ(textOf(step("key", {{"text", "hyper+a"}}), "reason"),
              "tandro doesn't know the key \u201chyper+a\u201d.");
    // A step without any text is treated as a key with an empty name, hence the empty quotes.
    EXPECT_EQ(textOf(step("key"), "reason"), "tandro doesn't know the key \u201c\u201d.");
    // Without a focused element the target is the front app and the combo.
    const auto result = step("key", {{"text", "tab"}});
    EXPECT_EQ(result.at("target"),
              JSONValue(JSONObject{{"bundleId", "org.example.editor"}, {"title", "tab"}}));
}

TEST_F(KeysTest, ReturnInATerminalRunsItsLineThroughTheGate) {
    focusTerminal();
    // Writes the record directly, without posting a key, so that Return is judged on exactly this
    // line.
    tools->withLines([](TerminalLines& lines) { lines.typed("ls -la", kTerminal); });
    auto result = step("key", {{"text", "return"}});
    EXPECT_EQ(textOf(result, "status"), "ok");
    // The target carries a hash of `terminal:` and the line, so an approval given for one command
    // does not fit another.
    EXPECT_EQ(textOf(*result.at("target").ifObject(), "help"), ComputerGate::scriptHash("terminal:ls -la"));
    tools->withLines([](TerminalLines& lines) { lines.typed("rm -rf build", kTerminal); });
    result = step("key", {{"text", "return"}});
    EXPECT_EQ(textOf(result, "status"), "held");
    // The context is this line alone: the Return before it took `ls -la` out of the record.
    EXPECT_EQ(textOf(*result.at("target").ifObject(), "context"), "rm -rf build");
    // After a stop part way the line is unknown: its Return is never read-only.
    tools->withLines(
        [](TerminalLines& lines) { lines.states[ComputerGate::appKey(kTerminal)] = TerminalLines::Dirty{}; });
    result = step("key", {{"text", "return"}});
    EXPECT_EQ(textOf(result, "status"), "held");
    EXPECT_EQ(textOf(*result.at("target").ifObject(), "context"), "(unknown)");
}

TEST_F(KeysTest, RepeatsAndHolds) {
    step("key", {{"text", "a"}, {"repeat", 3}});
    const auto presses = [&] {
        const auto events = poster->events();
        return std::count(events.begin(), events.end(), "key 0x61 down");
    };
    EXPECT_EQ(presses(), 3);
    // A double this large cannot be converted to an integer without undefined behaviour, so the
    // limit has to be applied first. Both signs end at 100 presses, while the 0 below ends at 1.
    for (const JSONValue& huge : {JSONValue(1e300), JSONValue(-1e300)}) {
        poster->clear();
        step("key", {{"text", "a"}, {"repeat", huge}});
        EXPECT_EQ(presses(), 100) << huge.dump();
    }
    poster->clear();
    step("key", {{"text", "a"}, {"repeat", 0}});
    EXPECT_EQ(presses(), 1);

    // A hold is cut to 5 seconds at most and lasts 1 second when no duration is given. The step
    // takes 100 ms on top, so a duration of 20 takes 5.1 seconds in all.
    for (const auto& [duration, held] :
         std::vector<std::pair<JSONValue, rt::Duration>>{{JSONValue(20), 5s}, {JSONValue(), 1s}}) {
        JSONObject input{{"text", "a"}};
        // The null in the table means that the field is left out of the input, not that null is
        // sent.
        if (!duration.isNull())
            input["duration"] = duration;
        const auto before = world.now();
        step("hold_key", input);
        EXPECT_EQ(world.now() - before, held + 100ms);
    }
}

TEST_F(KeysTest, TheTerminalRecordFollowsRepeatedKeys) {
    focusTerminal();
    tools->withLines([](TerminalLines& lines) { lines.typed("abc", kTerminal); });
    // One step with a repeat of 2 has to take two characters off the record, `abc` to `a`.
    // Counting it as one key would leave `ab`, and the next Return would be judged on the wrong
    // command.
    step("key", {{"text", "backspace"}, {"repeat", 2}});
    EXPECT_EQ(state(), TerminalLines::State(TerminalLines::Known{"a"}));
}

TEST_F(KeysTest, ACardNumberTypedInHalvesIsSeenWhole) {
    ComputerTargetInfo field;
    field.bundleId = "firefox-esr";
    field.role = "AXTextField";
    field.title = "Card number";
    readers->focusedInfo = field;
    // Eight digits alone pass. The next step brings the field to 16, and the refusal shows that
    // the text is judged together with what was typed there before.
    EXPECT_EQ(textOf(step("type", {{"text", "4111 1111"}}), "status"), "ok");
    const auto second = step("type", {{"text", " 1111 1111"}});
    EXPECT_EQ(textOf(second, "status"), "refused");
    EXPECT_EQ(numberOf(second, "tier"), 3);
    // Another field starts afresh.
    field.title = "Name on card";
    readers->focusedInfo = field;
    EXPECT_EQ(textOf(step("type", {{"text", "1111 1111"}}), "status"), "ok");
}

TEST_F(KeysTest, ATypedControlInATerminalIsHeld) {
    focusTerminal();
    // The hex escape ends at `r`, which is no hex digit, so this is one control character followed
    // by `rm`. In a shell that character, Ctrl+U, wipes the line: the text seems to start with a
    // harmless listing, but `rm -rf ~` is what would run.
    const auto result = step("type", {{"text", "ls -la\x15rm -rf ~\n"}});
    EXPECT_EQ(textOf(result, "status"), "held");
    EXPECT_NE(textOf(result, "reason").find("U+0015"), std::string::npos);
    EXPECT_TRUE(poster->events().empty());
    // Ctrl+J is a line feed, which a shell takes like Return, so the chord is held even with Shift
    // added.
    EXPECT_EQ(textOf(step("key", {{"text", "ctrl+shift+j"}}), "status"), "held");
}

} // namespace
} // namespace tandro::device::test
