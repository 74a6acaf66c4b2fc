#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/signin/computer_approval.hpp"
#include "TandroApp/signin/sign_in_view.hpp"
#include "TandroDesktopApp/palette/desktop_ask_state.hpp"
#include "TandroDesktopApp/palette/palette_view.hpp"
#include "TandroDesktopApp/palette/palette_vocabulary.hpp"
#include "TandroDesktopApp/permissions/permissions_view.hpp"
#include "TandroDesktopApp/settings/desktop_settings_view.hpp"
#include "TandroDesktopApp/settings/keyboard_pane.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"
#include "tests/TandroDesktopApp/pane_support.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/windows/layout_audit.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace tandro;

namespace {

using qt_test::artifact;

// The desktop's own windows as the program makes them: Settings on each of its panes and the first-run
// window, over a scripted session and fake permissions.
struct DesktopWindows {
    struct Screen {
        std::string name;
        std::function<ui::Node()> make;
        ui::Size size;
    };
    pane_test::ScriptedSession scripted;
    std::vector<Screen> screens;

    DesktopWindows() {
        scripted.answer(
            "GET orgs/b-1/notifications", 200,
            R"({"device":"owner","lockScreen":"hidden","teamDetails":{"on":false,"canChange":true}})");
        scripted.answer("GET me/devices", 200, R"({"devices":[
      {"id":"d-0","label":"Ada’s desktop","kind":"computer","place":"Berlin","lastActiveAt":"2026-03-01T09:30:00Z","current":true},
      {"id":"d-1","label":"Ada’s phone","kind":"phone","place":"Berlin","lastActiveAt":"2026-03-01T09:30:00Z","current":false},
      {"id":"d-2","label":"Shop tablet","kind":"tablet","lastActiveAt":"2026-02-20T09:30:00Z","current":false}]})");
        using enum PermissionStatus;
        auto probe = std::make_shared<platform::FakePermissionProbing>();
        probe->statuses = {
            {DesktopPermission::notifications, allowed}, {DesktopPermission::microphone, allowed},
            {DesktopPermission::contacts, denied},       {DesktopPermission::localNetwork, notNeeded},
            {DesktopPermission::calendars, allowed},     {DesktopPermission::automation, unknown}};
        auto opener = std::make_shared<platform::FakeSettingsOpener>();
        auto me = me_test::importer(SettingsStore::inMemory());
        me->use("u-1");
        me->state.mutate([](MeImportState& s) {
            s.messages = true;
            s.notes = true;
        });
        me->setSelfHandles({"+442079460958", "ada@example.com"});
        for (const auto pane : {DesktopSettingsView::Pane::general, DesktopSettingsView::Pane::notifications,
                                DesktopSettingsView::Pane::keyboard, DesktopSettingsView::Pane::me,
                                DesktopSettingsView::Pane::permissions, DesktopSettingsView::Pane::devices}) {
            auto selection = std::make_shared<DesktopSettingsView::Selection>();
            selection->pane = pane;
            screens.push_back({"desktop-settings-" + DesktopSettingsView::rawValue(pane),
                               [=, session = scripted.session] {
                                   return ui::Node(
                                       DesktopSettingsView{session, nullptr, me, probe, opener, selection,
                                                           [] { return device::ConflictSnapshot{}; }});
                               },
                               ui::Size{DesktopSettingsView::width, DesktopSettingsView::height}});
        }
        // The key prompt over a clash with a desktop shortcut of a long name.
        screens.push_back(
            {"key-prompt",
             [] {
                 const device::KeyChord superSpace{device::KeyCode::space, device::ChordModifiers::command};
                 return ui::Node(ShortcutConflictPrompt{
                     device::ShortcutClash{device::ShortcutClash::SystemShortcut{"Switch input source"},
                                           superSpace},
                     device::KeyChord{device::KeyCode::space,
                                      device::ChordModifiers::command | device::ChordModifiers::shift},
                     [] {}, [](device::KeyChord) {}});
             },
             ui::Size{420, 240}});
        screens.push_back(
            {"desktop-permissions",
             [=] {
                 return ui::Node(PermissionsWindow{std::make_shared<PermissionsModel>(probe, opener), [] {}});
             },
             ui::Size{PermissionsWindow::width, 760}});
    }

    // With the sign-in windows (its start and its code step) and the sheet that approves a computer's
    // sign-in, for the audit on short screens.
    void withSignIn() {
        for (const char* step : {"none", "code-expired"})
            screens.push_back({std::string("sign-in-") + step,
                               [step, session = signedOut.session] {
                                   auto model = SignInModel::make(session);
                                   model->showDemo(step);
                                   return ui::Node(SignInView{model});
                               },
                               ui::Size{1100, 720}});
        scripted.answer(
            "GET auth/device-link/c0de", 200,
            R"({"device":"Ada's laptop","place":"Berlin","sameNetwork":true,"status":"waiting","expiresAt":"x"})");
        const ui::Size sheet = *ComputerApprovalSheet::options().idealSize;
        screens.push_back({"computer-approval",
                           [client = scripted.session->client] {
                               return ui::Node(ComputerApprovalSheet{std::make_shared<ComputerApprovalModel>(
                                   "c0de", client, std::make_shared<FixedConfirm>(true))});
                           },
                           sheet});
    }
    pane_test::ScriptedSession signedOut{false};

    // With the Ask panel's chat and its palette, over the demo's session.
    void withAsk() {
        AppEnvironment dev;
        dev.isDev = true;
        const std::filesystem::path config = folder.path().toStdString();
        demo = Launch::session(
            dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
            LaunchServices{nullptr, std::make_shared<FakeHttpTransport>(), config, config / "cache", {}, {}});
        askState.openPalette(*demo);
        screens.push_back({"palette",
                           [palette = askState.palette.peek()] {
                               return ui::Node(PaletteView{palette, std::string("Ctrl+Space"),
                                                           [](PaletteTarget) {}, [] {}});
                           },
                           ui::Size{720, 470}});
        screens.push_back({"chat",
                           [session = demo] {
                               return ui::Node(AskView{
                                   session->askModel(),
                                   [session](std::string path) { return session->webPage(path); }, [] {}});
                           },
                           ui::Size{760, 580}});
    }
    QTemporaryDir folder;
    std::shared_ptr<SessionModel> demo;
    DesktopAskState askState;
};

} // namespace

