// The tools over the engine's own readers, on the readers' fakes: what the tools read and answer comes from
// the accessibility bus and the window list.
#include "device/computer/tools/engine_readers.hpp"

#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/computer/computer_engine.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "platform/accessibility/fake_accessible_desktop.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/windows/fake_desktop_windows.hpp"
#include "platform/workspace/fake_workspace.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::FakeElement;

// The engine, its running-apps lookup and EngineReaders are all handed the same `windows` fake,
// and the engine holds the same `bus`, `poster` and `displays` that the test keeps. A test can
// therefore change the desktop through these pointers after SetUp and look at what was posted
// without asking the engine.
struct EngineReadersTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    std::shared_ptr<platform::FakeDesktopWindows> windows = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<platform::FakeAccessibleDesktop> bus =
        std::make_shared<platform::FakeAccessibleDesktop>();
    std::shared_ptr<platform::input::FakeSyntheticInput> poster =
        std::make_shared<platform::input::FakeSyntheticInput>();
    std::shared_ptr<platform::screen::FakeDisplays> displays =
        std::make_shared<platform::screen::FakeDisplays>(
            std::vector<platform::screen::Display>{{"screen", 0, 0, 1456, 880, true, 1.0}});
    std::shared_ptr<ComputerEngine> engine;
    std::unique_ptr<ComputerTools> tools;
    std::shared_ptr<FakeElement> window;

    void SetUp() override {
        facts->x11 = true;
        facts->atspi = true;
        ComputerEngine::Platform p;
        p.defaults = store;
        p.facts = facts;
        p.displays = displays;
        p.presence = std::make_shared<platform::input::FakeDesktopPresence>();
        p.poster = poster;
        p.stopSwitch = std::make_shared<platform::input::FakeRawInputWatch>();
        p.accessibility = bus;
        p.windows = windows;
        p.ownPid = 1;
        // The first function hands back its second argument whatever the process number, and the
        // second finds no installed app for any name, so an app here goes by what the window list
        // says of it.
        p.apps = RunningApps::Parts{
            windows, [](std::int32_t, const std::optional<std::string>& c) { return c; },
            [](std::string_view) { return std::optional<platform::apps::InstalledApp>(); }};
        engine = std::make_shared<ComputerEngine>(p);
        engine->settings->setEnabled(true);
        tools = std::make_unique<ComputerTools>(
            ComputerTools::Parts{engine, displays, std::make_shared<platform::FakeWorkspace>(),
                                 std::make_shared<EngineReaders>(engine, windows), 1});
        ComputerSessionHooks hooks;
        engine->session->setHooks(hooks);
        // The number 42 ties three fakes together: the window entry, the active app and the app on
        // the bus. Change one without the others and the front app no longer matches the tree that
        // the readers walk.
        windows->list = {{11, 42, {0, 0, 1456, 880}, 0, "Mail", "mail", "New Message"}};
        windows->active = 42;
        // This point lies inside the Send button below, which spans 412 to 472 across and 88 to
        // 116 down.
        windows->at = std::pair{430.0, 100.0};
        auto app = bus->addApp(42, "Mail");
        window =
            app->add(FakeElement::make("AXWindow", "New Message", platform::ScreenRect{0, 0, 1456, 880}));
        window->active_ = true;
        window->add(FakeElement::make("AXButton", "Send", platform::ScreenRect{412, 88, 60, 28}));
    }
    // Runs the tool's task to its end on the test world and hands back the raw JSON text, which
    // callers search or parse themselves.
    std::string call(const std::string& name, JSONObject args) {
        return world.run(tools->run(name, std::move(args)));
    }
};

TEST_F(EngineReadersTest, TheToolsReadTheDesktopThroughTheEngine) {
    const auto begun = JSONValue::parse(call("computer_session", {{"taskId", "T"}, {"op", "begin"}}));
    EXPECT_EQ(begun.ifObject()->at("frontApp"), JSONValue("Mail"));
    // The tree text drops the `AX` of the role and puts the title in curly quotes, so `AXButton`
    // with the title `Send` is looked for in that form.
    EXPECT_NE(call("computer_ax_tree", {{"taskId", "T"}}).find("Button \u201cSend\u201d"), std::string::npos);
    // The click gives no coordinate, so the button it reports can only come from the position set
    // in SetUp.
    const JSONObject click{{"id", "1"}, {"name", "left_click"}};
    const auto answer =
        JSONValue::parse(call("computer_action", {{"taskId", "T"}, {"actions", JSONArray{click}}}));
    // The reference points into `answer`, which therefore has to be a named variable that lives to
    // the end of the test.
    const auto& result = *answer.ifObject()->at("results").ifArray()->front().ifObject();
    EXPECT_EQ(result.at("status"), JSONValue("held"));
    EXPECT_EQ(result.at("target").ifObject()->at("title"), JSONValue("Send"));
    // A held step is answered before anything is sent: not even the pointer move may have been
    // posted.
    EXPECT_TRUE(poster->events().empty());
}

} // namespace
} // namespace tandro::device
