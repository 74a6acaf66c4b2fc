// The desktop program: start-up in a fixed order, the scenes and menus, the Ask panel, crash reports, the
// hang watch, the update hook and the one running instance.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TandroApp/cards/card_payments.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/settings/settings_view.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/signin/sign_in_platform.hpp"
#include "TandroForMac/chrome/app_lifetime.hpp"
#include "TandroForMac/chrome/global_shortcut.hpp"
#include "TandroForMac/chrome/mac_first_run.hpp"
#include "TandroForMac/chrome/menu_bar.hpp"
#include "TandroForMac/chrome/opened_items.hpp"
#include "TandroForMac/crash/crash_reporting.hpp"
#include "TandroForMac/crash/crash_upload.hpp"
#include "TandroForMac/hang/hang_reporting.hpp"
#include "TandroForMac/launch_options.hpp"
#include "TandroForMac/linux_platform.hpp"
#include "TandroForMac/mac_app.hpp"
#include "TandroForMac/single_instance.hpp"
#include "TandroForMac/update/updater.hpp"
#include "TandroMacApp/ask_shortcut_recorder.hpp"
#include "TandroMacApp/settings/me_importer.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "base/env/environment.hpp"
#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "mac/shortcuts/ask_shortcut.hpp"
#include "mac/shortcuts/conflict_reader.hpp"
#include "platform/autostart/login_item.hpp"
#include "platform/hotkey/qt/qt_global_hotkey.hpp"
#include "platform/hotkey/qt/qt_key_capture.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/permissions/settings_opener.hpp"
#include "ui/qt/app_windows.hpp"
#include "ui/qt/appearance.hpp"
#include "ui/qt/first_paint.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/transfer.hpp"
#include "ui/scene/scene_runtime.hpp"

