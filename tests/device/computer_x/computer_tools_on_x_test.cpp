// The computer-use tools end to end on the suite's desktop, called as a tool host calls them: the engine's
// real X input, accessibility reader and capture acting on a Qt window of this process, whose buttons and
// field tell what really arrived. The answers are kept as JSON under test-artifacts/computer-tools-on-x/,
// the pictures beside them.
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "base/settings/settings_store.hpp"
#include "core/json_value.hpp"
#include "device/computer/computer_engine.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/engine_readers.hpp"
#include "device/device_data_error.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/windows/desktop_windows.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/device/computer_x/desktop.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;
using test_x::desktop;
using test_x::pump;
using test_x::pumpUntil;

// The tools' answer, or what they threw, once the call has run to its end.
struct Answer {
    // Exactly one of `text` and `error` is filled by the time `done` turns true, so a reader looks
    // at `done` first and then at `error`.
    std::optional<std::string> text;
    std::exception_ptr error;
    // A plain bool is enough: the coroutine sets it on the main queue, and `call` polls it from
    // that same thread between rounds of the event loop.
    bool done = false;
};

// Name and arguments are taken by value because the coroutine may run on after its caller's
// expressions are gone. The tools come by reference, so they must outlive the call. The answer is
// shared for the same reason: whichever side finishes last still has a valid object.
rt::Task<void> callInto(ComputerTools& tools, std::string name, JSONObject args,
                        std::shared_ptr<Answer> out) {
    try {
        auto running = tools.run(std::move(name), std::move(args));
        out->text = co_await std::move(running);
    } catch (...) {
        // Nothing may escape from here, since the spawned task has no one awaiting it who could
        // report the failure. The exception is stored and `call` throws it again inside the test.
        out->error = std::current_exception();
    }
    // Set last and on both paths. Set earlier it would let the poller read an empty answer; left
    // out after a throw it would keep `call` waiting for good.
    out->done = true;
}

// Opening the stream truncates, so each run replaces the picture of the last one. The numbered
// names are shared by the tests of this file (1 to 7, 8 to 12, and 13), and reusing one would
// overwrite another test's answer.
void keepAnswer(const std::string& name, const std::string& answer) {
    const auto dir = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "computer-tools-on-x";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".json")) << answer << "\n";
}

// Anything that is not an object reads as the one empty object, which is static so that the
// returned reference stays valid. Otherwise the result points into `value`, which has to outlive
// it; that is why the tests keep each answer in a named variable.
const JSONObject& objectOf(const JSONValue& value) {
    static const JSONObject none;
    const auto* object = value.ifObject();
    return object ? *object : none;
}

struct ToolsOnX : ::testing::Test {
    std::unique_ptr<rt::qt::QtMainExecutor> mainQueue;
    std::unique_ptr<QWidget> window;
    // The field and both buttons are children of `window`, which deletes them; these pointers
    // dangle once the window is reset.
    QLineEdit* field = nullptr;
    QPushButton* add = nullptr;
    QPushButton* send = nullptr;
    // What the window itself counted. The tests compare these with the tools' answers, so an "ok"
    // that moved nothing still fails.
    int adds = 0;
    int sends = 0;
    // The same reader object the engine was given, kept so that tests can ask for the window list
    // and the pointer without going through the tools.
    std::shared_ptr<platform::DesktopWindows> windows;
    std::shared_ptr<ComputerEngine> engine;
    std::unique_ptr<ComputerTools> tools;
    // The tests' program stands in for another app: the engine takes process 1 for its own.
    const std::string appId = "tests_device_computer_x";

