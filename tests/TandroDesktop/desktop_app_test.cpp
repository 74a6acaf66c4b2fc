#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktop/desktop_app.hpp"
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

#include "TandroApp/voice/live_voice_model.hpp"
#include "platform/websocket/fake_web_socket.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace tandro {
namespace {

using ui::test::AppHost;
namespace by = ui::test::by;

struct DesktopAppTest : ::testing::Test {
    rt::test::World world;
    TempDir folder;
    std::shared_ptr<SettingsStore> standard = SettingsStore::inMemory();
    std::shared_ptr<SessionModel> session = [this] {
        AppEnvironment dev;
        dev.isDev = true;
        return Launch::session(dev, {"tandro", "-TandroLaunch", "demo"}, standard,
                               LaunchServices{nullptr,
                                              std::make_shared<FakeHttpTransport>(),
                                              folder.path(),
                                              folder.path() / "cache",
                                              {},
                                              {}});
    }();
    AppHost* host = nullptr;
    int updates = 0;
    std::shared_ptr<platform::FakePermissionProbing> probe =
        std::make_shared<platform::FakePermissionProbing>();

    DesktopAppParts parts(bool updater) {
        DesktopAppParts p;
        p.session = session;
        p.arguments = {"tandro"};
        p.name = "tandro";
        p.openWindow = [this](const std::string& id) { host->open(id); };
        p.closeWindow = [this](const std::string& id) { host->close(id); };
        if (updater)
            p.checkForUpdates = [this] { ++updates; };
        p.about = [] {};
        p.quit = [] {};
        p.permissionProbe = probe;
        p.settingsOpener = std::make_shared<platform::FakeSettingsOpener>();
        p.me = me_test::importer(SettingsStore::inMemory());
        return p;
    }
    // The app launched with its Ask panel's controller wired in, as the program has them.
    struct Launched {
        std::unique_ptr<AppHost> app;
        std::unique_ptr<AskPanelController> panel;
    };
    std::unique_ptr<Launched> launch(DesktopAppParts& p) {
        auto l = std::make_unique<Launched>();
        p.askPerform = [l = l.get()](PaletteTarget t) { l->panel->perform(std::move(t)); };
        p.askPanelHidden = [l = l.get()] {
            if (l->panel)
                l->panel->panelHidden();
        };
        l->app = std::make_unique<AppHost>(DesktopApp::make(p));
        host = l->app.get();
        l->app->launch();
        l->panel = std::make_unique<AskPanelController>(session, l->app->runtime(), p.askState);
        return l;
    }
    static std::vector<std::string> titles(const std::vector<ui::MenuItem>& items) {
        std::vector<std::string> t;
        for (const auto& i : items)
            if (i.type != ui::MenuItem::Type::divider)
                t.push_back(i.title);
        return t;
    }
};

TEST_F(DesktopAppTest, MenusFollowThePhaseAndTheUpdater) {
    world.runUntilIdle();
    const auto signedIn = parts(true);
    EXPECT_EQ(titles(DesktopApp::fileMenu(signedIn)),
              (std::vector<std::string>{"Ask tandro…", "Needs your OK…", "Quit tandro"}));
    EXPECT_EQ(titles(DesktopApp::editMenu(signedIn)),
              (std::vector<std::string>{"Settings…", "Permissions…"}));
    EXPECT_EQ(titles(DesktopApp::viewMenu(signedIn)), (std::vector<std::string>{"Refresh"}));
    EXPECT_EQ(titles(DesktopApp::helpMenu(signedIn)),
              (std::vector<std::string>{"Check for Updates…", "About tandro"}));
    EXPECT_EQ(titles(DesktopApp::helpMenu(parts(false))), (std::vector<std::string>{"About tandro"}));
    const auto business = DesktopApp::businessMenu(session);
    ASSERT_FALSE(business.empty());
    EXPECT_EQ(business.back().title, "Me");

    session->phase = SessionModel::Phase::signedOut;
    EXPECT_EQ(titles(DesktopApp::fileMenu(signedIn)), (std::vector<std::string>{"Quit tandro"}));
    EXPECT_TRUE(DesktopApp::viewMenu(signedIn).empty());
    EXPECT_TRUE(DesktopApp::businessMenu(session).empty());
    EXPECT_EQ(titles(DesktopApp::editMenu(signedIn)),
              (std::vector<std::string>{"Settings…", "Permissions…"}));
}

TEST_F(DesktopAppTest, CtrlKOpensAFreshPaletteAndEscapeClearsIt) {
    auto p = parts(false);
    const auto launched = launch(p);
    AppHost& app = *launched->app;
    app.settle();
    EXPECT_FALSE(app.isOpen(DesktopApp::askPanel));

    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key("k"), ui::KeyModifiers::command}));
    app.settle();
    EXPECT_TRUE(session->askOpen.peek());
    ASSERT_TRUE(app.isVisible(DesktopApp::askPanel));
    const auto* panel = app.runtime().window(DesktopApp::askPanel);
    EXPECT_EQ(panel->size, DesktopApp::paletteSize);
    EXPECT_EQ(panel->minSize, DesktopApp::panelMinimum);
    EXPECT_TRUE(panel->floating && panel->frameless && panel->clear);
    const auto first = p.askState->palette.peek();
    ASSERT_TRUE(first);
    EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::palette);
    EXPECT_TRUE(app.window(DesktopApp::askPanel).has(ui::test::by::placeholder("Ask tandro or search")));

    // Escape reaches the palette first: it closes the panel, and the next Ctrl+K opens a new palette.
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key::escape(), ui::KeyModifiers::none}));
    app.settle();
    EXPECT_FALSE(session->askOpen.peek());
    EXPECT_FALSE(app.isVisible(DesktopApp::askPanel));
    EXPECT_TRUE(app.isOpen(DesktopApp::askPanel)); // hidden, not closed
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key("k"), ui::KeyModifiers::command}));
    app.settle();
    EXPECT_TRUE(app.isVisible(DesktopApp::askPanel));
    EXPECT_TRUE(app.runtime().window(DesktopApp::askPanel)->recentre);
    EXPECT_NE(p.askState->palette.peek(), first);

    // Hidden from its own window (the renderer's part) it clears askOpen too.
    app.hide(DesktopApp::askPanel);
    app.settle();
    EXPECT_FALSE(session->askOpen.peek());
}

