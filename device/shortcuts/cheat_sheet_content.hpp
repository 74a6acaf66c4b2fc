#pragma once

#include "device/shortcuts/shortcut_state.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandro::device {

/// The content of the overlay that lists every shortcut, in four titled groups.
namespace CheatSheetContent {

struct Row {
    std::string id;
    std::string title;
    std::vector<std::string> keys;
    std::string spoken;
    bool off = false;
    bool clash = false;
    std::optional<std::string> note;
    bool operator==(const Row&) const = default;
};

struct Group {
    std::string title;
    std::vector<Row> rows;
    bool operator==(const Group&) const = default;
};

struct WindowKey {
    std::string title;
    std::optional<std::string> menuTitle;
    std::string keys;
    std::string spoken;
};
/// The keys of the app's own windows and menus.
const std::vector<WindowKey>& windowKeys();

/// `overrides` maps a menu item's title to the chord the person gave it.
std::vector<Group> groups(const ShortcutState& state, const std::set<ShortcutAction>& clashes,
                          const std::map<std::string, KeyChord>& overrides);

} // namespace CheatSheetContent

} // namespace tandro::device
