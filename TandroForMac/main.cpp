// The desktop program: a Qt application showing the app's scenes, living in the tray.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "TandroApp/kit/view_paint.hpp"
#include "TandroForMac/launch_options.hpp"
#include "TandroForMac/starting_splash.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "ui/qt/app_windows.hpp"
#include "ui/qt/appearance.hpp"
#include "ui/qt/first_paint.hpp"
#include "ui/qt/screenshot.hpp"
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
    main.content = [] { return ui::Node(StartingSplash{}); };
    scenesApp.windows.push_back(std::move(main));
    ui::TrayItem tray;
    tray.symbol = ui::sym::circle_circle_fill;
    tray.menu = [name, open] { return trayMenu(name, open); };
    scenesApp.tray = std::move(tray);

    ui::Environment env;
    env.colorScheme = appearance.scheme();
    ui::SceneRuntime scenes(std::move(scenesApp), std::move(env));
    scenesRef = &scenes;

    ui::qt::AppWindows windows(
        scenes, appearance, ui::qt::AppWindows::Options{logger, {}, [name] { return name; }, &kit::resolve});
    scenes.launch();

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