    // An early return by a skip or a failed assertion leaves the later members null, and TearDown
    // runs all the same, so it has to cope with a half-built fixture.
    void SetUp() override {
        if (!desktop().missing.empty())
            GTEST_SKIP() << desktop().missing;
        // In place before anything else, because `call` spawns its work on `rt::mainQueue()`;
        // TearDown lets it go last.
        mainQueue = std::make_unique<rt::qt::QtMainExecutor>();
        mainQueue->install();

        window = std::make_unique<QWidget>();
        window->setWindowTitle("Tools test");
        window->setGeometry(80, 80, 480, 240);
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        // A line edit has no caption to be known by, unlike the buttons, whose text serves as
        // their name in the answers.
        field->setAccessibleName("Note");
        layout->addWidget(field);
        add = new QPushButton("Add one", window.get());
        layout->addWidget(add);
        send = new QPushButton("Send note", window.get());
        layout->addWidget(send);
        // The slots capture the fixture, which is sound because TearDown destroys the window, and
        // the connections with it, while the fixture still exists.
        QObject::connect(add, &QPushButton::clicked, [this] { ++adds; });
        QObject::connect(send, &QPushButton::clicked, [this] { ++sends; });
        window->show();

        const std::string display = desktop().server.display();
        // The facts are stated by hand, while the display handed over below is the real one of the
        // suite's server.
        auto facts = std::make_shared<platform::FakeDesktopFacts>();
        facts->x11 = true;
        facts->atspi = true;
        auto p = ComputerEngine::linuxPlatform(SettingsStore::inMemory(), facts, platform::makeQtImageCodec(),
                                               display);
        // Has to be set before the engine is built from `p` below.
        p.ownPid = 1;
        windows = p.windows;
        auto bus = p.accessibility;
        engine = std::make_shared<ComputerEngine>(p);
        engine->settings->setEnabled(true);
        // The host's own stop key for background work (its global shortcut), taken as registered.
        ComputerSessionHooks hooks;
        hooks.stopKey = [](bool) { return true; };
        engine->session->setHooks(hooks);
        tools = std::make_unique<ComputerTools>(
            ComputerTools::Parts{engine, p.displays, std::make_shared<platform::FakeWorkspace>(),
                                 std::make_shared<EngineReaders>(engine, windows), 1});

        // Clicks go to screen coordinates, so a window covering this one would receive them. Both
        // process and title are checked: the process alone could match some other window of the
        // test program.
        ASSERT_TRUE(test_x::bringToFront(*window, [&] {
            const auto list = test_x::offThread([&] { return windows->windows(); });
            return !list.empty() && list.front().pid == ::getpid() && list.front().title == "Tools test";
        })) << "the test window is in front";
        // No answer at all counts the same as "not available". Both skip the test instead of
        // failing it, since they say something about the machine and not about the tools.
        if (!test_x::offThread([&] { return bus->available(); }).value_or(false))
            GTEST_SKIP() << "the accessibility bus does not answer";
        if (!pumpUntil(
                [&] {
                    // The window turns up on the bus some time after it is shown, so an empty list
                    // or a missing answer only means asking again, for up to 15 seconds.
                    const auto shown = test_x::offThread([&] { return bus->windows(::getpid()); });
                    return shown && !shown->empty();
                },
                15000ms))
            GTEST_SKIP() << "the test window is not on the accessibility bus";
        pump(200ms);
    }
    void TearDown() override {
        // Null when SetUp stopped before building the engine; there is no session to end then, and
        // `call` would have no tools to run.
        if (engine) {
            // A test that failed half way leaves its session running; it must not outlive the window.
            for (const char* task : {"E2E", "BG"})
                if (engine->session->activeTask() == task)
                    call("computer_session", {{"taskId", task}, {"op", "end"}});
        }
        // The tools hold the engine and the reader, so they go first. The pump then lets work
        // already queued by the teardown run while the executor is still there to run it.
        tools.reset();
        engine.reset();
        windows.reset();
        window.reset();
        pump(50ms);
        mainQueue.reset();
    }

