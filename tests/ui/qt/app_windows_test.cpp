#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "base/observe/changes_pending.hpp"
#include "base/observe/prop.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/focus/dialog_return.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/look/color_resolver.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/app_windows.hpp"
#include "ui/qt/windows/file_chooser.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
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
    // Larger (1100×720) than the screen's free area (800 wide offscreen), it opens as wide as that area.
    QCoreApplication::processEvents();
    const QRect room = main->screen()->availableGeometry();
    ASSERT_LT(room.width(), 1100);
    EXPECT_LE(main->frameGeometry().width(), room.width());
    EXPECT_TRUE(room.contains(main->frameGeometry()));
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
    void start(std::function<void(std::optional<ColorScheme>)> a, std::function<void()>) override {
        answer = std::move(a);
    }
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

// On a screen smaller than a window and its content (800×800 offscreen): the window opens no larger than the
// screen's free area, nor is its minimum larger; its content, taller than that area, scrolls where its own
// scroll view is, never as a whole; a panel the program grows stays on the screen.
TEST(AppWindows, NoWindowIsLargerThanItsScreenAndTallerContentScrollsInItsScrollView) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].minSize = Size{720, 1000};
    app.windows[0].content = [] {
        Node tall = ColorFill(Color::black()).frame(FrameSpec{.height = 1200});
        tall.testId("tall");
        Node heading = Text("Above");
        heading.testId("heading");
        return VStack({std::move(heading), ScrollView(std::move(tall))});
    };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    QWidget* main = windows.window("main");
    ASSERT_NE(main, nullptr);
    QCoreApplication::processEvents();
    const QRect room = main->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(main->frameGeometry()));
    EXPECT_LT(main->minimumSizeHint().expandedTo(main->minimumSize()).height(), room.height());
    ViewHost* host = windows.host("main");
    testing::settle(*host);
    for (QWidget* p = host->parentWidget(); p; p = p->parentWidget())
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(p), nullptr) << "the window scrolls as a whole";
    NodeView* tall = host->findTestId("tall");
    ASSERT_NE(tall, nullptr);
    EXPECT_GE(tall->height(), 1200);
    QAbstractScrollArea* scroll = nullptr;
    for (QWidget* p = tall->parentWidget(); p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QAbstractScrollArea*>(p);
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the content scrolls in its scroll view";
    NodeView* heading = host->findTestId("heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(scroll->isAncestorOf(heading));

    scenes.open("ask");
    QWidget* panel = windows.window("ask");
    ASSERT_NE(panel, nullptr);
    panel->move(300, 200);
    QCoreApplication::processEvents();
    scenes.resize("ask", Size{760, 580});
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(760, 580));
    EXPECT_TRUE(room.contains(panel->frameGeometry()));
}

// Settings as the program makes it: a tab view in a fixed frame is the window's whole content, under the
// menu bar; only one pane is a scroll view, of rows padded 14 points on each side. The tab row never
// scrolls, the tab view has all of its frame, and the rows keep their right padding beside the pane's scroll
// bar. Escape closes the window, as Ctrl+W does.
TEST(AppWindows, SettingsTabRowNeverScrollsAndItsRowsKeepTheirPadding) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    SettingsScene settings;
    settings.minSize = Size{600, 560};
    settings.content = [] {
        std::vector<Node> rows;
        for (int i = 0; i < 14; ++i) {
            Node state = Text("On");
            state.testId("state-" + std::to_string(i));
            Node row = HStack({Text("Notifications"), Spacer(8), std::move(state)});
            row.padding(Edge::horizontal, 14).frame(FrameSpec{.minHeight = 52});
            rows.push_back(std::move(row));
        }
        Node pane = ScrollView(ScrollOptions{.showsIndicators = true}, VStack(std::move(rows)));
        std::vector<Tab> tabs{Tab{TabItem{"General", {}, "general"}, [] { return Text("General"); }},
                              Tab{TabItem{"Permissions", {}, "permissions"}, [pane] { return pane; }}};
        Node view =
            TabView(Binding<std::string>{[] { return std::string("permissions"); }, [](std::string) {}},
                    std::move(tabs));
        view.frame(600, 560);
        return view;
    };
    app.settings = settings;
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open(kSettingsWindow);
    auto* window = qobject_cast<QMainWindow*>(windows.window(kSettingsWindow));
    ASSERT_NE(window, nullptr);
    ViewHost* host = windows.host(kSettingsWindow);
    testing::settle(*host);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(host->size(), QSize(600, 560)) << "the tab view has its whole frame under the menu bar";
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    auto* tabRow = host->findChild<QTabBar*>();
    ASSERT_NE(tabRow, nullptr);
    for (QWidget* p = tabRow->parentWidget(); p; p = p->parentWidget())
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(p), nullptr) << "the tab row is in a scroll view";

    NodeView* state = host->findTestId("state-0");
    ASSERT_NE(state, nullptr);
    QAbstractScrollArea* pane = nullptr;
    for (QWidget* p = state->parentWidget(); p && !pane; p = p->parentWidget())
        pane = qobject_cast<QAbstractScrollArea*>(p);
    ASSERT_NE(pane, nullptr);
    QScrollBar* bar = pane->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the rows are taller than the pane";
    const int stateRight = state->mapTo(window, QPoint(state->width(), 0)).x();
    EXPECT_GE(pane->viewport()->mapTo(window, QPoint(pane->viewport()->width(), 0)).x() - stateRight, 14);
    EXPECT_GE(bar->mapTo(window, QPoint(0, 0)).x() - stateRight, 14) << "the row's padding runs into the bar";

    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scenes.isOpen(kSettingsWindow));
    scenes.open(kSettingsWindow);
    QWidget* again = windows.window(kSettingsWindow);
    ASSERT_NE(again, nullptr);
    QTest::keyClick(again, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scenes.isOpen(kSettingsWindow));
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
    panel->move(20, 10);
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
    EXPECT_EQ(go()->title(), "&Go");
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

