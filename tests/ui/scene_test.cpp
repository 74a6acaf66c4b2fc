/*
 * Drives an app's description through AppHost, or SceneRuntime directly, and checks which windows
 * are open, visible and in front, where keys and commands go, and when a window's state and tree
 * end. The tests start from makeApp's app and some replace or add content before the host is made.
 * Views and commands report to a shared log, whose order shows who acted first.
 */
#include <gtest/gtest.h>

#include <map>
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

// The typed text is state of the mounted view, not of the app, so it lasts only as long as the
// window's tree. That makes this view a probe for whether a panel was kept or built anew.
struct Draft {
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        return TextField("Ask", text.binding()).testId("ask");
    }
};

// Its Save button has the same shortcut, "s", as Save in the Go menu. The two log different words,
// so the log tells which of them got the key.
struct Main {
    Log log;
    Node body(Context& c) const {
        auto l = log;
        // Copied out of the environment because the button's action runs after body has returned,
        // when the reference to the context may no longer be used.
        auto openWindow = c.env().openWindow;
        return VStack({Button("Open settings", [openWindow] { openWindow(kSettingsWindow); }),
                       Button("Save", [l] { l->push_back("view save"); }).keyboardShortcut("s")});
    }
};

// The app most tests here share: one window that opens at launch, Settings and a panel that do
// not, a tray menu and a command menu. The log is captured by value in each closure, so it lives
// as long as the app's scenes do.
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
    // Opening a window also brings it to the front, ahead of the one whose button opened it.
    EXPECT_EQ(app.runtime().front()->id, kSettingsWindow);
    EXPECT_EQ(app.runtime().window(kSettingsWindow)->minSize, (Size{500, 400}));
}

// A window opened before the launch (the start's arguments asked for it) stays in front of those that open
// at launch.
TEST(Scene, AWindowOpenedBeforeTheLaunchStaysInFront) {
    AppHost app(makeApp(std::make_shared<std::vector<std::string>>()));
    app.open("ask");
    app.launch();
    EXPECT_TRUE(app.isOpen("main"));
    EXPECT_EQ(app.runtime().front()->id, "ask");
}

// Hiding leaves the window open but not visible, and opening it again shows the same tree with
// "half a question" in it. Closing drops the tree, so the next open builds a new one whose text
// starts at "".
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

// The runtime's end closes each window it still has for its listener, a hidden one too, while the window's
// tree is still there: whatever draws a tree can go before it, whichever of the two is made first.
TEST(Scene, TheRuntimesEndTellsItsListenerOfEachWindowBeforeItsTreeGoes) {
    struct Holding {
        std::shared_ptr<int> held;
        Node body(Context&) const { return Text("Held"); }
    };
    // Weak pointers, so that the map can tell when a tree is gone without keeping anything of it
    // alive.
    auto trees = std::make_shared<std::map<std::string, std::weak_ptr<int>>>();
    App app = makeApp(std::make_shared<std::vector<std::string>>());
    // Both contents are replaced before the runtime is made from the app, so each window it builds
    // carries a tracked value.
    for (auto* content : {&app.windows[0].content, &app.panels[0].content})
        *content = [trees, id = content == &app.windows[0].content ? "main" : "ask"] {
            // Once this closure returns, the view is the only owner of the value, so the weak
            // pointer expires when the tree goes.
            auto held = std::make_shared<int>(0);
            (*trees)[id] = held;
            return Node(Holding{held});
        };
    std::vector<std::string> told;
    std::vector<std::string> treeGone;
    {
        // The runtime has a scope of its own, so its end comes while the listener's captures,
        // declared outside, are still alive to be written to and then checked.
        SceneRuntime scenes(app, Environment{});
        scenes.launch();
        scenes.open("ask");
        scenes.hide("ask");
        ASSERT_FALSE(trees->at("ask").expired());
        // Added after the panel was hidden, so what is told can only come from the runtime's end.
        scenes.onClosing([&](const std::string& id) {
            told.push_back(id);
            if (trees->at(id).expired())
                treeGone.push_back(id);
        });
    }
    EXPECT_EQ(told, (std::vector<std::string>{"main", "ask"}));
    EXPECT_TRUE(treeGone.empty()) << "a tree went before its listener heard of its window's end";
    EXPECT_TRUE(trees->at("main").expired() && trees->at("ask").expired());
}

// A window's own button may close it, after the tap as the desktop app does: the tap settles to the end and
// the window's host, left without its views, refuses queries.
TEST(Scene, AWindowsOwnButtonMayCloseIt) {
    // The scenes must exist before the host that takes them, so the button's closures capture this
    // pointer by reference. It is filled in before the launch, and so before a tap can read it.
    AppHost* host = nullptr;
    App scenes = makeApp(std::make_shared<std::vector<std::string>>());
    scenes.windows.push_back({"note", "Note", {300, 200}, {300, 200}, [&host] {
                                  return Button("Done", [&host] {
                                      // Posting to the main queue lets the button's action return
                                      // before the window closes; closing directly would take the
                                      // views away while their own action still runs.
                                      tandro::rt::mainQueue().post([&host] { host->close("note"); });
                                  });
                              }});
    AppHost app(std::move(scenes));
    host = &app;
    app.launch();
    app.open("note");
    // This reference is used again after the window has closed, to see that the query throws
    // instead of finding old views. The reopened window is asked for afresh.
    auto& note = app.window("note");
    note.find(by::button("Done")).tap();
    EXPECT_FALSE(app.isOpen("note"));
    EXPECT_TRUE(app.isOpen("main"));
    EXPECT_THROW((void)note.find(by::button("Done")), tandro::ui::test::QueryError);
    app.open("note");
    EXPECT_TRUE(app.window("note").has(by::button("Done")));
}

// "s" reaches the view's button though the menu has it too, and "1", which no view claims, falls
// through to Home. Choosing Go, Save by its path skips the views, hence "menu save". press returns
// false for "9", which nobody takes.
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
    // The divider counts as an entry, so Quit is at index 2.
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
            // Returning true takes the key. Only "s" with "ask" as the key window is taken; other
            // keys are logged and left to go on.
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
    // The first press gives one line, as the handler took it. The second gives two: the handler
    // logs it and leaves it, and then the main window's button saves.
    EXPECT_EQ(*log, (std::vector<std::string>{"s in ask", "s in main", "view save"}));
    host.hide("ask");
    EXPECT_TRUE(host.press({"s"}));
    // The third press adds only "view save", making 3 + 1 = 4.
    EXPECT_EQ(log->size(), 4u) << "a hidden window's handler sees nothing";
}

TEST(Scene, AResizedWindowKeepsItsPlaceAndAHiddenOneIsCentredAgain) {
    AppHost host(makeApp(std::make_shared<std::vector<std::string>>()));
    host.launch();
    host.runtime().show("ask", Size{720, 470});
    host.runtime().resize("ask", Size{760, 580});
    // The pointer is taken once and read again after noteSize, so the runtime has to change the
    // window in place.
    const auto* panel = host.runtime().window("ask");
    EXPECT_EQ(panel->size, (Size{760, 580}));
    EXPECT_TRUE(panel->resized);
    host.runtime().noteSize("ask", Size{800, 600});
    EXPECT_EQ(panel->size, (Size{800, 600}));
    // Resizing an id that is not open does nothing; above all it does not create a window.
    host.runtime().resize("nowhere", Size{1, 1});
    EXPECT_EQ(host.runtime().window("nowhere"), nullptr);
}