    // As a host calls the tools: on the main queue, whose event loop (the window's too) runs meanwhile.
    std::string call(const std::string& name, JSONObject args) {
        auto out = std::make_shared<Answer>();
        // The coroutine keeps a reference to `*tools`, which is why the loop below must not give
        // up on a call that is still running.
        rt::spawn(rt::mainQueue(), callInto(*tools, name, std::move(args), out));
        if (!pumpUntil([&] { return out->done; }, 60000ms))
            ADD_FAILURE() << name << " did not answer within a minute";
        // A call that never answered is left running: the test fails, and waits for it before it goes.
        while (!out->done)
            pump(100ms);
        // Thrown again on the test's own stack, where it ends the test body and is reported as
        // that test's failure.
        if (out->error)
            std::rethrow_exception(out->error);
        // Safe to dereference: the call is done and left no error, so the text was assigned.
        return *out->text;
    }
    // The answer as written, kept under `keepAs` when given, and read back.
    JSONValue act(const std::string& keepAs, const std::string& name, JSONObject args) {
        const auto answer = call(name, std::move(args));
        // Written before parsing, so an answer that is not valid JSON is still there to look at.
        if (!keepAs.empty())
            keepAnswer(keepAs, answer);
        return JSONValue::parse(answer);
    }
    // A screenshot pixel at the centre of a widget.
    JSONArray centreOf(const QWidget& widget, const JSONObject& begun) const {
        const QPoint c = widget.mapToGlobal(widget.rect().center());
        const double sx = *begun.at("width").ifNumber() / *begun.at("pointsWidth").ifNumber();
        const double sy = *begun.at("height").ifNumber() / *begun.at("pointsHeight").ifNumber();
        return JSONArray{static_cast<int>(c.x() * sx), static_cast<int>(c.y() * sy)};
    }
    static JSONObject click(const JSONArray& at) {
        return {{"id", "1"}, {"name", "left_click"}, {"input", JSONObject{{"coordinate", at}}}};
    }
    // Expects a "results" array with at least one entry, and returns a reference into `answer`.
    // Each request in these tests carries a single action, so the first result is the whole
    // outcome.
    static const JSONObject& firstResult(const JSONValue& answer) {
        return objectOf(objectOf(answer).at("results").ifArray()->front());
    }
};

TEST_F(ToolsOnX, AClickReachesTheWindowOnceTheOwnerSaysSoAndARiskyOneOnceApproved) {
    const auto begun =
        act("1-begin", "computer_session", {{"taskId", "E2E"}, {"op", "begin"}, {"goal", "Add a note"}});
    // Points into `begun`; the sizes in it are used by `centreOf` for every click of this test.
    const auto& info = objectOf(begun);
    ASSERT_EQ(info.at("mode"), JSONValue("drive")) << begun.dump();
    EXPECT_EQ(info.at("pointsWidth"), JSONValue(1024));

    const auto shot = act("2-screenshot", "computer_screenshot", {{"taskId", "E2E"}});
    EXPECT_EQ(objectOf(shot).at("width"), info.at("width"));
    test_x::keepPicture("computer_tools_screenshot.jpg", *objectOf(shot).at("data").ifString());

    // Acting in an app for the first time waits for the owner's word; nothing reaches the window meanwhile.
    const JSONObject asking{
        {"taskId", "E2E"}, {"actions", JSONArray{click(centreOf(*add, info))}}, {"consent", JSONObject{}}};
    const auto stopped = act("3-action-consent", "computer_action", asking);
    ASSERT_EQ(firstResult(stopped).at("status"), JSONValue("consent")) << stopped.dump();
    EXPECT_EQ(objectOf(firstResult(stopped).at("target")).at("bundleId"), JSONValue(appId));
    EXPECT_TRUE(objectOf(stopped).count("presence")) << stopped.dump();
    EXPECT_EQ(adds, 0);

    // The owner's OK for this task, as the host passes it on.
    EXPECT_EQ(call("computer_session",
                   {{"taskId", "E2E"}, {"op", "consent"}, {"bundleId", appId}, {"decision", "once"}}),
              R"({"recorded":true})");
    const auto clicked = act("4-action", "computer_action", asking);
    const auto& done = firstResult(clicked);
    ASSERT_EQ(done.at("status"), JSONValue("ok")) << clicked.dump();
    EXPECT_EQ(objectOf(done.at("target")).at("role"), JSONValue("AXButton"));
    EXPECT_EQ(objectOf(done.at("target")).at("title"), JSONValue("Add one"));
    // The answer may arrive before Qt has handled the click event, so the counter is awaited and
    // not read once.
    EXPECT_TRUE(pumpUntil([&] { return adds == 1; }, 10000ms)) << "the button was clicked " << adds;

    // A button that sends is held until the owner approves that very target; the approval lets one click
    // through, and used again it is spent.
    const JSONObject risky{
        {"taskId", "E2E"}, {"actions", JSONArray{click(centreOf(*send, info))}}, {"consent", JSONObject{}}};
    const auto held = act("5-action-held", "computer_action", risky);
    ASSERT_EQ(firstResult(held).at("status"), JSONValue("held")) << held.dump();
    EXPECT_TRUE(objectOf(held).count("screenshot")) << "a held step comes with the screen";
    // A copy of the target exactly as the tools described it; handed back as "expect", it ties the
    // approval to this button.
    const auto expect = firstResult(held).at("target");
    EXPECT_EQ(objectOf(expect).at("title"), JSONValue("Send note"));
    EXPECT_EQ(sends, 0);

    JSONObject approved = risky;
    approved["approval"] = JSONObject{{"id", "owner-ok-1"}, {"expect", expect}};
    approved["screenshotAfter"] = true;
    const auto sent = act("6-action-approved", "computer_action", approved);
    ASSERT_EQ(firstResult(sent).at("status"), JSONValue("ok")) << sent.dump();
    EXPECT_EQ(firstResult(sent).at("tier"), JSONValue(2));
    EXPECT_TRUE(pumpUntil([&] { return sends == 1; }, 10000ms)) << "the button was clicked " << sends;
    ASSERT_TRUE(objectOf(sent).count("screenshot")) << sent.dump();
    test_x::keepPicture("computer_tools_after.jpg",
                        *objectOf(objectOf(sent).at("screenshot")).at("data").ifString());
    // The same request with the same approval id. It comes back "held", and the counts below show
    // that no second click got through.
    const auto again = act("", "computer_action", approved);
    EXPECT_EQ(firstResult(again).at("status"), JSONValue("held")) << again.dump();

    EXPECT_EQ(sends, 1);
    EXPECT_EQ(adds, 1);

    const auto ended = call("computer_session", {{"taskId", "E2E"}, {"op", "end"}});
    keepAnswer("7-end", ended);
    EXPECT_EQ(ended, R"({"ended":true})");
}