// The menus open by keys: each title has its own underlined letter, the first one no title before it took,
// and F10 opens the first menu.
TEST(AppWindows, TheMenusOpenByKeys) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    for (const char* title : {"File", "Find", "Fill & Go", "Edit"})
        app.commandMenus.push_back(
            CommandMenu{title, [] { return std::vector<MenuItem>{MenuItem::button("Do", [] {})}; }});
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    auto* main = qobject_cast<QMainWindow*>(windows.window("main"));
    ASSERT_NE(main, nullptr);
    std::vector<QString> titles;
    for (QAction* a : main->menuBar()->actions())
        titles.push_back(a->text());
    EXPECT_EQ(titles, (std::vector<QString>{"&File", "F&ind", "Fi&ll && Go", "&Edit"}));
    main->show();
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_F10);
    QCoreApplication::processEvents();
    ASSERT_NE(main->menuBar()->activeAction(), nullptr) << "F10 opens a menu";
    EXPECT_EQ(main->menuBar()->activeAction()->text(), "&File");
    if (QMenu* open = main->menuBar()->activeAction()->menu())
        open->close();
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

// What the program's windows hold that queues or keeps work of its own: a first-fitting row, a scroll view
// that follows its growing column to rows not built yet, placed children, a list with a selection, a focused
// field of several lines, and a popover and a sheet, each presented when asked.
struct Busy : rt::Observable {
    rt::Prop<int> rows{40};
    rt::Prop<bool> presenting{false};
};

struct BusyWindow {
    std::shared_ptr<Busy> busy;
    Node body(Context& c) const {
        auto b = busy;
        auto proxy = c.scrollProxy("column");
        auto chosen = c.state<std::optional<std::string>>("chosen", std::optional<std::string>("b"));
        auto notes = c.state<std::string>("notes", "One\nTwo");
        auto focus = c.state<bool>("focus", true);
        const Binding<bool> presented{[b] { return b->presenting(); }, [b](bool on) { b->presenting = on; }};
        std::vector<Node> rows;
        for (int i = 0; i < b->rows(); ++i) {
            const std::string id = "row-" + std::to_string(i);
            rows.push_back(Text(id).frame(FrameSpec{.height = 40}).id(id));
        }
        Node column =
            ScrollView(ScrollOptions{Axis::vertical, true, false, proxy}, LazyVStack({}, std::move(rows)))
                .frame(FrameSpec{.height = 120});
        column.onChange(b->rows(), [proxy](const int& n) {
            proxy->scrollTo("row-" + std::to_string(n - 1), UnitPoint::bottom());
        });
        const auto fitting = [] {
            return FirstFitting(Axis::horizontal,
                                {HStack({Text("Send it again"), Text("Use another email")}),
                                 VStack({Text("Send it again"), Text("Use another email")})});
        };
        Node placed = Placed([](Size s) {
                          return std::vector<Placement>{Placement{Rect{0, 0, s.width / 2, 20}, Text("Left")}};
                      }).frame(FrameSpec{.height = 30});
        Node list =
            List(ListOptions{ListStyle::plain,
                             Binding<std::optional<std::string>>{
                                 [chosen] { return chosen.get(); },
                                 [chosen](std::optional<std::string> t) { chosen.set(std::move(t)); }}},
                 {Text("a").tag("a"), Text("b").tag("b")})
                .frame(FrameSpec{.height = 80});
        Node field = TextField("Notes", notes.binding(), TextFieldOptions{.minLines = 2, .maxLines = 4});
        field.focused(focus.binding());
        Node anchor = Text("Details");
        anchor.popover(presented, [fitting] { return VStack({Text("More"), fitting()}); });
        Node window = VStack({fitting(), std::move(column), std::move(placed), std::move(list),
                              std::move(field), std::move(anchor)});
        window.sheet(presented, [fitting] { return VStack({Text("Sheet"), fitting()}); });
        return window;
    }
};

bool drawsATree(const QObject* o) {
    return qobject_cast<const ViewHost*>(o) || qobject_cast<const NodeView*>(o) ||
           qobject_cast<const SheetDialog*>(o) || qobject_cast<const PopoverWindow*>(o);
}

