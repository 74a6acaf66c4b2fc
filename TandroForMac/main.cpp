// The desktop program: a Qt application showing the app's scenes, living in the tray.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/shell/space_rows.hpp"
#include "TandroApp/signin/sign_in_platform.hpp"
#include "TandroForMac/launch_options.hpp"
#include "TandroForMac/linux_platform.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "ui/qt/app_windows.hpp"
#include "ui/qt/appearance.hpp"
#include "ui/qt/first_paint.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/transfer.hpp"
#include "ui/scene/scene_runtime.hpp"
#include "ui/symbols.hpp"

namespace {

using namespace tandro;

std::string displayName() {
    return AppInfo::main().string(AppInfo::CFBundleDisplayName).value_or("tandro");
}

// The menu of the tray item before anyone is signed in.
std::vector<ui::MenuItem> trayMenu(const std::string& name, std::function<void(const std::string&)> open) {
    std::vector<ui::MenuItem> items;
    items.push_back(ui::MenuItem::button("Not signed in", {}).withDisabled(true));
    items.push_back(ui::MenuItem::divider());
    items.push_back(ui::MenuItem::button("Open " + name, [open] {
                        open("main");
                    }).withShortcut(ui::KeyboardShortcut{ui::Key("o"), ui::KeyModifiers::command}));
    items.push_back(ui::MenuItem::button("Permissions…", [open] { open("permissions"); }));
    items.push_back(ui::MenuItem::button("Settings…", [open] { open(ui::kSettingsWindow); }));
    items.push_back(ui::MenuItem::divider());
    items.push_back(ui::MenuItem::button("Quit " + name, [] {
                        QApplication::quit();
                    }).withShortcut(ui::KeyboardShortcut{ui::Key("q"), ui::KeyModifiers::command}));
    return items;
}

// The Business menu while signed in: the first eight businesses on Ctrl+1 to 8, then Me.
std::vector<ui::MenuItem> businessMenu(const std::shared_ptr<SessionModel>& session) {
    std::vector<ui::MenuItem> items;
    if (session->phase.peek() != SessionModel::Phase::signedIn)
        return items;
    const auto& businesses = session->businesses.peek();
    for (std::size_t i = 0; i < businesses.size() && i < 8; ++i) {
        const int number = *SpaceRows::businessShortcut(i);
        items.push_back(
            ui::MenuItem::button(businesses[i].name,
                                 [session, id = businesses[i].id] { session->switchTo(Space::business(id)); })
                .withShortcut(
                    ui::KeyboardShortcut{ui::Key(std::to_string(number)), ui::KeyModifiers::command}));
    }
    const int me = SpaceRows::meShortcut(businesses.size());
    items.push_back(
        ui::MenuItem::button("Me", [session] {
            session->switchTo(Space::me());
        }).withShortcut(ui::KeyboardShortcut{ui::Key(std::to_string(me)), ui::KeyModifiers::command}));
    return items;
}

rt::Task<void> refreshSession(std::shared_ptr<SessionModel> session) {
    co_await session->refresh();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // For the start-up benchmark: say so at the first paint and end.
    if (qEnvironmentVariableIsSet("TANDRO_EXIT_AFTER_FIRST_PAINT"))
        ui::qt::afterFirstPaint(
            &app,
            [] {
                std::puts("first paint");
                std::fflush(stdout);
                QApplication::exit(0);
            },
            60'000);
    const std::string name = displayName();
    QApplication::setApplicationName(QStringLiteral("tandro"));
    QApplication::setApplicationDisplayName(QString::fromStdString(name));
    QApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));

    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();

    std::vector<std::string> arguments(argv, argv + argc);
    const LaunchOptions launch = LaunchOptions::parse(arguments);
    const log::Logger logger(KitBrand::current().id, "ui");

    // The composition root: the platform's services, the environment and the one session.
    LinuxPlatform platform = makeLinuxPlatform(AppInfo::main());
    const AppEnvironment environment = AppEnvironment::current(AppInfo::main(), *platform.defaults);
    LaunchServices services{platform.secrets, platform.transport, platform.paths.config,
                            platform.paths.cache / "today", platform.runners};
    std::shared_ptr<SessionModel> session =
        Launch::session(environment, arguments, platform.defaults, services);
    // Links handed over on the command line (the desktop's handler of the "tandro" scheme).
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i].starts_with("tandro:") || arguments[i].starts_with("https:"))
            RootView::handleURL(session, arguments[i],
                                [&](const std::string& page) { platform.browser->open(page); });
    // The keep-fresh loop of the menu-bar item, for the life of the program.
    rt::ScopedTask keepFresh(rt::mainQueue(), session->keepFresh(300));

    ui::qt::AppearanceMonitor appearance(ui::qt::appearanceSettingFrom(launch.appearance.value_or("")));

    ui::SceneRuntime* scenesRef = nullptr;
    auto open = [&scenesRef](const std::string& id) {
        if (scenesRef)
            scenesRef->open(id);
    };

    ui::App scenesApp;
    scenesApp.name = name;
    ui::WindowScene main;
    main.id = "main";
    main.title = name;
    main.minSize = ui::Size{720, 520};
    main.defaultSize = ui::Size{1100, 720};
    main.opensAtLaunch = true;
    const SignInPlatform signIn = makeSignInPlatform(environment, platform.transport, platform.browser);
    main.content = [session, arguments, signIn] { return ui::Node(RootView{session, arguments, signIn}); };
    scenesApp.windows.push_back(std::move(main));
    ui::TrayItem tray;
    tray.symbol = ui::sym::circle_circle_fill;
    tray.menu = [name, open] { return trayMenu(name, open); };
    scenesApp.tray = std::move(tray);
    scenesApp.commandMenus.push_back(
        ui::CommandMenu{"Business", [session] { return businessMenu(session); }});

    ui::Environment env;
    env.colorScheme = appearance.scheme();
    env.openURL = [browser = platform.browser](const std::string& url) { browser->open(url); };
    ui::qt::installClipboard(env);
    ui::SceneRuntime scenes(std::move(scenesApp), std::move(env));
    scenesRef = &scenes;

    ui::qt::AppWindows windows(
        scenes, appearance, ui::qt::AppWindows::Options{logger, {}, [name] { return name; }, &kit::resolve});
    scenes.launch();

    // Coming back to the front refreshes the signed-in session.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app,
                     [session](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             rt::spawn(rt::mainQueue(), refreshSession(session));
                     });
    // A sign-out hands the keychain clear to its queue; quitting waits a little for it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [session] { (void)session->finishKeychainWork(rt::secs(3)); });

    if (launch.screenshot) {
        // Without a display: picture the main window once it has drawn, then end.
        const QString path = QString::fromStdString(*launch.screenshot);
        QTimer::singleShot(400, &app, [&windows, path] {
            QWidget* window = windows.window("main");
            const bool ok = window && ui::qt::saveScreenshot(*window, path);
            std::fprintf(ok ? stdout : stderr,
                         ok ? "Screenshot of the main window: %s\n" : "Could not write %s\n",
                         path.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