TEST_F(ToolsOnX, TypedTextReachesTheFieldTheClickFocused) {
    const auto begun =
        act("", "computer_session", {{"taskId", "E2E"}, {"op", "begin"}, {"goal", "Write a note"}});
    const auto& info = objectOf(begun);
    ASSERT_EQ(info.at("mode"), JSONValue("drive")) << begun.dump();
    ASSERT_EQ(call("computer_session",
                   {{"taskId", "E2E"}, {"op", "consent"}, {"bundleId", appId}, {"decision", "once"}}),
              R"({"recorded":true})");
    const auto clicked = act("", "computer_action",
                             {{"taskId", "E2E"}, {"actions", JSONArray{click(centreOf(*field, info))}}});
    ASSERT_EQ(firstResult(clicked).at("status"), JSONValue("ok")) << clicked.dump();
    // Typing carries no coordinate and goes wherever the focus is, so the test must not go on
    // until the field has it.
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == field; }, 10000ms))
        << "the click gave the field the focus";

    // Mixes capitals, digits, punctuation and letters outside ASCII, which a plain
    // one-key-per-character mapping would be likely to get wrong. `toStdString` gives UTF-8, so
    // the comparison below is byte for byte.
    const std::string text = "Milk, 2 eggs & Gr\u00fc\u00dfe";
    const JSONObject typing{{"id", "2"}, {"name", "type"}, {"input", JSONObject{{"text", text}}}};
    const auto typed =
        act("13-action-type", "computer_action", {{"taskId", "E2E"}, {"actions", JSONArray{typing}}});
    ASSERT_EQ(firstResult(typed).at("status"), JSONValue("ok")) << typed.dump();
    EXPECT_TRUE(pumpUntil([&] { return field->text().toStdString() == text; }, 10000ms))
        << field->text().toStdString();
    // Neither button may have been set off by the click or by a typed key.
    EXPECT_EQ(adds + sends, 0);
    EXPECT_EQ(call("computer_session", {{"taskId", "E2E"}, {"op", "end"}}), R"({"ended":true})");
}

