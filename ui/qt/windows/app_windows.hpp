#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log/logger.hpp"
#include "ui/qt/desktop/appearance.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/look/symbol_images.hpp"
#include "ui/qt/windows/floating_panels.hpp"
#include "ui/qt/windows/window_commands.hpp"
#include "ui/scene/scene_runtime.hpp"

namespace tandro::ui::qt {

class ViewHost;

// Draws an app's scenes: a window per open window scene (opened, raised and activated by id; centred at its
// default size the first time), floating panels as tool windows kept on top of the program's windows until
// they are hidden (closing one hides it and keeps its content; a dialog, or a window opened from one, comes
// over it while it has the keyboard), the
// tray item with its menu and a count drawn into its icon, and the menu commands in each window's menu bar.
// Closing the last window leaves the app running in the tray, unless the desktop has no tray at all.
class AppWindows : public QObject {
    Q_OBJECT
public:
    struct Options {
        log::Logger logger;
        // The number drawn on the tray icon; nothing is drawn for zero.
        std::function<int()> trayCount;
        // The tray icon's tooltip (what a screen reader says for it).
        std::function<std::string()> trayTooltip;
        // The app's colours for the tokens of its views (built from its palette).
        TokenResolver colors;
    };

    AppWindows(SceneRuntime& scenes, AppearanceMonitor& appearance, Options options);
    ~AppWindows() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Brings the Qt windows in line with the scenes (called whenever they change).
    void sync();
    // Redraws the tray icon and rebuilds the menus now.
    void refresh();
    // Changes the environment of every window (open or opened later) and redraws the shown ones.
    void changeEnvironment(const std::function<void(Environment&)>& change);

    [[nodiscard]] QWidget* window(const std::string& id) const;
    [[nodiscard]] ViewHost* host(const std::string& id) const;
    // The tray icon, there once a window has painted (finding the desktop's tray asks the session bus).
    [[nodiscard]] QSystemTrayIcon* tray() const { return tray_.get(); }
    // The tray's menu as it is after the last rebuild (rebuilt each time it opens).
    [[nodiscard]] QMenu* trayMenu() const { return trayMenu_.get(); }
    void rebuildTrayMenu();
    // The tray icon for a count, as drawn.
    [[nodiscard]] QPixmap trayPixmap(int count) const;

private:
    struct Shown {
        QPointer<QWidget> window;
        QPointer<ViewHost> host;
    };
    QWidget* create(SceneRuntime::Window& w);
    // A window whose scene closes: what draws its tree goes at once, before the tree.
    void retire(const std::string& id);
    void showTray();
    void applyPalette();
    [[nodiscard]] bool isScene(const QWidget& window) const;

    SceneRuntime& scenes_;
    AppearanceMonitor& appearance_;
    Options options_;
    SymbolImages symbols_;
    std::map<std::string, Shown> shown_;
    FloatingPanels panels_;
    KeyboardReturn keyboard_;
    WindowCommands commands_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QMenu> trayMenu_;
    bool syncing_ = false;
};

} // namespace tandro::ui::qt