// The palette's footer names the Ask key in force: after the key is changed (as Settings does) the open
// palette names the new one, and none once the key is off.
TEST_F(DesktopAppTest, ThePalettesFooterNamesTheAskKeyInForce) {
    auto shortcut = std::make_shared<GlobalShortcut>(std::make_shared<platform::hotkey::FakeGlobalHotkey>(),
                                                     device::AskShortcut::optionSpace, [] {});
    auto p = parts(false);
    p.shortcutLabel = [shortcut] { return shortcut->label(); };
    const auto launched = launch(p);
    AppHost& app = *launched->app;
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key("k"), ui::KeyModifiers::command}));
    app.settle();
    auto& palette = app.window(DesktopApp::askPanel);
    EXPECT_TRUE(palette.has(by::text("Alt+Space \u00b7 change it in Settings")));
    EXPECT_TRUE(shortcut->useShortcut(device::AskShortcut::controlOptionSpace));
    app.settle();
    EXPECT_TRUE(palette.has(by::text("Alt+Super+Space \u00b7 change it in Settings")));
    EXPECT_FALSE(palette.has(by::text("Alt+Space \u00b7 change it in Settings")));
    EXPECT_TRUE(shortcut->useShortcut(std::nullopt));
    app.settle();
    EXPECT_FALSE(palette.has(by::textContaining("change it in Settings")));
}

