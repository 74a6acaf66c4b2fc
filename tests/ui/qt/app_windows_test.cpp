#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "base/observe/prop.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/app_windows.hpp"
#include "ui/qt/color_resolver.hpp"
#include "ui/qt/menus.hpp"
#include "ui/qt/presenter.hpp"
#include "ui/qt/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

struct Opened {
    int count = 0;
};

App demoApp(std::shared_ptr<Opened> opened) {
    App app;
    app.name = "Shop";
    WindowScene main;
    main.id = "main";
    main.title = "Shop";
    main.minSize = Size{720, 520};
    main.defaultSize = Size{1100, 720};
    main.opensAtLaunch = true;
    main.content = [] { return Text("Hello"); };
    app.windows.push_back(main);
    PanelScene panel;
    panel.id = "ask";
    panel.title = "Ask";
    panel.size = Size{720, 470};
    panel.content = [] { return Text("Ask me"); };
    app.panels.push_back(panel);
    TrayItem tray;
    tray.symbol = "circle.circle.fill";
    tray.menu = [opened] {
        return std::vector<MenuItem>{
            MenuItem::button("Not signed in", {}).withDisabled(true),
            MenuItem::divider(),
            MenuItem::button("Open Shop", [opened] { ++opened->count; })
                .withShortcut(KeyboardShortcut{Key("o"), KeyModifiers::command}),
            MenuItem::divider(),
            MenuItem::button("Quit Shop", [] {})
                .withShortcut(KeyboardShortcut{Key("q"), KeyModifiers::command}),
        };
    };
    app.tray = tray;
    return app;
}

TEST(AppWindows, TheTrayMenuListsItsItemsAndTheAppOutlivesItsWindows) {
    testing::app();
    auto opened = std::make_shared<Opened>();
    SceneRuntime scenes(demoApp(opened), Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    int count = 3;
    AppWindows windows(scenes, appearance,
                       AppWindows::Options{testing::testLogger(), [&] { return count; }, {}, {}});
    scenes.launch();
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    windows.rebuildTrayMenu();
    QStringList titles;
    for (QAction* a : windows.trayMenu()->actions())
        titles << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(titles, QStringList({"Not signed in", "—", "Open Shop", "—", "Quit Shop"}));
    const auto actions = windows.trayMenu()->actions();
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    actions[2]->trigger();
    EXPECT_EQ(opened->count, 1);

    // The count is drawn into the icon.
    EXPECT_NE(windows.trayPixmap(3).toImage(), windows.trayPixmap(0).toImage());

    // The main window: its title, sizes, and closing it keeps the app.
    QWidget* main = windows.window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Shop");
    EXPECT_EQ(main->minimumSize(), QSize(720, 520));
    EXPECT_EQ(main->size(), QSize(1100, 720));
    // Wider than the screen's room (800 offscreen), it starts at its left edge, its title bar on the screen.
    const QRect room = main->screen()->availableGeometry();
    ASSERT_LT(room.width(), 1100);
    EXPECT_EQ(main->x(), room.x());
    EXPECT_GE(main->y(), room.y());
    main->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scenes.isOpen("main"));
    scenes.open("main");
    ASSERT_NE(windows.window("main"), nullptr);
    EXPECT_TRUE(windows.window("main")->isVisible());
}

// A desktop preference that answers when the test says so.
struct LaterPortal : AppearancePortal {
    std::function<void(std::optional<ColorScheme>)> answer;
    void start(std::function<void(std::optional<ColorScheme>)> a) override { answer = std::move(a); }
};

// The first picture waits for the desktop's preference, and is drawn in it; the windows then follow the
// preference both ways, back to the desktop's own palette when it has none.
TEST(AppWindows, TheFirstPictureWaitsForTheDesktopsAppearanceAndFollowsItBothWays) {
    testing::app();
    const QPalette before = QApplication::palette();
    const ColorScheme desktop = paletteColorScheme(before);
    const ColorScheme other = desktop == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark;
    SceneRuntime scenes(demoApp(std::make_shared<Opened>()), Environment{});
    auto later = std::make_unique<LaterPortal>();
    LaterPortal* portal = later.get();
    AppearanceMonitor appearance(AppearanceSetting::system, std::move(later));
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    ASSERT_NE(windows.window("main"), nullptr);
    EXPECT_FALSE(windows.window("main")->isVisible()) << "shown before the desktop said its preference";
    ASSERT_TRUE(portal->answer);
    portal->answer(other);
    ASSERT_TRUE(windows.window("main")->isVisible());
    EXPECT_EQ(windows.host("main")->tree().environment().colorScheme, other) << "the first picture";
    for (const auto& [said, shown] :
         {std::pair<std::optional<ColorScheme>, ColorScheme>{std::nullopt, desktop},
          {other, other},
          {std::nullopt, desktop}}) {
        portal->answer(said);
        EXPECT_EQ(windows.host("main")->tree().environment().colorScheme, shown);
        EXPECT_EQ(paletteColorScheme(QApplication::palette()), shown) << "the menus and dialogs";
    }
    QApplication::setPalette(before);
}

