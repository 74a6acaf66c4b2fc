#pragma once

#include <QMainWindow>
#include <QWidget>

#include <functional>

#include "base/log/logger.hpp"
#include "ui/qt/desktop/appearance.hpp"
#include "ui/qt/look/color_resolver.hpp"
#include "ui/qt/look/symbol_images.hpp"
#include "ui/scene/scene_runtime.hpp"

namespace tandro::ui::qt {

// Which keys a window answers: the app's commands, from a scene window's menu bar, and in any other window
// of the program (a panel, a sheet, a question, a file dialog, a popover) as keys of its own.
class WindowCommands {
public:
    WindowCommands(SceneRuntime& scenes, AppearanceMonitor& appearance, log::Logger logger,
                   TokenResolver colors, SymbolImages& symbols)
        : scenes_(scenes), appearance_(appearance), logger_(std::move(logger)), colors_(std::move(colors)),
          symbols_(symbols) {}

    // A scene window's menu bar, with the commands as they are now.
    void fillMenuBar(QMainWindow& window);
    // A window without a menu bar takes the commands' keys all the same.
    void fillCommands(QWidget& window);
    // The window of `focus`, unless it is one of the scenes' (`isScene`), takes the commands' keys once it
    // has the keyboard.
    void keysFor(QWidget* focus, const std::function<bool(const QWidget&)>& isScene);
    // A key typed in an open menu (or a list of choices) of the program chooses the item or the command it is
    // the key of, as it would with the menu closed; true when it did.
    bool keyInMenu(QObject* watched, QEvent* event);
    // The commands changed: the other windows take them the next time they have the keyboard.
    void renew() { ++served_; }

private:
    SceneRuntime& scenes_;
    AppearanceMonitor& appearance_;
    log::Logger logger_;
    TokenResolver colors_;
    SymbolImages& symbols_;
    qulonglong served_ = 1;
};

} // namespace tandro::ui::qt