// In the palette "sett" finds the Settings page, whose Return opens the settings window and hides the panel;
// a question grows the panel to the chat's size, its top-left kept, and turns it to the chat.
TEST_F(DesktopAppTest, APickIsDoneAndAQuestionTurnsThePanelToTheChat) {
    namespace by = ui::test::by;
    auto p = parts(false);
    const auto launched = launch(p);
    AppHost& app = *launched->app;
    session->askOpen = true;
    app.settle();
    auto& palette = app.window(DesktopApp::askPanel);
    palette.find(by::placeholder("Ask tandro or search")).type("sett");
    app.advance(rt::secs(0.2));
    EXPECT_TRUE(palette.has(by::text("Account, notifications, keys, devices")));
    // In a business the question comes first, the page next.
    EXPECT_EQ(p.askState->palette.peek()->selected()->id, "ask");
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key("downArrow"), ui::KeyModifiers::none}));
    EXPECT_EQ(p.askState->palette.peek()->selected()->id, "page.settings");
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::none}));
    app.settle();
    EXPECT_TRUE(app.isOpen(ui::kSettingsWindow));
    EXPECT_FALSE(session->askOpen.peek());
    EXPECT_FALSE(app.isVisible(DesktopApp::askPanel));

    session->askOpen = true;
    app.settle();
    app.window(DesktopApp::askPanel).find(by::placeholder("Ask tandro or search")).type("How is today?");
    app.settle();
    // The panel has the keys again (the settings window came to the front before).
    app.open(DesktopApp::askPanel);
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::command}));
    app.settle();
    EXPECT_EQ(app.runtime().window(DesktopApp::askPanel)->size, DesktopApp::chatSize);
    // Resized where it stands, not centred again.
    EXPECT_TRUE(app.runtime().window(DesktopApp::askPanel)->resized);
    EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::chat);
    EXPECT_TRUE(session->askOpen.peek());
    EXPECT_FALSE(app.window(DesktopApp::askPanel).has(by::placeholder("Ask tandro or search")));
}

// Files handed to the program open the chat at its size; an open palette turns to the chat in place.
TEST_F(DesktopAppTest, OpenedFilesAskForTheChat) {
    auto p = parts(false);
    AppHost app(DesktopApp::make(p));
    host = &app;
    app.launch();
    AskPanelController controller(session, app.runtime(), p.askState);
    controller.attach({folder.path() / "menu.pdf"});
    app.settle();
    ASSERT_TRUE(app.isVisible(DesktopApp::askPanel));
    EXPECT_EQ(app.runtime().window(DesktopApp::askPanel)->size, DesktopApp::chatSize);
    EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::chat);
    session->askOpen = false;
    app.settle();
    session->askOpen = true;
    app.settle();
    EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::palette);
    controller.attach({folder.path() / "menu.pdf"});
    app.settle();
    EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::chat);
    EXPECT_EQ(app.runtime().window(DesktopApp::askPanel)->size, DesktopApp::paletteSize)
        << "an open panel keeps its size";
}

// "-TandroOpen ask" opens the Ask panel at launch on a fresh palette, as every opening of Ask does;
// "-TandroOpen chat" on the demo turn and its proposal card, and the screen's Close closes the panel. No
// server is needed.
TEST_F(DesktopAppTest, OpeningAskInTheDemoShowsAFreshPaletteAndTheChatTheDemoTurn) {
    namespace by = ui::test::by;
    for (const std::string target : {"ask", "chat"}) {
        SCOPED_TRACE(target);
        AppEnvironment dev;
        dev.isDev = true;
        auto transport = std::make_shared<FakeHttpTransport>();
        const std::vector<std::string> arguments{"tandro", "-TandroLaunch", "demo", "-TandroOpen", target};
        session = Launch::session(
            dev, arguments, standard,
            LaunchServices{nullptr, transport, folder.path(), folder.path() / "cache", {}, {}});
        auto p = parts(false);
        AppHost app(DesktopApp::make(p));
        host = &app;
        app.launch();
        AskPanelController controller(session, app.runtime(), p.askState);
        controller.launchedWith(arguments);
        app.advance(rt::secs(1.5));
        ASSERT_TRUE(session->askOpen.peek());
        ASSERT_TRUE(app.isVisible(DesktopApp::askPanel));
        auto& ask = app.window(DesktopApp::askPanel);
        if (target == "ask") {
            EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::palette);
            EXPECT_EQ(app.runtime().window(DesktopApp::askPanel)->size, DesktopApp::paletteSize);
            EXPECT_FALSE(ask.has(by::text("Has Priya picked up her bike yet?")));
        } else {
            EXPECT_EQ(p.askState->mode.peek(), DesktopAskState::Mode::chat);
            EXPECT_TRUE(ask.has(by::text("Has Priya picked up her bike yet?")));
            EXPECT_TRUE(ask.has(by::testId("approve")));
            ask.find(by::label("Close")).tap();
            app.settle();
            EXPECT_FALSE(session->askOpen.peek());
            EXPECT_FALSE(app.isVisible(DesktopApp::askPanel));
        }
        EXPECT_TRUE(transport->requests().empty()) << "the demo needs no server";
        host = nullptr;
    }
}

