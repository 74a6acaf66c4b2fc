// Where the program's windows open, screen by screen: each screen of the table is a start of this test
// program of its own (Qt's offscreen platform takes its screens at start), opening windows shaped as the
// program's are (the main window, the first-run window, Settings, the sheets over the main window, a
// question, the Ask chat's panel). Each opens whole on its screen's free area, frame and all, and none shows
// a scroll bar: their content fits, or scrolls only in a scroll view of its own.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/observe/changes_pending.hpp"
#include "base/observe/prop.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/windows/app_windows.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

struct Screen {
    std::string name;
    int width = 0, height = 0;
    int dpi = 96;
    const char* scale = "1";
};

const Screen screens[] = {
    {"1400x900", 1400, 900},
    {"1024x600", 1024, 600},
    {"1400x900 at 1.5", 1400, 900, 96, "1.5"},
    {"1400x900 at DPI 144", 1400, 900, 144},
    {"800x480", 800, 480},
};

const char* kScreen = "TANDRO_PLACEMENT_SCREEN";

TEST(WindowPlacement, EveryWindowOpensWholeOnEveryScreen) {
    if (std::getenv(kScreen))
        GTEST_SKIP() << "a start for one screen";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tandro-placement-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const Screen& s : screens) {
        const std::filesystem::path config = folder / ("screen-" + std::to_string(++n) + ".json");
        std::ofstream(config) << R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": )" << s.width
                              << R"(, "height": )" << s.height << R"(, "logicalDpi": )" << s.dpi
                              << R"(, "logicalBaseDpi": 96, "dpr": 1}]})";
        const std::filesystem::path said = folder / ("said-" + std::to_string(n) + ".txt");
        const std::string command = std::string(kScreen) + "='" + s.name +
                                    "' QT_QPA_PLATFORM='offscreen:configfile=" + config.string() +
                                    "' QT_SCALE_FACTOR=" + s.scale + " '/proc/" + std::to_string(::getpid()) +
                                    "/exe' --gtest_filter=WindowPlacement.OnTheScreenItIsGiven >'" +
                                    said.string() + "' 2>&1";
        const int code = std::system(command.c_str());
        std::ifstream in(said);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(code, 0) << s.name << ":\n" << text.str();
        EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << s.name << ":\n" << text.str();
    }
    std::filesystem::remove_all(folder);
}

// Which presentation the main window shows.
struct Presenting : rt::Observable {
    rt::Prop<int> shown{0};
};

Binding<bool> presenting(const std::shared_ptr<Presenting>& p, int which) {
    return {[p, which] { return p->shown() == which; }, [p, which](bool on) { p->shown = on ? which : 0; }};
}

Node rows(int count, double height) {
    std::vector<Node> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            Text("Row " + std::to_string(i)).frame(FrameSpec{.maxWidth = infinity, .minHeight = height}));
    return VStack(std::move(out));
}

// The main window: a sidebar and a detail, each a scroll view, and what it presents over itself.
struct MainLike {
    std::shared_ptr<Presenting> p;
    Node body(Context&) const {
        Node sidebar = ScrollView(rows(6, 32)).frame(FrameSpec{.width = 248});
        sidebar.sheet(
            presenting(p, 1), [] { return ScrollView(rows(3, 60)); },
            SheetOptions{Size{560, 520}, Size{620, 640}, {}, {}});
        Node detail = ScrollView(rows(5, 40));
        Node booking = VStack({Text("New booking"), rows(6, 32)});
        booking.padding(20).frame(FrameSpec{.minWidth = 420});
        detail.sheet(presenting(p, 2), [booking] { return booking; });
        Node root = HStack({std::move(sidebar), std::move(detail)});
        root.sheet(
            presenting(p, 3),
            [] {
                return VStack({Text("Sign in on another computer?"), rows(3, 32)});
            },
            SheetOptions{Size{420, 360}, Size{460, 440}, {}, {}});
        Node outer = VStack({std::move(root)});
        outer.confirmationDialog(presenting(p, 4),
                                 DialogOptions{"Sign out?", true, "You can sign in again.", {}});
        return outer;
    }
};

// The program's windows, by their sizes and their parts that scroll.
App programLike(const std::shared_ptr<Presenting>& p) {
    App app;
    app.name = "tandro";
    WindowScene main;
    main.id = kMainWindow;
    main.title = "Home";
    main.minSize = Size{720, 520};
    main.defaultSize = Size{1100, 720};
    main.opensAtLaunch = true;
    main.content = [p] { return Node(MainLike{p}); };
    app.windows.push_back(main);
    WindowScene firstRun;
    firstRun.id = "permissions";
    firstRun.title = "Let tandro work on this computer";
    firstRun.content = [] {
        Node content = VStack({Text("Let tandro work on this computer").frame(FrameSpec{.minHeight = 110}),
                               rows(9, 52), Text("Done").frame(FrameSpec{.minHeight = 60})});
        content.frame(FrameSpec{.width = 640});
        return content;
    };
    app.windows.push_back(firstRun);
    SettingsScene settings;
    settings.minSize = Size{600, 560};
    settings.content = [] {
        std::vector<Tab> tabs{
            Tab{TabItem{"General", {}, "general"}, [] { return rows(6, 32); }},
            Tab{TabItem{"Permissions", {}, "permissions"}, [] { return ScrollView(rows(14, 52)); }}};
        Node view = TabView(Binding<std::string>{[] { return std::string("general"); }, [](std::string) {}},
                            std::move(tabs));
        view.frame(600, 560);
        return view;
    };
    app.settings = settings;
    PanelScene chat;
    chat.id = "ask";
    chat.title = "Ask tandro";
    chat.size = Size{760, 580};
    chat.minSize = Size{520, 360};
    chat.frameless = true;
    chat.content = [] { return ScrollView(rows(4, 40)); };
    app.panels.push_back(chat);
    return app;
}