// The settings window on each of its panes and the permissions window, in light and in dark, kept under
// test-artifacts/, each control told by its label.
TEST(DesktopWindowsScreenshot, SettingsPanesAndPermissionsInLightAndDark) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    DesktopWindows windows;
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        for (const auto& screen : windows.screens) {
            SCOPED_TRACE(screen.name + (dark ? " dark" : " light"));
            ui::Environment env;
            env.colorScheme = scheme;
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            window.resize(static_cast<int>(screen.size.width), static_cast<int>(screen.size.height));
            window.mount(screen.make());
            window.show();
            test::settle();
            // Each control told by its label.
            for (const auto& fault : qt_test::untoldControls(window))
                ADD_FAILURE() << fault;
            const QImage image = ui::qt::renderWindow(window);
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(artifact(screen.name + (dark ? "-dark.png" : "-light.png")), "PNG"));
        }
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
    EXPECT_FALSE(sink->contains("unknown symbol"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The same windows on short screens (600 and 480 pixels high, and 600 points at 1.5x, a start of this
// program of its own since Qt takes its scale at start), as high as such a screen leaves a window under its
// title bar: the layout audit finds nothing, no text, image or control squeezed below what it needs and
// none out of reach.
TEST(DesktopWindowsScreenshot, EveryWindowWholeOnShortScreens) {
    const bool scaled = std::getenv("TANDRO_SCALED_START") != nullptr;
    if (!scaled) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command =
            "TANDRO_SCALED_START=1 QT_SCALE_FACTOR=1.5 '" + self +
            "' --gtest_filter=DesktopWindowsScreenshot.EveryWindowWholeOnShortScreens";
        EXPECT_EQ(std::system(command.c_str()), 0) << "at 1.5x";
    }
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    DesktopWindows windows;
    windows.withSignIn();
    windows.withAsk();
    QDir().mkpath(artifact("short-screens"));
    // What the window manager's title bar and edges take of the screen's height.
    constexpr int frame = 24;
    for (const int screenHeight : scaled ? std::vector<int>{600} : std::vector<int>{600, 480}) {
        for (const auto& screen : windows.screens) {
            const std::string place = screen.name + " on a screen " + std::to_string(screenHeight) + " high" +
                                      (scaled ? " at 1.5x" : "");
            SCOPED_TRACE(place);
            ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            const int height = std::min(static_cast<int>(screen.size.height), screenHeight - frame);
            window.mount(screen.make());
            window.show();
            test::settle();
            // The rule of the screen's room: the window's least height is never more than the screen has.
            window.setMinimumSize(0, std::min(window.minimumSizeHint().height(), height));
            window.resize(static_cast<int>(screen.size.width), height);
            test::settle();
            EXPECT_EQ(window.height(), height);
            for (const auto& fault : ui::qt::auditLayout(window))
                ADD_FAILURE() << ui::qt::describe(fault);
            std::string file = place;
            std::replace(file.begin(), file.end(), ' ', '-');
            EXPECT_TRUE(ui::qt::renderWindow(window).save(artifact("short-screens/" + file + ".png"), "PNG"));
            // A heading whose window has the room for it shows whole (a prompt's headline wraps).
            for (const auto* text : window.findChildren<ui::qt::TextWidget*>()) {
                if (text->isVisible() && !text->look().text.isEmpty() &&
                    QAccessible::queryAccessibleInterface(const_cast<ui::qt::TextWidget*>(text))->role() ==
                        QAccessible::Heading) {
                    EXPECT_FALSE(text->cutNow()) << text->look().text.toStdString() << " cut";
                }
            }
            // A permission's state beside its row's words keeps its line: the longer words wrap instead.
            for (const auto* text : window.findChildren<ui::qt::TextWidget*>()) {
                const QString& words = text->look().text;
                if (text->isVisible() &&
                    (words == "Set up when you need it" || words == "Not needed" || words == "Off")) {
                    EXPECT_LT(text->height(), 2 * QFontMetrics(text->look().font).lineSpacing())
                        << words.toStdString() << " on lines of its own";
                }
            }
        }
    }
}

// The palette's scope chips read whole at every width of the panel, from its least to its widest: each
// chip's words inside the panel and never cut, however many rows that takes.
TEST(DesktopWindowsScreenshot, ThePalettesScopeChipsReadWholeAtEveryWidth) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    DesktopWindows windows;
    windows.withAsk();
    const auto palette = std::find_if(windows.screens.begin(), windows.screens.end(),
                                      [](const auto& s) { return s.name == "palette"; });
    ASSERT_NE(palette, windows.screens.end());
    QStringList titles;
    for (const auto scope : PaletteScopes::allCases)
        titles << QString::fromStdString(ui::own(PaletteScopes::title(scope)).str());
    for (const int width : {760, 720, 680, 620, 560, 520}) {
        SCOPED_TRACE(width);
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, palette->make(), width, 470);
        test::settle();
        // Each scope's chip: the topmost text of its title (the results below head their groups so too).
        std::map<QString, const ui::qt::TextWidget*> chips;
        for (const auto* text : window.findChildren<ui::qt::TextWidget*>()) {
            if (!text->isVisible() || !titles.contains(text->look().text))
                continue;
            const auto*& chip = chips[text->look().text];
            if (!chip || text->mapTo(&window, QPoint()).y() < chip->mapTo(&window, QPoint()).y())
                chip = text;
        }
        QStringList whole;
        for (const auto& [title, text] : chips) {
            const QRect at(text->mapTo(&window, QPoint()), text->size());
            EXPECT_FALSE(text->cutNow()) << title.toStdString() << " is cut";
            EXPECT_TRUE(window.rect().contains(at)) << title.toStdString() << " leaves the panel";
            if (!text->cutNow() && window.rect().contains(at))
                whole << title;
        }
        for (const QString& title : titles)
            EXPECT_TRUE(whole.contains(title)) << title.toStdString() << " does not read whole";
        EXPECT_TRUE(ui::qt::renderWindow(window).save(
            artifact("palette-chips-" + std::to_string(width) + ".png"), "PNG"));
    }
}
