#pragma once

#include <QMenu>

#include <vector>

#include "ui/core/menu_item.hpp"
#include "ui/qt/look/symbol_images.hpp"

namespace tandro::ui::qt {

class ColorResolver;

// On a menu the desktop shows for the program (the tray's, on its panel): a choice in it is an ask made
// outside the program's windows.
inline constexpr const char* kMenuOutside = "tandroMenuOutside";

// Fills a menu with entries: actions with their symbols, check marks and shortcuts, submenus, dividers and
// sections (a section is its entries between dividers, under its title when it has one).
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, SymbolImages& symbols, ColorResolver& colors);

// Where the keyboard starts in a menu that opens: nowhere (opened by a click), or on its first item (opened
// by a key, as Qt's own menus are, so that a screen reader names the item and its place).
enum class MenuStart { none, firstItem };

// Opens a menu of `items` at `at` (on the screen), a child of `owner`, without waiting for it: from the
// point down, or up to it where there is no room below, inside the room the owner's screen (on Wayland, its
// window) gives. A choice runs its item's action; the menu, closed, stays hidden until the owner opens
// another or goes.
void popUpMenu(QWidget& owner, const std::vector<MenuItem>& items, SymbolImages& symbols,
               ColorResolver& colors, QPoint at);

// Opens a menu of `items` under `anchor` (a button's rectangle on the screen), or above it where there is
// no room below, as `popUpMenu` does.
void popUpMenuFrom(QWidget& owner, const std::vector<MenuItem>& items, SymbolImages& symbols,
                   ColorResolver& colors, const QRect& anchor, MenuStart start = MenuStart::none);
// Opens `menu`, made elsewhere (a text field's own) and a child of `owner`, from `anchor` as `popUpMenuFrom`
// does, without waiting for it; closed, it stays as `popUpMenu`'s does.
void popUpOwnMenu(QMenu& menu, QWidget& owner, const QRect& anchor);
// Where a menu of `menu`'s size opens from `anchor` in `room`: under it, its left edges together; above it
// where it does not fit below and has no less room above (from the top of the room where even that is short);
// moved left where it would reach past the room's right edge.
[[nodiscard]] QPoint menuPlace(QSize menu, const QRect& anchor, const QRect& room);

// A menu title as Qt shows it: titles come from data (a business called "Juniper & Salt"), so an "&" is
// shown, never read as the mark of a mnemonic.
QString menuTitle(const std::string& title);

} // namespace tandro::ui::qt