TEST(AppWindows, APanelStaysOnTopAndClosingItOnlyHidesIt) {
    testing::app();
    SceneRuntime scenes(demoApp(std::make_shared<Opened>()), Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("ask");
    QWidget* panel = windows.window("ask");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    ViewHost* host = windows.host("ask");
    panel->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scenes.isOpen("ask"));
    EXPECT_FALSE(scenes.isVisible("ask"));
    EXPECT_FALSE(panel->isVisible());
    scenes.open("ask");
    EXPECT_EQ(windows.window("ask"), panel);
    EXPECT_EQ(windows.host("ask"), host);
    EXPECT_TRUE(panel->isVisible());
}

// A resize asked of a shown panel keeps its top-left corner; a key that reaches the panel's window goes to a
// key-down handler of its views first, with the window's id, and a taken key goes no further.
TEST(AppWindows, AResizeKeepsTheCornerAndKeysReachTheKeyDownHandlerFirst) {
    testing::app();
    auto seen = std::make_shared<std::vector<KeyDown>>();
    App app = demoApp(std::make_shared<Opened>());
    app.panels[0].content = [seen] {
        Node field =
            TextField("Type", Binding<std::string>{[] { return std::string(); }, [](std::string) {}});
        field.onKeyDown([seen](const KeyDown& key) {
            seen->push_back(key);
            return key.key.key.name == "tab";
        });
        return field;
    };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("ask");
    QWidget* panel = windows.window("ask");
    ASSERT_NE(panel, nullptr);
    panel->move(100, 80);
    QCoreApplication::processEvents();
    const QPoint corner = panel->pos();
    scenes.resize("ask", Size{760, 580});
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(760, 580));
    EXPECT_EQ(panel->pos(), corner);
    panel->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(scenes.window("ask")->size, (Size{800, 600}));

    QApplication::setActiveWindow(panel);
    ASSERT_NE(panel->windowHandle(), nullptr);
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(QApplication::sendEvent(panel->windowHandle(), &backtab) && backtab.isAccepted());
    QApplication::sendEvent(panel->windowHandle(), &enter);
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_EQ((*seen)[0].key, (KeyboardShortcut{Key("tab"), KeyModifiers::shift}));
    EXPECT_EQ((*seen)[1].key, (KeyboardShortcut{Key("return"), KeyModifiers::command}));
    if (QApplication::activeWindow() == panel) {
        EXPECT_EQ((*seen)[0].window, "ask");
    }
}

