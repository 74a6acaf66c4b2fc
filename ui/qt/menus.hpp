#pragma once

#include <QMenu>

#include <vector>

#include "ui/core/menu_item.hpp"
#include "ui/qt/symbol_images.hpp"

namespace tandro::ui::qt {

class ColorResolver;

// Fills a menu with entries: actions with their symbols, check marks and shortcuts, submenus, dividers and
// sections (a section is its entries between dividers, under its title when it has one).
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, SymbolImages& symbols, ColorResolver& colors);

} // namespace tandro::ui::qt
