#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/core/menu_item.hpp"
#include "ui/test/element.hpp"

namespace tandro::ui::test {

// Follows titles through menus and submenus (sections count as part of their menu) and runs the last item.
// A disabled item on the way does nothing, as on screen.
void chooseMenuPath(const std::vector<MenuItem>& items, const std::vector<std::string>& path,
                    const std::function<QueryError(const std::string&)>& fail);

} // namespace tandro::ui::test