// Who outlives whom, in the program's own order: a scene's tree is borrowed by its window's host, and the
// tray keeps the program running after its last window. Closing the window takes every widget that draws
// the tree (its views, and the sheet and popover over them) before the tree goes, with what they queued:
// nothing reaches any of them in the turns after, and the window comes back from the tray drawn anew.
TEST(AppWindows, ClosingAWindowTakesWhatDrawsItsTreeBeforeTheTreeGoes) {
    testing::app();
    auto busy = std::make_shared<Busy>();
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [busy] { return Node(BusyWindow{busy}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    QWidget* main = windows.window("main");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isVisible());
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    ASSERT_FALSE(QApplication::quitOnLastWindowClosed()) << "the tray keeps the program";

    // Work queued in the turn the window closes: the column grows and follows its end (to rows not built
    // yet), the sheet and the popover are asked for, and the window takes another size (the first-fitting
    // rows measure again, the placed view is offered it, the field counts its lines again).
    busy->rows = 60;
    busy->presenting = true;
    rt::deliverChanges();
    host->flushNow();
    main->resize(main->size() + QSize(40, 30));
    ASSERT_FALSE(host->presenter().windows().empty()) << "the sheet and the popover are being presented";
    // The host, the widgets under it, and the presentations' windows with theirs.
    std::vector<QPointer<QWidget>> drawing{host};
    std::vector<QWidget*> tops{host};
    for (QWidget* w : host->presenter().windows())
        tops.push_back(w);
    for (QWidget* top : tops) {
        drawing.emplace_back(top);
        for (auto* w : top->findChildren<QWidget*>())
            drawing.emplace_back(w);
    }
    ASSERT_GT(drawing.size(), 20u);
    const QPointer<QWidget> shell = main;

    main->close();
    EXPECT_FALSE(scenes.isOpen("main"));
    EXPECT_EQ(windows.host("main"), nullptr);
    EXPECT_EQ(
        std::count_if(drawing.begin(), drawing.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); }),
        0)
        << "what drew the tree went with the close";
    int left = 0;
    for (QWidget* w : QApplication::allWidgets())
        left += drawsATree(w) ? 1 : 0;
    EXPECT_EQ(left, 0) << "widgets that draw a tree are left";

    // Whatever comes in the turns after finds none of them.
    struct Deliveries : QObject {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            for (QObject* o = watched; o; o = o->parent())
                count += drawsATree(o) ? 1 : 0;
            return QObject::eventFilter(watched, event);
        }
    } deliveries;
    qApp->installEventFilter(&deliveries);
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qApp->removeEventFilter(&deliveries);
    EXPECT_EQ(deliveries.count, 0);
    EXPECT_TRUE(shell.isNull()) << "the empty window went after";

    // The tray brings the window back, drawn from a tree of its own.
    busy->presenting = false;
    scenes.open("main");
    ASSERT_NE(windows.host("main"), nullptr);
    EXPECT_TRUE(windows.window("main")->isVisible());
    testing::settle(*windows.host("main"));
    EXPECT_NE(windows.host("main")->findChild<NodeView*>(), nullptr);
}