// The number a background read gives the button called `name`.
std::optional<int> numberOf(const std::string& read, const std::string& name) {
    const auto at = read.find(" Button \u201c" + name + "\u201d");
    const auto hash = at == std::string::npos ? std::string::npos : read.rfind('#', at);
    if (hash == std::string::npos)
        return std::nullopt;
    return std::stoi(read.substr(hash + 1, at - hash - 1));
}

// The picture rectangle of the button called `name` in a background read: "@[x,y,w,h]".
std::optional<QRect> rectOf(const std::string& read, const std::string& name) {
    const auto at = read.find(" Button \u201c" + name + "\u201d @[");
    if (at == std::string::npos)
        return std::nullopt;
    int x = 0, y = 0, w = 0, h = 0;
    const auto open = read.find('[', at);
    if (std::sscanf(read.c_str() + open, "[%d,%d,%d,%d]", &x, &y, &w, &h) != 4)
        return std::nullopt;
    return QRect(x, y, w, h);
}

TEST_F(ToolsOnX, ABackgroundSessionReadsTheWindowPressesAButtonByItsNumberAndClicksItAtAPoint) {
    const auto begun = act("8-begin-background", "computer_session",
                           {{"taskId", "BG"}, {"op", "begin"}, {"mode", "background"}, {"app", appId}});
    ASSERT_EQ(objectOf(begun).at("mode"), JSONValue("background")) << begun.dump();

    const auto read = act("9-background-read", "computer_background", {{"taskId", "BG"}, {"op", "window"}});
    // The answer's object, which hides the fixture's widget of the same name for the rest of this
    // test.
    const auto& window = objectOf(read);
    ASSERT_EQ(window.at("status"), JSONValue("ok")) << read.dump();
    EXPECT_EQ(window.at("tier"), JSONValue(0));
    ASSERT_TRUE(window.count("image")) << read.dump();
    test_x::keepPicture("computer_tools_background.jpg", *objectOf(window.at("image")).at("data").ifString());
    // The number belongs to this read, so the press follows at once with no other read in between.
    const auto n = numberOf(*window.at("text").ifString(), "Add one");
    ASSERT_TRUE(n) << read.dump();

    const auto pressed =
        act("10-background-press", "computer_background", {{"taskId", "BG"}, {"op", "press"}, {"index", *n}});
    EXPECT_EQ(objectOf(pressed).at("status"), JSONValue("ok")) << pressed.dump();
    EXPECT_TRUE(pumpUntil([&] { return adds == 1; }, 10000ms)) << "the button was pressed " << adds;

    // A click at a point of the picture goes to the app alone: the pointer stays where it is.
    const auto rect = rectOf(*window.at("text").ifString(), "Add one");
    ASSERT_TRUE(rect) << read.dump();
    const auto pointer = test_x::offThread([&] { return windows->pointer(); });
    const auto clicked =
        act("11-background-click", "computer_background",
            {{"taskId", "BG"}, {"op", "click"}, {"x", rect->center().x()}, {"y", rect->center().y()}});
    EXPECT_EQ(objectOf(clicked).at("status"), JSONValue("ok")) << clicked.dump();
    EXPECT_EQ(objectOf(objectOf(clicked).at("target")).at("title"), JSONValue("Add one")) << clicked.dump();
    // Two in total: one from the press by number and one from this click, so a click that did
    // nothing cannot pass on the strength of the earlier press.
    EXPECT_TRUE(pumpUntil([&] { return adds == 2; }, 10000ms)) << "the button was pressed " << adds;
    EXPECT_EQ(test_x::offThread([&] { return windows->pointer(); }), pointer);
    EXPECT_EQ(sends, 0);

    const auto ended = call("computer_session", {{"taskId", "BG"}, {"op", "end"}});
    keepAnswer("12-end", ended);
    EXPECT_EQ(ended, R"({"ended":true})");
}

} // namespace
} // namespace tandro::device
