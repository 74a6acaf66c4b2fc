#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/geometry.hpp"
#include "ui/core/menu_item.hpp"
#include "ui/core/node.hpp"

namespace tandro::ui {

// A kind of window the app can open, by id. A window scene has one window at most.
struct WindowScene {
    std::string id{};
    std::string title{};
    Size minSize{};
    Size defaultSize{};
    std::function<Node()> content;
    bool opensAtLaunch = false;
};

// The settings window ("settings" is its id for openWindow).
struct SettingsScene {
    std::string title = "Settings";
    Size minSize{};
    std::function<Node()> content;
};

// A floating panel kept above other windows. Hiding it keeps its content and state; only closing ends them.
struct PanelScene {
    std::string id{};
    std::string title{};
    Size size{};
    bool floating = true;
    bool hidesWhenInactive = false;
    std::function<Node()> content;
    // The smallest size it can be given; its first size when left empty.
    Size minSize{};
    // Without the window manager's frame and title bar.
    bool frameless = false;
    // On a clear background: only what its views draw shows, where the display can show the rest through.
    bool clear = false;
    // Called when the panel is hidden (its close button, Escape, or `hide`).
    std::function<void()> onHide{};
};

// The menu-bar (tray) item: a title or symbol and the menu it opens, built each time it opens.
struct TrayItem {
    std::string title{};
    std::optional<std::string> symbol{};
    MenuBuilder menu{};
    // Activating the icon itself (a click where the desktop's tray calls it).
    std::function<void()> activate{};
};

// Where a group of menu commands goes in the standard menus.
enum class CommandPlacement : std::uint8_t {
    appInfo,
    appSettings,
    newItem,
    saveItem,
    sidebar,
    toolbar,
    help
};

struct CommandGroup {
    CommandPlacement placement = CommandPlacement::newItem;
    bool replacing = false; // replaces the standard items there instead of adding after them
    MenuBuilder items{};
};

// A menu of its own in the menu bar.
struct CommandMenu {
    std::string title{};
    MenuBuilder items{};
};

// Everything the application shows: its scenes and menu commands.
struct App {
    std::string name{};
    std::vector<WindowScene> windows{};
    std::optional<SettingsScene> settings{};
    std::vector<PanelScene> panels{};
    std::optional<TrayItem> tray{};
    std::vector<CommandGroup> commandGroups{};
    std::vector<CommandMenu> commandMenus{};
};

inline constexpr const char* kSettingsWindow = "settings";
// The main window, where a signed-out person signs in.
inline constexpr const char* kMainWindow = "main";

} // namespace tandro::ui