namespace {

using namespace tandro;

std::string displayName() {
    return AppInfo::main().string(AppInfo::CFBundleDisplayName).value_or("tandro");
}

std::string programPath(const std::string& fallback) {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? fallback : path.string();
}

rt::Task<void> refreshSession(std::shared_ptr<SessionModel> session) {
    co_await session->refresh();
}

rt::Task<std::optional<std::string>> fetchBody(std::shared_ptr<HttpTransport> transport, std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    try {
        const HttpResponse response = co_await transport->load(std::move(request));
        if (response.status == 200)
            co_return response.body;
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

rt::Task<void> checkForUpdates(std::shared_ptr<Updater> updater, std::shared_ptr<HttpTransport> transport,
                               std::shared_ptr<Browser> browser, std::string name) {
    const Updater::Result result =
        co_await updater->check([transport](std::string url) { return fetchBody(transport, std::move(url)); },
                                AppInfo::main().text(AppInfo::CFBundleShortVersionString).value_or(""));
    const QString title = QString::fromStdString(name);
    switch (result.outcome) {
    case Updater::Result::Outcome::available: {
        const auto answer =
            QMessageBox::question(nullptr, title,
                                  QString::fromStdString(name + " " + result.version +
                                                         " is available. Open the download page to get it?"));
        if (answer == QMessageBox::Yes)
            browser->open(result.page);
        break;
    }
    case Updater::Result::Outcome::upToDate:
        QMessageBox::information(nullptr, title,
                                 QString::fromStdString("You have the latest version of " + name + "."));
        break;
    case Updater::Result::Outcome::failed:
        QMessageBox::warning(nullptr, title,
                             QStringLiteral("Couldn\u2019t check for updates. Try again later."));
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> arguments(argv, argv + argc);
    const LaunchOptions launch = LaunchOptions::parse(arguments);
    const std::string name = displayName();

    // The restart offer of a stuck instance, shown by a process of its own.
    if (launch.hangAlert)
        return HangRecovery::runAlert(*launch.hangAlert);
    // A restart waits until the instance it replaces has gone.
    if (launch.relaunchAfter)
        HangRecovery::waitForPrevious(*launch.relaunchAfter, rt::secs(10));

    LinuxPlatform platform = makeLinuxPlatform(AppInfo::main());

    // One instance per person: a later start hands its links and files over and ends.
    SingleInstance instance;
    const std::string bundleId = AppInfo::main().string(AppInfo::CFBundleIdentifier).value_or("tandro");
    if (auto folder = SingleInstance::folder(platform.paths.runtime)) {
        const auto items = SingleInstance::forwardable(arguments, std::filesystem::current_path());
        if (instance.claim(*folder, bundleId, items) == SingleInstance::Role::forwarded)
            return 0;
    }

    // For the start-up benchmark: say so at the first paint and end.
    if (qEnvironmentVariableIsSet("TANDRO_EXIT_AFTER_FIRST_PAINT"))
        ui::qt::afterFirstPaint(
            &app,
            [] {
                std::puts("first paint");
                std::fflush(stdout);
                if (!qEnvironmentVariableIsSet("TANDRO_STAY_AFTER_FIRST_PAINT"))
                    QApplication::exit(0);
            },
            60'000);
    QApplication::setApplicationName(QStringLiteral("tandro"));
    QApplication::setApplicationDisplayName(QString::fromStdString(name));
    QApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));

    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    const log::Logger logger(KitBrand::current().id, "ui");

    // Start-up, in order: the update hook, crash reporting, the environment, the session, the chrome (the
    // Ask panel), and last the hang watch.
    auto updater = std::make_shared<Updater>(AppInfo::main());
    utsname system{};
    ::uname(&system);
    const Environment env = Environment::process();
    auto crash = CrashReporting::start(AppInfo::main(),
                                       CrashReporting::Options{platform.paths.data / "crash-reports",
                                                               env.get("HOME").value_or(""), system.sysname,
                                                               system.release, &postCrashReport, true});
    const AppEnvironment environment = AppEnvironment::current(AppInfo::main(), *platform.defaults);
    LaunchServices services{platform.secrets, platform.transport, platform.paths.config,
                            platform.paths.cache / "today", platform.runners};
    std::shared_ptr<SessionModel> session =
        Launch::session(environment, arguments, platform.defaults, services);
    // The one card-payments coordinator. No card-terminal kit exists for Linux, so it gets no kit factory:
    // no reader is offered and every card operation answers `notSupported`.
    const auto cards = std::make_shared<CardPayments>(ReaderStore(platform.defaults), nullptr,
                                                      CardPayments::tapToPayBuild(AppInfo::main()));
    // The desktop-only keys (the Ask hot key and its first-run check) live here.
    const auto macDefaults = MacDefaults::choose(arguments, platform.paths.config, platform.defaults);

    auto openPage = [browser = platform.browser](const std::string& page) { browser->open(page); };
    ui::SceneRuntime* scenesRef = nullptr;
    auto showMain = [&scenesRef] {
        if (scenesRef)
            scenesRef->open(MacApp::mainWindow);
    };
    const OpenedItems::Hooks opened{showMain, openPage};
    // Links and files handed over on the command line (the desktop's handler of the "tandro" scheme).
    OpenedItems::open(session, SingleInstance::forwardable(arguments, std::filesystem::current_path()),
                      opened);

    // The Ask hot key: signed in it opens Ask, otherwise it brings the main window (and sign-in) forward.
    // Only a default chord that is taken falls back to the alternatives, in memory only.
    auto shortcut = std::make_shared<GlobalShortcut>(
        std::shared_ptr<platform::hotkey::GlobalHotkey>(platform::hotkey::makeQtGlobalHotkey()), std::nullopt,
        [weak = std::weak_ptr<SessionModel>(session), showMain] {
            const auto s = weak.lock();
            if (!s)
                return;
            if (s->phase.peek() == SessionModel::Phase::signedIn)
                s->askOpen = true;
            else
                showMain();
        });
    (void)mac::AskShortcut::startUp(*shortcut, mac::AskShortcut::load(*macDefaults, environment.isDev),
                                    environment.isDev);
    std::shared_ptr<platform::hotkey::DesktopShortcutSource> desktopKeys =
        platform::hotkey::makeGSettingsShortcutSource();
    auto snapshot = [desktopKeys] { return mac::ConflictReader::snapshot(*desktopKeys); };
    auto recorder = std::make_shared<AskShortcutRecorder>(shortcut->chord(), macDefaults, shortcut, snapshot,
                                                          makeLoggingAnnouncer());

    ui::qt::AppearanceMonitor appearance(ui::qt::appearanceSettingFrom(launch.appearance.value_or("")));

    std::function<void()> panelHidden;
    MacAppParts parts;
    parts.session = session;
    parts.arguments = arguments;
    parts.name = name;
    parts.signIn = makeSignInPlatform(environment, platform.transport, platform.browser);
    parts.openWindow = [&scenesRef](const std::string& id) {
        if (scenesRef)
            scenesRef->open(id);
    };
    parts.closeWindow = [&scenesRef](const std::string& id) {
        if (scenesRef)
            scenesRef->close(id);
    };
    if (updater->controller())
        parts.checkForUpdates = [updater, transport = platform.transport, browser = platform.browser, name] {
            rt::spawn(rt::mainQueue(), checkForUpdates(updater, transport, browser, name));
        };
    parts.about = [name] {
        QMessageBox::about(nullptr, QString::fromStdString("About " + name),
                           QString::fromStdString(name + " " + TANDRO_VERSION));
    };
    parts.quit = [] { QApplication::quit(); };
    parts.askPanelHidden = [&panelHidden] {
        if (panelHidden)
            panelHidden();
    };
    // Permissions are read from the desktop's own services; their settings open in GNOME Settings.
    parts.permissionProbe = platform::makeLinuxPermissions(
        platform::makeLinuxDesktopFacts(),
        std::filesystem::path(env.get("HOME").value_or("")) / "Library/Messages/chat.db");
    parts.settingsOpener = platform::makeControlCenterOpener();
    auto meImporter = std::make_shared<MeImporter>(macDefaults);
    parts.me = meImporter;
    parts.recorder = recorder;
    parts.shortcutSnapshot = snapshot;
    parts.capture = platform::hotkey::makeQtKeyCapture();
    parts.shortcutLabel = [shortcut] { return shortcut->label(); };
    // The first signed-in start opens the permissions window once and checks the Ask key for a clash once.
    parts.firstRun =
        std::make_shared<MacFirstRun>(MacFirstRun::Parts{macDefaults,
                                                         shortcut,
                                                         environment.isDev,
                                                         snapshot,
                                                         [&scenesRef] {
                                                             if (scenesRef)
                                                                 scenesRef->open(MacApp::permissionsWindow);
                                                         },
                                                         {}});
    // Keep-fresh and the Me import run for the life of the program, tray or no tray.
    AppLifetime lifetime(session, meImporter);

    ui::Environment uiEnv;
    uiEnv.colorScheme = appearance.scheme();
    uiEnv.openURL = openPage;
    uiEnv.set(browserEnvironment, std::shared_ptr<const Browser>(platform.browser));
    // Open at login: the desktop's autostart entry of this program.
    uiEnv.set(loginItemsEnvironment,
              std::make_shared<LoginItems>(
                  LoginItems{platform::makeXdgAutostart(
                                 platform.paths.config.parent_path(),
                                 platform::AutostartEntry{bundleId, name, programPath(arguments.front())}),
                             platform.runners.workspace}));
    ui::qt::installClipboard(uiEnv);
    ui::SceneRuntime scenes(MacApp::make(parts), std::move(uiEnv));
    scenesRef = &scenes;

    // The tray icon carries the waiting count, and what a screen reader says for it as its tooltip.
    auto trayState = [session, name, shortcut] {
        return MenuBarState::of(*session, name, shortcut->label());
    };
    ui::qt::AppWindows windows(
        scenes, appearance,
        ui::qt::AppWindows::Options{
            logger, [trayState] { return static_cast<int>(MenuBarLabel::count(trayState())); },
            [trayState] { return MenuBarLabel::accessibilityLabel(trayState()); }, &kit::resolve});
    std::function<void()> redrawTray;
    rt::Tracker trayTracker([&redrawTray] { redrawTray(); });
    redrawTray = [&trayTracker, &windows, trayState] {
        (void)trayTracker.track(trayState);
        windows.refresh();
    };
    redrawTray();
    AskPanelController askPanel(session, scenes);
    panelHidden = [&askPanel] { askPanel.panelHidden(); };
    scenes.launch();

    // A later start's links and files: files to Ask's chat, links to the session (the main window or the
    // browser).
    instance.onItems([session, opened](const std::vector<std::string>& items) {
        OpenedItems::open(session, items, opened);
    });

    // Coming back to the front refreshes the signed-in session.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app,
                     [session](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             rt::spawn(rt::mainQueue(), refreshSession(session));
                     });
    // A sign-out hands the keychain clear to its queue; quitting waits a little for it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [session] { (void)session->finishKeychainWork(rt::secs(3)); });

    // Last: the hang watch, unless a debugger is attached.
    const std::string program = programPath(arguments.front());
    HangRecovery::Hooks hooks;
    hooks.show = [program](const std::string& appName) { return HangRecovery::spawnAlert(program, appName); };
    hooks.wait = [](rt::Duration d) { std::this_thread::sleep_for(d); };
    hooks.relaunch = [program, arguments] {
        HangRecovery::relaunch(HangRecovery::relaunchArguments(program, arguments, ::getpid()));
    };
    const auto hangLogger = log::Logger(KitBrand::current().id, "hangs");
    const auto watch = HangReporting::start(
        environment.displayName, crash, hangLogger,
        [](std::function<void()> job) { rt::mainQueue().post(std::move(job)); }, hooks);

    if (launch.screenshot) {
        // Without a display: picture the main window once it has drawn, then end.
        const QString path = QString::fromStdString(*launch.screenshot);
        QTimer::singleShot(400, &app, [&windows, path] {
            QWidget* window = windows.window(MacApp::mainWindow);
            const bool ok = window && ui::qt::saveScreenshot(*window, path);
            std::fprintf(ok ? stdout : stderr,
                         ok ? "Screenshot of the main window: %s\n" : "Could not write %s\n",
                         path.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