// A window closes while the box its file dialog shows over itself ("File not found", in a loop of its own
// under the dialog's accept) is up: the box is done and its loop returns into a dialog still there; the
// dialog and the window go once it has.
TEST(AppWindows, AWindowClosedUnderItsFileDialogsBoxGoesOnceTheBoxsLoopReturns) {
    testing::app();
    struct Importing {
        Node body(Context& c) const {
            auto open = c.state<bool>("open", true);
            return Text("Photos").fileImporter(open.binding(),
                                               FileImporterOptions{{"public.image"}, false, {}});
        }
    };
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [] { return Node(Importing{}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    const auto shown = host->presenter().windows();
    ASSERT_EQ(shown.size(), 1u);
    auto* picker = qobject_cast<FileChooser*>(shown.front());
    ASSERT_NE(picker, nullptr);
    // Where no portal answers (the tests' buses have none), Qt's own dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->ownDialog() != nullptr; }, 10000));
    const QPointer<QFileDialog> chooser = picker->ownDialog();
    const QPointer<QWidget> window = windows.window("main");
    const QTemporaryDir folder;
    chooser->setDirectory(folder.path());
    // Typed into its name field, as a person does (the field may have the keyboard, which selectFile leaves).
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(folder.filePath(QStringLiteral("missing.png")));

    QPointer<QMessageBox> box;
    bool closed = false;
    bool boxLeftUp = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!box)
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (closed) {
            boxLeftUp = true; // ended here, so that the test goes on
            box->done(QDialog::Rejected);
            return;
        }
        closed = true;
        scenes.close("main");
        EXPECT_FALSE(chooser.isNull()) << "the dialog under the box stays while its loop runs";
    });
    watch.start();
    static_cast<QDialog*>(chooser.data())->accept(); // returns once the box's loop has
    watch.stop();
    ASSERT_TRUE(closed) << "the box came up over the dialog";
    EXPECT_FALSE(boxLeftUp) << "the close ended the box";
    EXPECT_FALSE(scenes.isOpen("main"));
    for (int turn = 0; turn < 20 && (chooser || window); ++turn) {
        QTest::qWait(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(chooser.isNull()) << "the dialog went after";
    EXPECT_TRUE(window.isNull()) << "the window went after";
}

// The app's commands for the tests of the keyboard: Ctrl+K shows the Ask panel, Ctrl+, the other window;
// each notes whether a popover still showed as it ran.
struct KeysApp {
    std::shared_ptr<std::vector<std::string>> ran = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<SceneRuntime*> scenes = std::make_shared<SceneRuntime*>(nullptr);
    App app = demoApp(std::make_shared<Opened>());

    KeysApp(std::function<Node()> mainContent, std::function<Node()> panelContent) {
        app.windows[0].content = std::move(mainContent);
        app.panels[0].content = std::move(panelContent);
        WindowScene other;
        other.id = "other";
        other.title = "Settings";
        other.defaultSize = Size{400, 300};
        other.content = [] { return Text("Settings"); };
        app.windows.push_back(other);
        app.commandMenus.push_back(CommandMenu{
            "File", [ran = ran, scenes = scenes] {
                const auto command = [ran, scenes](std::string what, std::string opens) {
                    return [ran, scenes, what, opens] {
                        QWidget* popup = QApplication::activePopupWidget();
                        ran->push_back(what + (popup && popup->isVisible() ? " under a popover" : ""));
                        (*scenes)->open(opens);
                    };
                };
                return std::vector<MenuItem>{
                    MenuItem::button("Ask", command("Ask", "ask"))
                        .withShortcut(KeyboardShortcut{Key("k"), KeyModifiers::command}),
                    MenuItem::button("Settings", command("Settings", "other"))
                        .withShortcut(KeyboardShortcut{Key(","), KeyModifiers::command})};
            }});
    }
};

// Until `done`, or the limit.
bool settled(const std::function<bool()>& done, int limitMs = 2000) {
    return QTest::qWaitFor(done, limitMs);
}

// The control of `view` that takes the keyboard.
QWidget* controlOf(NodeView& view) {
    if (view.focusPolicy() & Qt::TabFocus)
        return &view;
    for (QWidget* w : view.findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    return nullptr;
}

// A command from a popover closes the popover before it runs: what the command brings forward takes the
// keyboard, which the popover would keep.
TEST(AppWindows, ACommandFromAPopoverClosesThePopoverFirst) {
    testing::app();
    auto dismissed = std::make_shared<bool>(false);
    // The business switcher, open once the window shows.
    struct Switcher {
        std::shared_ptr<bool> dismissed;
        Node body(Context& ctx) const {
            auto open = ctx.state<bool>("open", false);
            Binding<bool> shown{[open] { return open.get(); },
                                [open, dismissed = dismissed](bool v) {
                                    *dismissed = *dismissed || !v;
                                    open.set(v);
                                }};
            Node name = Button("Juniper & Salt", [open] { open.set(true); });
            name.testId("switcher").popover(shown, [] {
                return VStack({Text("Fern & Petal"), Text("Me")}).padding(12);
            });
            return name;
        }
    };
    KeysApp keys([dismissed] { return Node(Switcher{dismissed}); }, [] { return Text("Ask me"); });
    SceneRuntime scenes(keys.app, Environment{});
    *keys.scenes = &scenes;
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    NodeView* switcher = host->findTestId("switcher");
    ASSERT_NE(switcher, nullptr);
    QWidget* button = controlOf(*switcher);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_TRUE(settled([&] { return !host->presenter().windows().empty(); }));
    QWidget* popover = host->presenter().windows().front();
    ASSERT_TRUE(settled([&] { return popover->isVisible() && QApplication::focusWidget(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    testing::settle(*host);
    EXPECT_EQ(*keys.ran, std::vector<std::string>{"Ask"});
    EXPECT_TRUE(*dismissed) << "the popover is dismissed";
    EXPECT_TRUE(host->presenter().windows().empty());
    EXPECT_TRUE(settled([&] {
        return QGuiApplication::focusWindow() == windows.window("ask")->windowHandle();
    })) << "the panel has the keyboard";
}

// A command from a modal window brings forward only what can take the keyboard: the window a dialog of its
// own blocks comes with the dialog, which keeps the keyboard; a box that blocks every window (the About box)
// is done with first, whether the window it brings was open or opens now, and what is typed lands there; a
// window opened from a floating panel's dialog comes over the panel.
TEST(AppWindows, ACommandFromAModalWindowBringsForwardWhatCanTakeTheKeyboard) {
    testing::app();
    enum class From { thePanelsDialog, anAboutBox };
    struct Case {
        From from;
        Qt::Key key;
        std::string takesTheKeyboard; // "dialog", or the window's id
        bool askOpen = true;          // the panel is open before the key
    };
    const Case cases[] = {
        {From::thePanelsDialog, Qt::Key_K, "dialog"}, {From::thePanelsDialog, Qt::Key_Comma, "other"},
        {From::anAboutBox, Qt::Key_K, "ask"},         {From::anAboutBox, Qt::Key_K, "ask", false},
        {From::anAboutBox, Qt::Key_Comma, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takesTheKeyboard + (c.askOpen ? "" : " (opening)") +
                     (c.from == From::anAboutBox ? " from the About box" : " from the dialog"));
        // The chat's file dialog, opened once the chat shows.
        struct Chat {
            bool picks;
            Node body(Context& ctx) const {
                auto picking = ctx.state<bool>("picking", false);
                auto typed = ctx.state<std::string>("typed", std::string());
                FileImporterOptions files;
                files.onPicked = [](std::vector<std::string>) {};
                Node chat = VStack({Text("Ask me"), TextField("Ask", typed.binding())});
                chat.fileImporter(picking.binding(), files).onAppear([picking, picks = picks] {
                    if (picks)
                        picking.set(true);
                });
                return chat;
            }
        };
        struct Settings {
            Node body(Context& ctx) const {
                auto typed = ctx.state<std::string>("typed", std::string());
                return VStack({Text("Settings"), TextField("Name", typed.binding())});
            }
        };
        KeysApp keys([] { return Text("Home"); },
                     [picks = c.from == From::thePanelsDialog] { return Node(Chat{picks}); });
        keys.app.windows[1].content = [] { return Node(Settings{}); };
        SceneRuntime scenes(keys.app, Environment{});
        *keys.scenes = &scenes;
        AppearanceMonitor appearance(AppearanceSetting::light);
        AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
        scenes.open("main");
        ViewHost* host = windows.host("main");
        if (c.askOpen) {
            scenes.open("ask");
            host = windows.host("ask");
        }
        ASSERT_NE(host, nullptr);
        testing::settle(*host);
        QPointer<QWidget> modal;
        if (c.from == From::thePanelsDialog) {
            const auto presented = host->presenter().windows();
            ASSERT_EQ(presented.size(), 1u);
            auto* picker = qobject_cast<FileChooser*>(presented.front());
            ASSERT_NE(picker, nullptr);
            // Qt's own, where no portal answers.
            ASSERT_TRUE(QTest::qWaitFor([&] { return picker->ownDialog() != nullptr; }, 10000));
            modal = picker->ownDialog();
        } else {
            auto* about = new QMessageBox(QMessageBox::NoIcon, "About Shop", "Shop 1.0", QMessageBox::Ok);
            about->setAttribute(Qt::WA_DeleteOnClose);
            about->setWindowModality(Qt::ApplicationModal);
            about->show();
            modal = about;
        }
        modal->activateWindow();
        ASSERT_TRUE(settled([&] {
            return QGuiApplication::focusWindow() == modal->windowHandle() && QApplication::focusWidget();
        }));
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
        testing::settle(*host);
        ASSERT_EQ(keys.ran->size(), 1u);
        const QWidget* wanted =
            c.takesTheKeyboard == "dialog" ? modal.data() : windows.window(c.takesTheKeyboard);
        ASSERT_NE(wanted, nullptr);
        EXPECT_TRUE(settled([&] { return QGuiApplication::focusWindow() == wanted->windowHandle(); }))
            << "the keyboard is in " << c.takesTheKeyboard;
        if (c.from == From::anAboutBox)
            EXPECT_TRUE(settled([&] { return !modal || !modal->isVisible(); })) << "the box is done with";
        else
            EXPECT_TRUE(modal->isVisible()) << "the dialog stays";
        if (c.takesTheKeyboard != "dialog") {
            // What the person types next lands in the window's field.
            if (ViewHost* opened = windows.host(c.takesTheKeyboard))
                testing::settle(*opened);
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(field && field->window() == wanted) << "a field of the window has the keyboard";
            QTest::keyClicks(field, "hours");
            EXPECT_EQ(field->text(), QStringLiteral("hours"));
        }
        if (c.takesTheKeyboard == "other" && c.from == From::thePanelsDialog) {
            EXPECT_FALSE(windows.window("ask")->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
                << "the settings come over the panel";
        }
        if (c.from == From::anAboutBox)
            delete modal.data();
    }
}

// A file dialog opened from a page gives the keyboard back to the page's field as it ends, its cursor where
// it was and nothing of its text selected: the next key the person types replaces nothing.
TEST(AppWindows, AFileDialogGivesAFieldTheKeyboardBackWithItsCursorAndSelectionAsTheyWere) {
    testing::app();
    struct Page {
        Node body(Context& c) const {
            auto open = c.state<bool>("open", false);
            auto name = c.state<std::string>("name", std::string("Winter tyre"));
            Node page = VStack({TextField("Name", name.binding()).testId("name"),
                                Button("Add a photo", [open] {
                                    open.set(true);
                                }).keyboardShortcut(Key("o"), KeyModifiers::command)});
            page.fileImporter(open.binding(), FileImporterOptions{{"public.image"}, false, {}});
            return page;
        }
    };
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [] { return Node(Page{}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    auto* field = host->findTestId("name")->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    struct Case {
        int cursor;
        int start, length; // a selection, none at -1
    };
    for (const Case c : {Case{3, -1, 0}, Case{11, 7, 4}, Case{7, 7, 4}}) {
        SCOPED_TRACE(std::to_string(c.cursor) + " " + std::to_string(c.start));
        windows.window("main")->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        if (c.start < 0)
            field->setCursorPosition(c.cursor);
        else if (c.cursor == c.start)
            field->setSelection(c.start + c.length, -c.length);
        else
            field->setSelection(c.start, c.length);
        testing::settle(*host);
        // Opened by a key from the field, which has the keyboard then.
        QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
        testing::settle(*host);
        const auto shown = host->presenter().windows();
        ASSERT_EQ(shown.size(), 1u);
        auto* picker = qobject_cast<FileChooser*>(shown.front());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->ownDialog() != nullptr; }, 10000));
        const QPointer<QFileDialog> chooser = picker->ownDialog();
        ASSERT_TRUE(settled([&] { return QApplication::activeModalWidget() == chooser.data(); }));
        chooser->reject();
        ASSERT_TRUE(settled([&] { return QApplication::focusWidget() == field; })) << "the field has it back";
        testing::settle(*host);
        EXPECT_EQ(field->cursorPosition(), c.cursor);
        EXPECT_EQ(field->selectionStart(), c.start);
        EXPECT_EQ(field->selectionLength(), c.start < 0 ? 0 : c.length);
        EXPECT_EQ(field->text(), QStringLiteral("Winter tyre"));
    }
}

// A sheet over a sheet gives the keyboard back to the sheet under it, even where the window manager gives it
// to the window under both, and to the control there it came from, which shows that it has it.
TEST(AppWindows, ASheetOverASheetGivesTheKeyboardBackToTheSheetUnderIt) {
    testing::app();
    struct Services {
        Node body(Context& c) const {
            auto outer = c.state<bool>("outer", true);
            auto inner = c.state<bool>("inner", false);
            return Text("Bookings").sheet(outer.binding(), [inner] {
                Node edit = Button("Edit hours", [inner] { inner.set(true); });
                edit.testId("edit");
                Node body = VStack({Text("Services and hours"), edit});
                body.padding(20).sheet(inner.binding(), [] { return Text("A service").padding(20); });
                return body;
            });
        }
    };
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [] { return Node(Services{}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    QWidget* outer = host->presenter().windows().front();
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == outer->windowHandle(); }));
    NodeView* edit = host->presenter().findTestId("edit");
    ASSERT_NE(edit, nullptr);
    QWidget* button = controlOf(*edit);
    ASSERT_NE(button, nullptr);
    // The person tabs to "Edit hours" and presses it: the service's sheet opens over the sheet.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    testing::settle(*host);
    ASSERT_EQ(host->presenter().windows().size(), 2u);
    QWidget* service = nullptr;
    for (QWidget* w : host->presenter().windows())
        if (w != outer)
            service = w;
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == service->windowHandle(); }));
    QTest::keyClick(service, Qt::Key_Escape);
    testing::settle(*host);
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    // As the service's sheet closes, the window manager gives the keyboard to the main window.
    windows.window("main")->activateWindow();
    EXPECT_TRUE(settled([&] { return QGuiApplication::focusWindow() == outer->windowHandle(); }))
        << "the sheet under it has the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), button) << "on the control it came from";
    bool ring = false;
    for (const auto* frame : outer->findChildren<QFocusFrame*>())
        ring = ring || (frame->isVisible() && frame->widget() == edit);
    EXPECT_TRUE(ring) << "which shows that it has it";
}

// Two sheets of one window (a service's sheet opened over the set-up sheet, both the main window's): the one
// shown last holds the window, and Qt blocks the other, so the keyboard goes to the last.
TEST(AppWindows, OfTwoSheetsOfOneWindowTheLastShownHoldsIt) {
    testing::app();
    QWidget main;
    main.resize(300, 200);
    main.show();
    QDialog first(&main), second(&main);
    for (QDialog* d : {&first, &second}) {
        d->setWindowModality(Qt::WindowModal);
        d->show();
    }
    ASSERT_TRUE(main.windowHandle() && second.windowHandle());
    EXPECT_EQ(KeyboardReturn::blockerOf(*main.windowHandle()), second.windowHandle());
    second.hide();
    EXPECT_EQ(KeyboardReturn::blockerOf(*main.windowHandle()), first.windowHandle()) << "once it goes";
}

// A sheet kept on top to come over a floating panel is kept so no longer once the panel hides: it would stay
// above every other program.
TEST(AppWindows, ASheetKeptOverAFloatingPanelIsNoLongerOnTopOnceThePanelHides) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [] {
        Binding<bool> open{[] { return true; }, [](bool) {}};
        return Text("Underneath").sheet(open, [] { return Text("New booking").padding(20); });
    };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    scenes.open("ask");
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    const auto presented = host->presenter().windows();
    ASSERT_EQ(presented.size(), 1u);
    QWidget* sheet = presented.front();
    ASSERT_TRUE(settled([&] { return sheet->isVisible() && sheet->windowHandle(); }));
    sheet->activateWindow();
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == sheet->windowHandle(); }));
    ASSERT_TRUE(sheet->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)) << "over the panel";
    scenes.hide("ask");
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// A sheet of the window under a floating panel comes over the panel, the panel still floating over the
// window; once the panel hides, the sheet is kept on top no longer.
TEST(AppWindows, ASheetOfTheWindowUnderAFloatingPanelComesOverItAndThePanelStillFloats) {
    testing::app();
    auto open = std::make_shared<rt::Prop<bool>>(false);
    App app = demoApp(std::make_shared<Opened>());
    struct Underneath {
        std::shared_ptr<rt::Prop<bool>> open;
        Node body(Context&) const {
            auto shown = open;
            Binding<bool> binding{[shown] { return shown->get(); }, [shown](bool v) { *shown = v; }};
            return Text("Underneath").sheet(binding, [] {
                return Text("Sign in on a computer").padding(20);
            });
        }
    };
    app.windows[0].content = [open] { return Node(Underneath{open}); };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    scenes.open("ask");
    QWidget* panel = windows.window("ask");
    ViewHost* host = windows.host("main");
    ASSERT_TRUE(panel && host);
    testing::settle(*host);
    ASSERT_TRUE(settled([&] { return panel->isVisible() && panel->windowHandle(); }));
    panel->activateWindow();
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }));
    ASSERT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)) << "the panel floats";
    // The sheet is asked for while the panel keeps the keyboard.
    *open = true;
    testing::settle(*host);
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    QWidget* shown = host->presenter().windows().front();
    ASSERT_TRUE(settled([&] { return shown->isVisible() && shown->windowHandle(); }));
    EXPECT_TRUE(shown->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)) << "the sheet floats";
    windows.window("main")->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
        << "the panel still floats over the window";
    EXPECT_TRUE(shown->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)) << "and the sheet over it";
    scenes.hide("ask");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// A window that closes by itself while another program has the keyboard leaves it there.
