/*
 * Walks a menu one title at a time, stepping into a submenu for each title but the last and
 * running the last item's action. Errors are thrown as whatever exception the caller's function
 * builds.
 */
#include "ui/test/menu_path.hpp"

namespace tandro::ui::test {

namespace {

std::string titles(const std::vector<MenuItem>& items) {
    std::string s;
    for (const auto& m : items) {
        if (m.type == MenuItem::Type::divider)
            continue;
        if (!s.empty())
            s += ", ";
        s += "\"" + m.title + "\"";
    }
    return s;
}

// Searches depth first in menu order, so the first match wins where titles repeat. A section is
// searched but cannot be chosen by its own title.
const MenuItem* findItem(const std::vector<MenuItem>& items, const std::string& title) {
    for (const auto& m : items) {
        if (m.type == MenuItem::Type::section) {
            if (const auto* f = findItem(m.items, title))
                return f;
        } else if (m.type != MenuItem::Type::divider && m.title == title) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

void chooseMenuPath(const std::vector<MenuItem>& items, const std::vector<std::string>& path,
                    const std::function<QueryError(const std::string&)>& fail) {
    if (path.empty())
        throw fail("no menu item named");
    const std::vector<MenuItem>* level = &items;
    for (size_t i = 0; i < path.size(); ++i) {
        const MenuItem* item = findItem(*level, path[i]);
        if (!item)
            throw fail("the menu has no item \"" + path[i] + "\"; it has " + titles(*level));
        // Comes before the submenu checks, so a disabled item ends the walk quietly even where the
        // path would otherwise fail.
        if (item->disabled)
            return;
        if (i + 1 == path.size()) {
            if (item->type == MenuItem::Type::submenu)
                throw fail("\"" + path[i] + "\" is a submenu");
            // An item without an action is accepted and does nothing.
            if (item->action)
                item->action();
            return;
        }
        if (item->type != MenuItem::Type::submenu)
            throw fail("\"" + path[i] + "\" is not a submenu");
        level = &item->items;
    }
}

} // namespace tandro::ui::test