// Done in the permissions window closes that window, even when another window is in front.
TEST_F(DesktopAppTest, PermissionsDoneClosesThePermissionsWindow) {
    AppHost app(DesktopApp::make(parts(false)));
    host = &app;
    app.launch();
    app.open(DesktopApp::permissionsWindow);
    app.open(DesktopApp::mainWindow); // the main window is in front now
    app.settle();
    app.window(DesktopApp::permissionsWindow).find(ui::test::by::button("Done")).tap();
    app.settle();
    EXPECT_FALSE(app.isOpen(DesktopApp::permissionsWindow));
    EXPECT_TRUE(app.isOpen(DesktopApp::mainWindow));
}

// Settings… and Permissions… open the desktop windows: the settings tabs and the permission checklist.
TEST_F(DesktopAppTest, TheEditCommandsOpenTheSettingsAndPermissionsWindows) {
    AppHost app(DesktopApp::make(parts(false)));
    host = &app;
    app.launch();
    world.runUntilIdle();
    for (auto& item : DesktopApp::editMenu(parts(false)))
        item.action();
    app.settle();
    ASSERT_TRUE(app.isOpen(ui::kSettingsWindow));
    const auto tabs = app.window(ui::kSettingsWindow)
                          .find(ui::test::by::kind(ui::Kind::TabView))
                          .props<ui::TabProps>()
                          .tabs;
    ASSERT_EQ(tabs.size(), 6u); // signed in (demo): Devices too
    EXPECT_EQ(tabs.front().title, "General");
    EXPECT_EQ(tabs.back().title, "Devices");
    ASSERT_TRUE(app.isOpen(DesktopApp::permissionsWindow));
    EXPECT_TRUE(
        app.window(DesktopApp::permissionsWindow)
            .has(ui::test::by::text("For doing things on your computer (later, only if you use it)")));
    // Every state but the microphone's, which the first-run list asks only when the person presses Turn on.
    EXPECT_EQ(probe->read.size(), 8u);
}

// The lines of a dump that name the original platform: its computer, system, file manager, owner check,
// settings or command key.
std::vector<std::string> platformNames(const std::string& where, const std::string& dump) {
    static const std::vector<std::string> names{"macOS", "Finder", "Touch ID", "System Settings", "\u2318"};
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        if (end == std::string::npos)
            end = dump.size();
        const std::string line = dump.substr(start, end - start);
        bool named = false;
        for (const auto& n : names)
            named = named || line.find(n) != std::string::npos;
        for (std::size_t at = line.find("Mac"); !named && at != std::string::npos;
             at = line.find("Mac", at + 1))
            named = (at == 0 || !letter(line[at - 1])) && (at + 3 >= line.size() || !letter(line[at + 3]));
        if (named)
            found.push_back(where + ": " + line);
        start = end + 1;
    }
    return found;
}