TEST(AppWindows, NoWindowTakesTheKeyboardBackWhileAnotherProgramHasIt) {
    testing::app();
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "another program has the keyboard" : "the program has it");
        KeyboardReturn keyboard;
        QWidget main;
        main.show();
        main.activateWindow();
        ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));
        keyboard.noteFocus(main.windowHandle());
        QWidget question(&main, Qt::Dialog);
        question.setWindowModality(Qt::WindowModal);
        question.show();
        question.activateWindow();
        ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == question.windowHandle(); }));
        keyboard.noteFocus(question.windowHandle());
        if (elsewhere)
            keyboard.noteFocus(nullptr);
        question.hide();
        const bool back = settled([&] { return QGuiApplication::focusWindow() == main.windowHandle(); },
                                  elsewhere ? 300 : 2000);
        EXPECT_EQ(back, !elsewhere);
    }
}

// A dialog the desktop shows for the program (no window of its own, as GNOME's file chooser) gives the
// keyboard back to the window it was shown for as it ends: the program never saw it take the keyboard.
TEST(AppWindows, ADesktopsDialogGivesTheKeyboardBackToItsWindowAsItEnds) {
    testing::app();
    QWidget main, elsewhere;
    main.show();
    elsewhere.show();
    // As Qt shows a dialog the desktop draws: its window is the program's, never put on the screen.
    QDialog chooser(&main);
    chooser.setAttribute(Qt::WA_DontShowOnScreen);
    chooser.setWindowModality(Qt::WindowModal);
    chooser.open();
    followDesktopDialog(chooser, main);
    elsewhere.activateWindow();
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == elsewhere.windowHandle(); }));
    chooser.done(QDialog::Rejected);
    EXPECT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));
}