// The application's commands are not a window's: their keys work in a panel, which has no menu bar.
TEST(AppWindows, TheMenuCommandsTakeTheirKeysInAPanelToo) {
    testing::app();
    auto ran = std::make_shared<int>(0);
    App app = demoApp(std::make_shared<Opened>());
    app.commandMenus.push_back(CommandMenu{
        "Go", [ran] {
            return std::vector<MenuItem>{MenuItem::button("Inbox", [ran] {
                                             ++*ran;
                                         }).withShortcut(KeyboardShortcut{Key("2"), KeyModifiers::command})};
        }});
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("ask");
    QWidget* panel = windows.window("ask");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(qobject_cast<QMainWindow*>(panel), nullptr) << "a panel has no menu bar";
    QApplication::setActiveWindow(panel);
    QTest::keyClick(panel, Qt::Key_2, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(*ran, 1);
}

// The commands are the application's, so a sheet over a window (as a question or a file dialog) takes their
// keys too; a key that a view of the sheet takes stays the view's.
TEST(AppWindows, ASheetTakesTheCommandKeysButForItsViewsOwn) {
    testing::app();
    auto ran = std::make_shared<std::vector<std::string>>();
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [ran] {
        Binding<bool> open{[] { return true; }, [](bool) {}};
        return Text("Underneath").sheet(open, [ran] {
            Node reload = Button("Reload", [ran] { ran->push_back("the view's"); });
            reload.keyboardShortcut(Key("r"), KeyModifiers::command);
            return reload;
        });
    };
    app.commandMenus.push_back(CommandMenu{
        "Go", [ran] {
            return std::vector<MenuItem>{MenuItem::button("Inbox", [ran] { ran->push_back("Inbox"); })
                                             .withShortcut(KeyboardShortcut{Key("2"), KeyModifiers::command}),
                                         MenuItem::button("Refresh", [ran] {
                                             ran->push_back("Refresh");
                                         }).withShortcut(KeyboardShortcut{Key("r"), KeyModifiers::command})};
        }});
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    const auto presented = host->presenter().windows();
    ASSERT_EQ(presented.size(), 1u);
    QWidget* sheet = presented.front();
    ASSERT_TRUE(sheet->isVisible());
    QApplication::setActiveWindow(sheet);
    QTest::keyClick(sheet, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(sheet, Qt::Key_R, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(*ran, (std::vector<std::string>{"Inbox", "the view's"}));
}

// A window's menus are only their titles until one opens; their keys work all the same, once each, before and
// after, and rebuilding the menus (as the tray's state changes) leaves no old ones behind.
TEST(AppWindows, AMenuIsFilledWhenItOpensAndItsKeysWorkBefore) {
    testing::app();
    auto inbox = std::make_shared<int>(0);
    auto archive = std::make_shared<int>(0);
    App app = demoApp(std::make_shared<Opened>());
    app.commandMenus.push_back(
        CommandMenu{"Go", [inbox, archive] {
                        return std::vector<MenuItem>{
                            MenuItem::button("Inbox", [inbox] { ++*inbox; })
                                .withShortcut(KeyboardShortcut{Key("2"), KeyModifiers::command}),
                            MenuItem::submenu(
                                "More", {MenuItem::button("Archive", [archive] { ++*archive; })
                                             .withShortcut(KeyboardShortcut{Key("3"), KeyModifiers::command}),
                                         MenuItem::button("Spam", [] {})
                                             .withShortcut(KeyboardShortcut{Key("4"), KeyModifiers::command})
                                             .withDisabled(true)}),
                        };
                    }});
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    auto* main = qobject_cast<QMainWindow*>(windows.window("main"));
    ASSERT_NE(main, nullptr);
    QApplication::setActiveWindow(main);
    const auto go = [&] {
        const auto bar = main->menuBar()->actions();
        return bar.size() == 1 ? bar[0]->menu() : nullptr;
    };
    ASSERT_NE(go(), nullptr);
    EXPECT_EQ(go()->title(), "Go");
    EXPECT_TRUE(go()->actions().isEmpty()) << "nothing is built under the title before the menu opens";

    const auto press = [&](Qt::Key key) {
        QTest::keyClick(main, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_2);
    press(Qt::Key_3);
    press(Qt::Key_4);
    EXPECT_EQ(*inbox, 1);
    EXPECT_EQ(*archive, 1) << "a submenu's keys work before it is built";

    Q_EMIT go()->aboutToShow();
    const auto items = go()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Inbox");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    ASSERT_NE(items[1]->menu(), nullptr);
    const auto more = items[1]->menu()->actions();
    ASSERT_EQ(more.size(), 2);
    EXPECT_EQ(more[0]->text(), "Archive");
    EXPECT_FALSE(more[1]->isEnabled());
    EXPECT_EQ(more[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
    press(Qt::Key_2);
    press(Qt::Key_3);
    EXPECT_EQ(*inbox, 2) << "the opened menu's actions take the keys, and nothing else does";
    EXPECT_EQ(*archive, 2);

    // Opening it again, and rebuilding the bar, keep one of each menu.
    Q_EMIT go()->aboutToShow();
    for (int i = 0; i < 3; ++i)
        windows.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->menuBar()->findChildren<QMenu*>().size(), 1);
    press(Qt::Key_2);
    press(Qt::Key_3);
    EXPECT_EQ(*inbox, 3);
    EXPECT_EQ(*archive, 3);
}

// A window is titled by what it shows (its content's navigation title), and activating it brings it back
// from minimized, as the tray's "Open" does.
TEST(AppWindows, AWindowIsTitledByItsContentAndActivatingRestoresIt) {
    testing::app();
    auto section = std::make_shared<rt::Prop<std::string>>("Orders");
    App app = demoApp(std::make_shared<Opened>());
    struct Titled {
        std::shared_ptr<rt::Prop<std::string>> section;
        Node body(Context&) const {
            Node content = Text("Rows");
            content.navigationTitle(section->get());
            return content;
        }
    };
    app.windows[0].content = [section] { return Node(Titled{section}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    QWidget* main = windows.window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), "Orders");
    *section = "Invoices";
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowTitle() == "Invoices"; }, 2000));

    main->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->isMinimized());
    scenes.open("main");
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isMinimized()) << "activating a minimized window restores it";
}

TEST(AppWindows, AnAmpersandInAMenuTitleIsShownNotTakenForAMnemonic) {
    testing::app();
    SymbolImages symbols(testing::testLogger());
    ColorResolver colors(testing::testLogger());
    QMenu menu;
    fillMenu(menu,
             {MenuItem::button("Juniper & Salt Bakery", [] {}),
              MenuItem::submenu("Fern & Petal", {MenuItem::button("Open", [] {})})},
             symbols, colors);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    for (QAction* a : actions) {
        EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty()) << a->text().toStdString();
        // What the menu draws: "&&" is one "&".
        EXPECT_TRUE(a->text().contains(QStringLiteral(" && "))) << a->text().toStdString();
    }
    EXPECT_EQ(menuTitle("A&B"), QStringLiteral("A&&B"));
}

} // namespace
} // namespace tandro::ui::qt