// Once shown and framed, the window lies whole within the free area, and no scroll bar shows in it.
void expectWhole(QWidget* w, const std::string& what) {
    ASSERT_NE(w, nullptr) << what;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << what;
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w->frameGeometry()))
        << what << ": " << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " at "
        << w->frameGeometry().x() << ", " << w->frameGeometry().y() << " on a free area of " << area.width()
        << "x" << area.height();
    for (const QScrollBar* bar : w->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isVisible()) << what << ": a scroll bar shows, of " << bar->maximum() << " px";
}

TEST(WindowPlacement, OnTheScreenItIsGiven) {
    const char* screen = std::getenv(kScreen);
    if (!screen)
        GTEST_SKIP() << "run by EveryWindowOpensWholeOnEveryScreen, one start per screen";
    testing::app();
    std::cout << screen << ": a free area of "
              << QGuiApplication::primaryScreen()->availableGeometry().width() << "x"
              << QGuiApplication::primaryScreen()->availableGeometry().height() << std::endl;
    auto p = std::make_shared<Presenting>();
    SceneRuntime scenes(programLike(p), Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    expectWhole(windows.window(kMainWindow), "the main window");
    ViewHost* host = windows.host(kMainWindow);
    const char* sheets[] = {"the approvals sheet", "the new booking sheet", "the computer's approval",
                            "a question"};
    for (int which = 1; which <= 4; ++which) {
        p->shown = which;
        rt::deliverChanges();
        testing::settle(*host);
        const auto shown = host->presenter().windows();
        ASSERT_EQ(shown.size(), 1u) << sheets[which - 1];
        expectWhole(shown.front(), sheets[which - 1]);
        p->shown = 0;
        rt::deliverChanges();
        testing::settle(*host);
    }
    scenes.open("permissions");
    expectWhole(windows.window("permissions"), "the first-run window");
    scenes.open(kSettingsWindow);
    expectWhole(windows.window(kSettingsWindow), "Settings");
    scenes.open("ask");
    expectWhole(windows.window("ask"), "the Ask chat");
}

// The rule itself: the ideal is a wish, the least gives way to the free area; a window belonging to another
// opens centred on it, moved along to stay whole on the screen.
TEST(WindowPlacement, BetweenTheLeastAndTheIdealWithinTheFreeArea) {
    const QMargins frame(1, 24, 1, 1);
    struct Case {
        const char* name;
        QSize least, ideal;
        QRect area;
        std::optional<QPoint> over;
        QRect expected;
    };
    const Case cases[] = {
        {"the ideal where it fits", {560, 520}, {620, 640}, {0, 0, 1400, 900}, {}, {389, 141, 620, 640}},
        {"less than the ideal on a short screen",
         {560, 520},
         {620, 640},
         {0, 0, 1024, 600},
         {},
         {201, 24, 620, 575}},
        {"less than the least on a tiny screen",
         {720, 520},
         {1100, 720},
         {0, 0, 800, 480},
         {},
         {1, 24, 798, 455}},
        {"below a panel at the top", {600, 560}, {600, 560}, {0, 30, 933, 570}, {}, {166, 54, 600, 545}},
        {"over its window, kept on the screen",
         {420, 360},
         {460, 440},
         {0, 0, 1024, 600},
         QPoint(980, 100),
         {563, 24, 460, 440}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placement(c.least, c.ideal, frame, c.area, c.over), c.expected) << c.name;
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// A menu opens under its button, and above it where the room below is too short for it and the room above
// is not shorter; never past the room's side edges.
TEST(WindowPlacement, AMenuOpensUpwardWhereThereIsNoRoomBelow) {
    const QRect room(0, 0, 800, 480);
    const QSize menu(180, 120);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint expected;
    };
    const Case cases[] = {
        {"room below", {40, 100, 30, 30}, {40, 130}},
        {"just room below", {40, 330, 30, 30}, {40, 360}},
        {"no room below", {40, 400, 30, 30}, {40, 280}},
        {"too little either way, more below", {40, 40, 30, 380}, {40, 420}},
        {"too little either way, more above: from the top", {40, 60, 30, 380}, {40, 0}},
        {"past the right edge: moved left", {700, 100, 30, 30}, {620, 130}},
        {"left of the room: at its edge", {-20, 100, 30, 30}, {0, 130}},
        // A menu asked for at a point (a text field's, by the Menu key) at the room's foot opens up to it.
        {"a point at the foot", {40, 470, 0, 0}, {40, 350}},
        {"a point with room below", {40, 200, 0, 0}, {40, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuPlace(menu, c.anchor, room), c.expected) << c.name;
}

} // namespace
} // namespace tandro::ui::qt
