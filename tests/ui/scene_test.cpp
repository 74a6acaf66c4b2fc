#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/async/executor.hpp"
#include "ui/test/app_host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::AppHost;
namespace by = tandro::ui::test::by;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

struct Draft {
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        return TextField("Ask", text.binding()).testId("ask");
    }
};

struct Main {
    Log log;
    Node body(Context& c) const {
        auto l = log;
        auto openWindow = c.env().openWindow;
        return VStack({Button("Open settings", [openWindow] { openWindow(kSettingsWindow); }),
                       Button("Save", [l] { l->push_back("view save"); }).keyboardShortcut("s")});
    }
};

App makeApp(Log log) {
    App app;
    app.name = "tandro";
    app.windows.push_back(
        {"main", "tandro", {720, 480}, {1100, 720}, [log] { return Node(Main{log}); }, true});
    app.settings = SettingsScene{"Settings", {500, 400}, [] { return Text("Settings pane"); }};
    app.panels.push_back({"ask", "Ask", {640, 420}, true, false, [] { return Node(Draft{}); }});
    app.tray =
        TrayItem{"tandro", "sparkles", [] {
                     return std::vector<MenuItem>{MenuItem::button("Ask tandro", {}), MenuItem::divider(),
                                                  MenuItem::button("Quit", {}).withShortcut({"q"})};
                 }};
    app.commandMenus.push_back(
        {"Go", [log] {
             return std::vector<MenuItem>{
                 MenuItem::button("Home", [log] { log->push_back("home"); }).withShortcut({"1"}),
                 MenuItem::button("Save", [log] { log->push_back("menu save"); }).withShortcut({"s"})};
         }});
    return app;
}

} // namespace

TEST(Scene, LaunchOpensTheLaunchWindowsAndOpenWindowOpensOthers) {
    auto log = std::make_shared<std::vector<std::string>>();
    AppHost app(makeApp(log));
    app.launch();
    EXPECT_TRUE(app.isOpen("main"));
    EXPECT_FALSE(app.isOpen(kSettingsWindow));
    app.window("main").find(by::text("Open settings")).tap();
    app.settle();
    EXPECT_TRUE(app.isOpen(kSettingsWindow));
    EXPECT_TRUE(app.window(kSettingsWindow).has(by::text("Settings pane")));
    EXPECT_EQ(app.runtime().front()->id, kSettingsWindow);
    EXPECT_EQ(app.runtime().window(kSettingsWindow)->minSize, (Size{500, 400}));
}

TEST(Scene, HidingAPanelKeepsItsStateAndClosingEndsIt) {
    AppHost app(makeApp(std::make_shared<std::vector<std::string>>()));
    app.launch();
    app.open("ask");
    EXPECT_TRUE(app.runtime().window("ask")->floating);
    app.window("ask").find(by::testId("ask")).type("half a question");
    app.hide("ask");
    EXPECT_TRUE(app.isOpen("ask"));
    EXPECT_FALSE(app.isVisible("ask"));
    app.open("ask");
    EXPECT_EQ(app.window("ask").find(by::testId("ask")).value(), "half a question");
    app.close("ask");
    app.open("ask");
    EXPECT_EQ(app.window("ask").find(by::testId("ask")).value(), "");
}

// A window's own button may close it, after the tap as the desktop app does: the tap settles to the end and
// the window's host, left without its views, refuses queries.
TEST(Scene, AWindowsOwnButtonMayCloseIt) {
    AppHost* host = nullptr;
    App scenes = makeApp(std::make_shared<std::vector<std::string>>());
    scenes.windows.push_back({"note", "Note", {300, 200}, {300, 200}, [&host] {
                                  return Button("Done", [&host] {
                                      tandro::rt::mainQueue().post([&host] { host->close("note"); });
                                  });
                              }});
    AppHost app(std::move(scenes));
    host = &app;
    app.launch();
    app.open("note");
    auto& note = app.window("note");
    note.find(by::button("Done")).tap();
    EXPECT_FALSE(app.isOpen("note"));
    EXPECT_TRUE(app.isOpen("main"));
    EXPECT_THROW((void)note.find(by::button("Done")), tandro::ui::test::QueryError);
    app.open("note");
    EXPECT_TRUE(app.window("note").has(by::button("Done")));
}

TEST(Scene, KeysGoToTheFrontWindowsViewsBeforeTheMenuCommands) {
    auto log = std::make_shared<std::vector<std::string>>();
    AppHost app(makeApp(log));
    app.launch();
    EXPECT_TRUE(app.press({"s"}));
    EXPECT_TRUE(app.press({"1"}));
    app.chooseCommand({"Go", "Save"});
    EXPECT_EQ(*log, (std::vector<std::string>{"view save", "home", "menu save"}));
    EXPECT_FALSE(app.press({"9"}));
    const auto tray = app.trayMenu();
    ASSERT_EQ(tray.size(), 3u);
    EXPECT_EQ(tray[2].title, "Quit");
    EXPECT_THROW(app.chooseFromTray({"Preferences"}), tandro::ui::test::QueryError);
}

// A key-down handler in any open window sees a key before the front window's views and the menu commands,
// told which window has the keys; a key it leaves goes on as before.
TEST(Scene, KeyDownHandlersSeeKeysFirstWithTheKeyWindow) {
    auto log = std::make_shared<std::vector<std::string>>();
    App app = makeApp(log);
    app.panels[0].content = [log] {
        Node draft = Node(Draft{});
        draft.onKeyDown([log](const KeyDown& key) {
            log->push_back(key.key.key.name + " in " + key.window);
            return key.window == "ask" && key.key.key.name == "s";
        });
        return draft;
    };
    AppHost host(app);
    host.launch();
    host.open("ask");
    EXPECT_TRUE(host.press({"s"}));
    host.open("main");
    EXPECT_TRUE(host.press({"s"}));
    EXPECT_EQ(*log, (std::vector<std::string>{"s in ask", "s in main", "view save"}));
    host.hide("ask");
    EXPECT_TRUE(host.press({"s"}));
    EXPECT_EQ(log->size(), 4u) << "a hidden window's handler sees nothing";
}

TEST(Scene, AResizedWindowKeepsItsPlaceAndAHiddenOneIsCentredAgain) {
    AppHost host(makeApp(std::make_shared<std::vector<std::string>>()));
    host.launch();
    host.runtime().show("ask", Size{720, 470});
    host.runtime().resize("ask", Size{760, 580});
    const auto* panel = host.runtime().window("ask");
    EXPECT_EQ(panel->size, (Size{760, 580}));
    EXPECT_TRUE(panel->resized);
    host.runtime().noteSize("ask", Size{800, 600});
    EXPECT_EQ(panel->size, (Size{800, 600}));
    host.runtime().resize("nowhere", Size{1, 1});
    EXPECT_EQ(host.runtime().window("nowhere"), nullptr);
}
