#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/runtime/tree.hpp"
#include "ui/scene/app.hpp"

namespace tandro::ui {

// The windows of an app as they stand: which are open, which are shown, which is in front. Each open window
// has its own tree. The renderer draws them; tests drive them through the test host.
class SceneRuntime {
public:
    struct Window {
        std::string id;
        std::string title;
        Size minSize;
        Size size;
        bool panel = false;
        bool floating = false;
        bool visible = true;
        bool frameless = false;
        bool clear = false;
        // Set when it is to be centred at `size` the next time it is shown.
        bool recentre = false;
        // Set when a shown window is to take `size`, its top-left corner kept.
        bool resized = false;
        // Set when it was opened or activated: a minimized window comes back.
        bool activated = false;
        std::unique_ptr<Tree> tree;
        // What the window is called now: its content's navigation title, else the scene's title.
        [[nodiscard]] std::string shownTitle() const;
    };

    SceneRuntime(App app, Environment env);
    ~SceneRuntime();
    SceneRuntime(const SceneRuntime&) = delete;
    SceneRuntime& operator=(const SceneRuntime&) = delete;

    // Opens the windows that open at launch, behind those already open.
    void launch();
    // Opens (or shows and brings to the front) a window, panel or the settings window; false for an
    // unknown id.
    bool open(const std::string& id);
    // As open; a window that was not showing takes this size and is centred again.
    bool show(const std::string& id, Size size);
    // A shown window takes this size, keeping its top-left corner; nothing for one that is not open.
    void resize(const std::string& id, Size size);
    // The renderer tells the size a window has now (the person resized it); nobody is told.
    void noteSize(const std::string& id, Size size);
    // Closes a window: its content and state end. What draws it goes first (`onClosing`), so a close that
    // the window's own views ask for is posted to a later turn, not made under their feet.
    void close(const std::string& id);
    // Hides a window or panel without closing it; `open` shows it again as it was.
    void hide(const std::string& id);

    [[nodiscard]] bool isOpen(const std::string& id) const;
    [[nodiscard]] bool isVisible(const std::string& id) const;
    [[nodiscard]] Window* window(const std::string& id);
    // Open windows, front first.
    [[nodiscard]] std::vector<Window*> windows();
    [[nodiscard]] Window* front();

    [[nodiscard]] const App& app() const { return app_; }
    // The tray item's menu, built now.
    [[nodiscard]] std::vector<MenuItem> trayMenu() const;
    // The app's menu commands, built now: each command menu by its title, groups under their placement.
    [[nodiscard]] std::vector<MenuItem> commands() const;
    // Runs the enabled menu command with this shortcut; false when there is none.
    bool runCommand(const KeyboardShortcut& shortcut);

    // Changes the environment of every open window and of those opened later.
    void changeEnvironment(const std::function<void(Environment&)>& change);

    // Called after a window opens, closes, hides or comes to the front.
    void onChange(std::function<void()> f) { changed_ = std::move(f); }
    // Called as a window closes, before its tree goes: whatever draws the tree goes in it, as nothing may
    // outlive the tree it draws. The runtime's own end closes each window still open so, hidden ones too.
    void onClosing(std::function<void(const std::string& id)> f) { closing_ = std::move(f); }

private:
    void raise(const std::string& id);
    void notify();

    App app_{};
    Environment env_{};
    std::map<std::string, Window> windows_{};
    std::vector<std::string> order_{}; // front first
    std::function<void()> changed_;
    std::function<void(const std::string&)> closing_;
    std::optional<Size> nextSize_;
};

} // namespace tandro::ui
