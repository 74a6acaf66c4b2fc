#include "TandroDesktop/chrome/first_run.hpp"
#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktop/desktop_app.hpp"

#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroDesktopApp/ask_shortcut_recorder.hpp"
#include "TandroDesktopApp/me/me_importer.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/platform_words.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"
#include "tests/base/temp_dir.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/test/app_host.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;
using device::AskShortcut::optionSpace;

// A demo session signed in on its first start, with an Ask key that clashes with a system shortcut.
struct FirstStart {
    rt::test::World world;
    TempDir folder;
    std::shared_ptr<SessionModel> session;
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    // The first run holds the shortcut weakly: it lives as long as the test.
    std::shared_ptr<GlobalShortcut> shortcut = std::make_shared<GlobalShortcut>(
        std::make_shared<platform::hotkey::FakeGlobalHotkey>(), optionSpace, [] {});
    device::ConflictSnapshot inUse;
    ui::test::AppHost* host = nullptr;
    DesktopAppParts parts;

    FirstStart() {
        AppEnvironment dev;
        dev.isDev = true;
        session = Launch::session(dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
                                  LaunchServices{nullptr,
                                                 std::make_shared<FakeHttpTransport>(),
                                                 folder.path(),
                                                 folder.path() / "cache",
                                                 {},
                                                 {}});
        inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
        parts.session = session;
        parts.arguments = {"tandro"};
        parts.name = "tandro";
        parts.openWindow = [this](const std::string& id) { host->open(id); };
        parts.closeWindow = [this](const std::string& id) { host->close(id); };
        parts.quit = [] {};
        parts.permissionProbe = std::make_shared<platform::FakePermissionProbing>();
        parts.settingsOpener = std::make_shared<platform::FakeSettingsOpener>();
        parts.me = me_test::importer(SettingsStore::inMemory());
        parts.firstRun = std::make_shared<FirstRun>(
            FirstRun::Parts{defaults, shortcut, true, [this] { return inUse; },
                            [this] { host->open(DesktopApp::permissionsWindow); }});
    }
};

// The main window's first run: once signed in the permissions window opens and a clash of the Ask key is
// offered over the main window; Keep closes the prompt.
TEST(FirstRunWindow, TheFirstSignedInStartOpensPermissionsAndPromptsForAClash) {
    FirstStart start;
    auto& session = start.session;
    auto& parts = start.parts;
    auto& defaults = start.defaults;
    ui::test::AppHost app(DesktopApp::make(parts));
    start.host = &app;
    app.launch();
    app.settle();

    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_TRUE(app.isOpen(DesktopApp::permissionsWindow));
    auto& main = app.window(DesktopApp::mainWindow);
    ASSERT_TRUE(main.sheet().has(by::text("Keep Alt+Space")));
    // A desktop shortcut without a name of its own is named as one, and nothing on the window names the
    // original platform.
    EXPECT_TRUE(main.sheet().has(by::text("Alt+Space is a Linux shortcut")));
    for (const std::string mark : {"Mac", "macOS", "Finder", "System Settings", "\u2318"})
        EXPECT_EQ(main.dump().find(mark), std::string::npos) << mark << "\n" << main.dump();
    main.sheet().find(by::text("Keep Alt+Space")).tap();
    app.settle();
    EXPECT_FALSE(parts.firstRun->conflict.peek());
    EXPECT_FALSE(defaults->contains(device::AskShortcut::chordKey)) << "keeping stores nothing";
}

// The prompt's Use gives the Ask key the suggestion everywhere it shows: the hot key, the store and the
// Keyboard pane's row, whose recorder was made before; the prompt's window is titled by the clash.
TEST(FirstRunWindow, UseInThePromptShowsTheNewKeyInTheKeyboardPane) {
    FirstStart start;
    auto& parts = start.parts;
    parts.recorder = std::make_shared<AskShortcutRecorder>(
        start.shortcut->chord(), start.defaults, start.shortcut, [&start] { return start.inUse; }, nullptr);
    ui::test::AppHost app(DesktopApp::make(parts));
    start.host = &app;
    app.launch();
    app.settle();
    auto& main = app.window(DesktopApp::mainWindow);
    EXPECT_EQ(main.title(), "Alt+Space is a Linux shortcut") << "the prompt's window says what it holds";
    const auto suggestion = parts.firstRun->conflict.peek()->suggestion;
    ASSERT_TRUE(suggestion);
    const std::string key = text::platformWords(suggestion->symbols());
    main.sheet().find(by::text("Use " + key)).tap();
    app.settle();
    EXPECT_EQ(start.shortcut->chord(), suggestion);
    EXPECT_EQ(device::AskShortcut::load(*start.defaults, true), suggestion);

    app.open(ui::kSettingsWindow);
    app.settle();
    auto& settings = app.window(ui::kSettingsWindow);
    settings.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().select("keyboard");
    settings.settle();
    EXPECT_EQ(settings.find(by::testId("keycap")).text(), key);
    EXPECT_FALSE(settings.has(by::text("Alt+Space"))) << settings.dump();
}

// The checks wait for the main window's first picture, so that the permissions window is neither built nor
// drawn before it. The clash prompt then waits for the permissions window's first picture in turn: shown
// before it, it would be a window shown by itself while the permissions window still comes forward, which the
// window manager leaves under it. A permissions window that goes before it draws lets it come too.
TEST(FirstRunWindow, ThePermissionsWindowOpensAfterTheMainWindowHasDrawnAndThePromptAfterIt) {
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "the permissions window closed before it drew"
                                 : "the permissions window drew");
        FirstStart start;
        ui::Environment held;
        held.set(ui::windowDrawn, false);
        ui::test::AppHost app(DesktopApp::make(start.parts), held);
        start.host = &app;
        app.launch();
        app.settle();
        ASSERT_EQ(start.session->phase.peek(), SessionModel::Phase::signedIn);
        EXPECT_FALSE(app.isOpen(DesktopApp::permissionsWindow));

        auto& main = app.window(DesktopApp::mainWindow);
        main.changeEnvironment([](ui::Environment& e) { e.set(ui::windowDrawn, true); });
        app.settle();
        ASSERT_TRUE(app.isOpen(DesktopApp::permissionsWindow));
        EXPECT_FALSE(main.presenting(ui::mod::PresentationKind::sheet));
        EXPECT_TRUE(start.parts.firstRun->permissionsComing.peek());

        if (closedFirst)
            app.close(DesktopApp::permissionsWindow);
        else
            app.window(DesktopApp::permissionsWindow).changeEnvironment([](ui::Environment& e) {
                e.set(ui::windowDrawn, true);
            });
        app.settle();
        EXPECT_TRUE(main.presenting(ui::mod::PresentationKind::sheet));
        EXPECT_TRUE(main.sheet().has(by::text("Keep Alt+Space")));
    }
}

} // namespace
} // namespace tandro