// Every screen of the demo, the sections of the business and of Me, the palette, Ask, the settings and the
// permissions, says its own words in this desktop's words.
TEST_F(DesktopAppTest, NoScreenOfTheDemoNamesTheOriginalPlatform) {
    auto p = parts(false);
    const auto launched = launch(p);
    AppHost& app = *launched->app;
    app.open(DesktopApp::mainWindow);
    app.advance(rt::secs(1));
    std::vector<std::string> found;
    const auto scan = [&](const std::string& where, ui::test::Host& window) {
        window.settle();
        EXPECT_GT(window.dump().size(), 200u) << where << " shows nothing";
        for (auto& line : platformNames(where, window.dump()))
            found.push_back(std::move(line));
    };
    const auto sections = [&](const std::string& space) {
        for (const AppSection s : session->sections.peek()) {
            session->section = s;
            app.advance(rt::secs(1));
            scan(space + " " + std::string(rawValue(s)), app.window(DesktopApp::mainWindow));
        }
    };
    ASSERT_TRUE(session->currentBusiness());
    sections("business");

    session->askOpen = true;
    app.settle();
    scan("palette", app.window(DesktopApp::askPanel));
    EXPECT_TRUE(app.window(DesktopApp::askPanel).has(by::text("On this computer")));
    app.window(DesktopApp::askPanel).find(by::placeholder("Ask tandro or search")).type("How is today?");
    app.settle();
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::command}));
    app.advance(rt::secs(2));
    scan("ask", app.window(DesktopApp::askPanel));
    session->askOpen = false;
    app.settle();

    app.open(ui::kSettingsWindow);
    app.settle();
    auto& settings = app.window(ui::kSettingsWindow);
    const auto tabs = settings.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().tabs;
    for (const auto& tab : tabs) {
        settings.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().select(tab.tag);
        app.advance(rt::secs(1));
        scan("settings " + tab.tag, settings);
    }
    app.open(DesktopApp::permissionsWindow);
    app.settle();
    scan("permissions", app.window(DesktopApp::permissionsWindow));
    EXPECT_TRUE(app.window(DesktopApp::permissionsWindow).has(by::text("Let tandro work on this computer")));

    session->switchTo(Space::me());
    app.advance(rt::secs(1));
    sections("me");

    std::string all;
    for (const auto& line : found)
        all += line + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

// Signing out while Settings shows Devices takes the Devices pane away: the choice moves to General, whose
// form shows, and signing in again does not bring Devices back as the chosen pane.
TEST_F(DesktopAppTest, SigningOutWithDevicesChosenShowsGeneral) {
    AppHost app(DesktopApp::make(parts(false)));
    host = &app;
    app.launch();
    world.runUntilIdle();
    app.open(ui::kSettingsWindow);
    app.settle();
    auto& settings = app.window(ui::kSettingsWindow);
    const auto tabView = [&] { return settings.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>(); };
    tabView().select("devices");
    settings.settle();
    ASSERT_EQ(tabView().selected, "devices");
    ASSERT_FALSE(settings.has(by::button("Sign in\u2026")));

    session->signOutSoon(false);
    app.advance(rt::secs(1));
    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
    EXPECT_EQ(tabView().tabs.size(), 5u);
    EXPECT_EQ(tabView().selected, "general");
    EXPECT_TRUE(settings.has(by::button("Sign in\u2026"))) << "General's form shows\n" << settings.dump();
    EXPECT_TRUE(settings.has(by::text("Version")));
}

// Ctrl+, opens the settings window, from any window that has the menu bar.
TEST_F(DesktopAppTest, CtrlCommaOpensTheSettings) {
    AppHost app(DesktopApp::make(parts(false)));
    host = &app;
    app.launch();
    world.runUntilIdle();
    EXPECT_FALSE(app.isOpen(ui::kSettingsWindow));
    EXPECT_TRUE(app.press(ui::KeyboardShortcut{ui::Key(","), ui::KeyModifiers::command}));
    EXPECT_TRUE(app.isVisible(ui::kSettingsWindow));
}