// As the desktop's dialog ends the window manager may give the keyboard to another window of the program, a
// moment before or after the program hears of the end: what the person types then goes to the window the
// dialog was shown for, which takes the keyboard back; a click of theirs in the other window is their
// choice, and what they type after it stays there.
TEST(AppWindows, KeysTypedAsTheDesktopsDialogEndsGoWhereTheyCameFrom) {
    testing::app();
    enum class Fallback { beforeTheEnd, afterTheEnd, thenAClick };
    for (const Fallback fallback : {Fallback::beforeTheEnd, Fallback::afterTheEnd, Fallback::thenAClick}) {
        SCOPED_TRACE(fallback == Fallback::beforeTheEnd  ? "the window manager falls back before the end"
                     : fallback == Fallback::afterTheEnd ? "the window manager falls back after the end"
                                                         : "then the person clicks the other window");
        KeyboardReturn keyboard;
        const auto followed = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &keyboard,
                                               [&keyboard](QWindow* w) { keyboard.noteFocus(w); });
        QWidget main, elsewhere;
        auto* composer = new QLineEdit(&main);
        auto* other = new QLineEdit(&elsewhere);
        main.show();
        elsewhere.show();
        main.activateWindow();
        composer->setFocus();
        ASSERT_TRUE(settled([&] { return QApplication::focusWidget() == composer; }));
        QDialog chooser(&main);
        chooser.setAttribute(Qt::WA_DontShowOnScreen);
        chooser.setWindowModality(Qt::WindowModal);
        chooser.open();
        returnKeyboardOnEnd(chooser, main);
        followDesktopDialog(chooser, main);
        const auto fallBack = [&] {
            elsewhere.activateWindow();
            return settled([&] { return QGuiApplication::focusWindow() == elsewhere.windowHandle(); });
        };
        if (fallback == Fallback::beforeTheEnd) {
            ASSERT_TRUE(fallBack());
            QTest::keyClicks(other, "z");
            chooser.done(QDialog::Rejected);
            QTest::keyClicks(QApplication::focusWidget(), "q");
        } else {
            // The person types at once, as the other window has the keyboard.
            bool typed = false;
            const auto typing =
                QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &main, [&](QWindow* w) {
                    if (w != elsewhere.windowHandle() || typed)
                        return;
                    typed = true;
                    if (fallback == Fallback::thenAClick)
                        QTest::mouseClick(other, Qt::LeftButton);
                    QTest::keyClicks(other, "zq");
                });
            chooser.done(QDialog::Rejected);
            elsewhere.activateWindow();
            ASSERT_TRUE(settled([&] { return typed; }));
            QObject::disconnect(typing);
        }
        if (fallback == Fallback::thenAClick) {
            EXPECT_FALSE(
                settled([&] { return QGuiApplication::focusWindow() != elsewhere.windowHandle(); }, 300))
                << "the window clicked keeps the keyboard";
            EXPECT_EQ(other->text(), "zq");
            EXPECT_EQ(composer->text(), "");
        } else {
            EXPECT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }))
                << "the window the dialog was shown for has the keyboard again";
            EXPECT_EQ(composer->text(), "zq") << "what was typed is in its field, in order";
            EXPECT_EQ(other->text(), "");
        }
        QObject::disconnect(followed);
    }
}

