#include "TandroDesktop/chrome/first_run.hpp"
#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktop/desktop_app.hpp"

#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroDesktopApp/me/me_importer.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"
#include "tests/base/temp_dir.hpp"
#include "ui/test/app_host.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;
using device::AskShortcut::optionSpace;

// The main window's first run: once signed in the permissions window opens and a clash of the Ask key is
// offered over the main window; Keep closes the prompt.
TEST(FirstRunWindow, TheFirstSignedInStartOpensPermissionsAndPromptsForAClash) {
    rt::test::World world;
    TempDir folder;
    AppEnvironment dev;
    dev.isDev = true;
    auto session = Launch::session(
        dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
        LaunchServices{
            nullptr, std::make_shared<FakeHttpTransport>(), folder.path(), folder.path() / "cache", {}, {}});
    auto defaults = SettingsStore::inMemory();
    auto shortcut = std::make_shared<GlobalShortcut>(std::make_shared<platform::hotkey::FakeGlobalHotkey>(),
                                                     optionSpace, [] {});
    device::ConflictSnapshot inUse;
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};

    ui::test::AppHost* host = nullptr;
    DesktopAppParts parts;
    parts.session = session;
    parts.arguments = {"tandro"};
    parts.name = "tandro";
    parts.openWindow = [&](const std::string& id) { host->open(id); };
    parts.closeWindow = [&](const std::string& id) { host->close(id); };
    parts.quit = [] {};
    parts.permissionProbe = std::make_shared<platform::FakePermissionProbing>();
    parts.settingsOpener = std::make_shared<platform::FakeSettingsOpener>();
    parts.me = me_test::importer(SettingsStore::inMemory());
    parts.firstRun =
        std::make_shared<FirstRun>(FirstRun::Parts{defaults,
                                                   shortcut,
                                                   true,
                                                   [&] { return inUse; },
                                                   [&] { host->open(DesktopApp::permissionsWindow); },
                                                   {}});
    ui::test::AppHost app(DesktopApp::make(parts));
    host = &app;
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

} // namespace
} // namespace tandro