// The whole binding table, one scope at a time: a window's menu-bar commands with the keys of what it shows
// (the main window in each section of the business and of Me, the settings and permissions windows, the Ask
// panel as palette and as the chat with live voice offered) and the tray menu on its own. No chord starts two
// actions in one scope; Ctrl+Shift+L is the payment link in Sales and the live call in the Ask panel.
TEST_F(DesktopAppTest, NoChordStartsTwoActionsInOneScope) {
    using Bindings = std::map<std::string, std::set<std::string>>;
    const std::function<void(Bindings&, const std::vector<ui::MenuItem>&)> menus =
        [&](Bindings& b, const std::vector<ui::MenuItem>& items) {
            for (const auto& item : items) {
                if (item.shortcut && !item.disabled)
                    b[item.shortcut->describe()].insert("the menu item " + item.title);
                menus(b, item.items);
            }
        };
    const auto views = [](Bindings& b, ui::test::Host& window) {
        for (const auto& e : window.root().findAll(ui::test::Query{}))
            if (e.visible())
                for (const auto& key : e.shortcuts()) {
                    const auto* id = e.modifier<ui::mod::TestId>();
                    b[key.describe()].insert(id ? id->id : e.label().empty() ? e.text() : e.label());
                }
    };
    std::vector<std::string> doubled;
    const auto check = [&](const std::string& scope, const Bindings& b) {
        for (const auto& [chord, actions] : b)
            if (actions.size() > 1) {
                std::string all;
                for (const auto& a : actions)
                    all += " \"" + a + "\"";
                doubled.push_back(scope + ": " + chord + " starts" + all);
            }
    };

    auto p = parts(true);
    const auto launched = launch(p);
    AppHost& app = *launched->app;
    world.runUntilIdle();
    const auto commandsAnd = [&](const std::string& id) {
        Bindings b;
        menus(b, app.runtime().commands());
        views(b, app.window(id));
        return b;
    };
    for (const Space& space : {session->space.peek(), Space::me()}) {
        session->switchTo(space);
        app.settle();
        for (const AppSection section : AppSections::allCases)
            if (session->shows(section)) {
                session->section = section;
                app.settle();
                const Bindings shown = commandsAnd(DesktopApp::mainWindow);
                if (section == AppSection::sales) {
                    EXPECT_TRUE(shown.contains("command+shift+l")) << "the payment link";
                }
                check("the main window on " + std::string(rawValue(section)), shown);
            }
    }
    // Live voice is offered where it has a socket (not in the demo): in the business Ask first opens in.
    session->voiceConnector = std::make_shared<platform::FakeWebSocketConnector>();
    session->switchTo(Space::business(session->businesses.peek().back().id));
    app.settle();
    app.open(ui::kSettingsWindow);
    check("the settings window", commandsAnd(ui::kSettingsWindow));
    app.open(DesktopApp::permissionsWindow);
    check("the permissions window", commandsAnd(DesktopApp::permissionsWindow));

    session->askModel()->gate = AskModel::Gate{AskModel::Gate::ready{}};
    session->askOpen = true;
    app.settle();
    ASSERT_TRUE(app.isVisible(DesktopApp::askPanel));
    Bindings palette;
    views(palette, app.window(DesktopApp::askPanel));
    check("the palette", palette);
    p.askState->openChat();
    app.settle();
    // After the screen's own voice check, which the fake service fails.
    const auto voice = session->liveVoiceModel();
    ASSERT_TRUE(voice);
    voice->check = VoiceCheck{};
    app.settle();
    Bindings chat;
    views(chat, app.window(DesktopApp::askPanel));
    EXPECT_TRUE(chat.contains("command+shift+l")) << "live voice is offered";
    check("the Ask chat", chat);

    Bindings tray;
    menus(tray, app.runtime().trayMenu());
    check("the tray menu", tray);
    EXPECT_TRUE(doubled.empty()) << ::testing::PrintToString(doubled);
}

TEST_F(DesktopAppTest, TheDesktopOnlyDefaultsSuite) {
    struct Case {
        std::vector<std::string> args;
        bool ownSuite;
    };
    const Case cases[] = {{{"tandro", "-TandroLaunch", "demo"}, true},
                          {{"tandro", "-TandroLaunch", "demo", "-TandroLaunch", "freeze"}, true},
                          {{"tandro", "-TandroLaunch"}, false},
                          {{"tandro"}, false},
                          {{"tandro", "-TandroLaunch", "../../escape"}, false},
                          {{"tandro", "-TandroLaunch", "a/b"}, false}};
    for (const auto& c : cases) {
        const auto chosen = DesktopDefaults::choose(c.args, folder.path(), standard);
        EXPECT_EQ(chosen != standard, c.ownSuite) << c.args.back();
    }
    DesktopDefaults::choose({"tandro", "-TandroLaunch", "demo", "-TandroLaunch", "freeze"}, folder.path(),
                            standard)
        ->setBool("k", true);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tandro.launch.demo.json"));
}

} // namespace
} // namespace tandro