// Only a window that comes forward moves the keyboard: a panel in front that grows (an answer streaming in)
// or a window behind that closes leaves it in the window the person went to.
TEST(AppWindows, AWindowThatGrowsOrClosesBehindLeavesTheKeyboardWhereItIs) {
    testing::app();
    enum class Change { thePanelGrows, aWindowBehindCloses };
    for (const Change change : {Change::thePanelGrows, Change::aWindowBehindCloses}) {
        SCOPED_TRACE(change == Change::thePanelGrows ? "the panel grows" : "a window behind closes");
        KeysApp keys([] { return Text("Home"); }, [] { return Text("Ask me"); });
        SceneRuntime scenes(keys.app, Environment{});
        AppearanceMonitor appearance(AppearanceSetting::light);
        AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
        scenes.open("main");
        scenes.open("other");
        scenes.open("ask");
        QWidget* main = windows.window("main");
        ASSERT_TRUE(main && windows.window("ask") && windows.window("other"));
        ASSERT_TRUE(settled([&] { return windows.window("ask")->isVisible(); }));
        // The person clicks into the main window, under the panel.
        main->activateWindow();
        ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
        if (change == Change::thePanelGrows)
            scenes.resize("ask", Size{720, 640});
        else
            scenes.close("other");
        EXPECT_FALSE(settled([&] { return QGuiApplication::focusWindow() != main->windowHandle(); }, 300))
            << "the keyboard left the main window";
    }
}

