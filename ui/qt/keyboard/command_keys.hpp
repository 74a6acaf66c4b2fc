#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <vector>

#include "ui/core/menu_item.hpp"

namespace tandro::ui::qt {

// The holder of the command keys a window takes while no built menu of its own has them.
inline const QString kCommandKeys = QStringLiteral("tandroCommandKeys");

// The keys of the commands among `items` (in their submenus and sections too) as actions of `window`, owned
// by `keys`: as the menus' actions would take them, each enabled as its command is.
void addCommandKeys(QWidget& window, QObject& keys, const std::vector<MenuItem>& items);

// The window stops taking those keys now, though their actions may be deleted later.
void forgetKeys(QWidget& window, QObject& keys);

// The app's commands are the app's, not a window's: any window the program shows (a panel, a sheet, a
// question, a file dialog, a popover) takes their keys through this, in place of those it took before. A
// key that a view of the window takes already is the view's: the command leaves it there, as a key with two
// owners in one window would do nothing.
void giveCommandKeys(QWidget& window, const std::vector<MenuItem>& commands);

// A key typed while a menu or a list of choices is open (Qt's own shortcuts wait while one is): the item of
// the open menus whose key it is, else the command's, is chosen, every open menu closed first. True when
// it was one's.
bool chooseByKeyInMenu(const QKeyEvent& key, const std::vector<MenuItem>& commands);

} // namespace tandro::ui::qt
