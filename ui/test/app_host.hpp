#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/async/test_world.hpp"
#include "ui/scene/scene_runtime.hpp"
#include "ui/test/host.hpp"

namespace tandro::ui::test {

// A whole app without a display: its windows, panels, tray menu and menu commands.
class AppHost {
public:
    explicit AppHost(App app, Environment env = {});
    ~AppHost();

    // Opens the launch windows and settles.
    void launch();
    // The test host of an open window (throws when it is not open).
    [[nodiscard]] Host& window(const std::string& id);
    [[nodiscard]] bool isOpen(const std::string& id) const { return runtime_.isOpen(id); }
    [[nodiscard]] bool isVisible(const std::string& id) const { return runtime_.isVisible(id); }
    void open(const std::string& id);
    void close(const std::string& id);
    void hide(const std::string& id);

    [[nodiscard]] std::vector<MenuItem> trayMenu() const { return runtime_.trayMenu(); }
    void chooseFromTray(const std::vector<std::string>& path);
    // Through the menu bar: a command menu's title, then its items.
    void chooseCommand(const std::vector<std::string>& path);
    // A key press: the front window's views first, then the menu commands.
    bool press(const KeyboardShortcut& shortcut);

    void settle();
    void advance(Duration d);

    [[nodiscard]] const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    [[nodiscard]] SceneRuntime& runtime() { return runtime_; }

private:
    [[nodiscard]] QueryError failure(const std::string& what) const;
    void retireClosedHosts();

    std::unique_ptr<rt::test::World> ownWorld_;
    rt::test::World* world_;
    std::vector<std::string> openedURLs_;
    SceneRuntime runtime_;
    std::map<std::string, std::pair<Tree*, std::unique_ptr<Host>>> hosts_;
    // Hosts whose window closed. A window can close while its host is settling (a tap whose action closes
    // it), so a host outlives its window, without the tree, until the app host goes.
    std::vector<std::unique_ptr<Host>> closedHosts_;
};

} // namespace tandro::ui::test