// The key that closes a window closes a box as Escape does: the About box, and a question, with its Cancel.
TEST(AppWindows, CtrlWClosesABoxAsEscapeDoes) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "the question" : "the About box");
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, "About Shop", "Shop 1.0",
                                                    question ? QMessageBox::NoButton : QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QAbstractButton* cancel = nullptr;
        if (question) {
            box->addButton(QStringLiteral("Sign out"), QMessageBox::DestructiveRole);
            cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        }
        box->show();
        box->activateWindow();
        ASSERT_TRUE(settled(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == box; }));
        QAbstractButton* answered = nullptr;
        QObject::connect(box, &QMessageBox::buttonClicked, [&answered](QAbstractButton* b) { answered = b; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(settled([&] { return !box || !box->isVisible(); })) << "Ctrl+W closes it";
        if (question) {
            EXPECT_EQ(answered, cancel) << "as Cancel";
        }
        delete box.data();
    }
}

// Where the keyboard lands as a window over another closes, its ring shows, also on a control the window
// had not given the keyboard to before.
TEST(AppWindows, WhereTheKeyboardLandsAsAWindowClosesItsRingShows) {
    testing::app();
    App app = demoApp(std::make_shared<Opened>());
    app.windows[0].content = [] {
        Node switcher = Button("Juniper & Salt", [] {});
        switcher.testId("switcher");
        return VStack({switcher, Button("Home", [] {})}).padding(20);
    };
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.open("main");
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    testing::settle(*host);
    QWidget* main = windows.window("main");
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    // The window has nowhere of its own to give the keyboard back to (what had it was built anew).
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    scenes.open("ask");
    ASSERT_TRUE(
        settled([&] { return QGuiApplication::focusWindow() == windows.window("ask")->windowHandle(); }));
    scenes.hide("ask");
    ASSERT_TRUE(settled([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    NodeView* switcher = host->findTestId("switcher");
    ASSERT_NE(switcher, nullptr);
    ASSERT_TRUE(settled([&] { return QApplication::focusWidget() && QApplication::focusWidget() != main; }));
    EXPECT_TRUE(switcher == QApplication::focusWidget() ||
                switcher->isAncestorOf(QApplication::focusWidget()));
    bool ring = false;
    for (const auto* frame : main->findChildren<QFocusFrame*>())
        ring = ring || (frame->isVisible() && frame->widget() &&
                        (frame->widget() == switcher || switcher->isAncestorOf(frame->widget())));
    EXPECT_TRUE(ring) << "the control that has the keyboard shows it";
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
