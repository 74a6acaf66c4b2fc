/*
 * Keeps the windows of an app in two places that change together: a map by id that owns each
 * window with its tree, and a list of the same ids, front first, hidden ones included. `open`
 * fills in a window from the matching scene, gives it a tree with the current environment and
 * mounts the content; a window already open is only shown and raised. `close` takes it out of both
 * places before the tree ends, while `hide` keeps it in both. Menus are built from the app's
 * description each time they are asked for, also to look up a shortcut.
 */
#include "ui/scene/scene_runtime.hpp"

#include "base/text/platform_words.hpp"

#include <algorithm>

namespace tandro::ui {

namespace {

// Searches depth first and returns the first match. A disabled item is passed over, so an enabled
// one further on can still have the same shortcut. The result points into `items`, which must
// outlive it.
const MenuItem* findShortcut(const std::vector<MenuItem>& items, const KeyboardShortcut& s) {
    for (const auto& m : items) {
        if (m.type == MenuItem::Type::submenu || m.type == MenuItem::Type::section) {
            if (const auto* f = findShortcut(m.items, s))
                return f;
        } else if (m.type == MenuItem::Type::action && m.shortcut && *m.shortcut == s && !m.disabled) {
            return &m;
        }
    }
    return nullptr;
}

const char* placementTitle(CommandPlacement p) {
    switch (p) {
    case CommandPlacement::appInfo:
        return "App";
    case CommandPlacement::appSettings:
        return "Settings";
    case CommandPlacement::newItem:
        return "New";
    case CommandPlacement::saveItem:
        return "Save";
    case CommandPlacement::sidebar:
        return "Sidebar";
    case CommandPlacement::toolbar:
        return "Toolbar";
    case CommandPlacement::help:
        return "Help";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace

SceneRuntime::SceneRuntime(App app, Environment env) : app_(std::move(app)), env_(std::move(env)) {
    // Copied before the member is replaced: reading it at call time would find the new function,
    // which would then call itself.
    auto outer = env_.openWindow;
    // Each tree gets a copy of this environment with `this` in it; that holds because the runtime
    // can be neither copied nor assigned.
    env_.openWindow = [this, outer](const std::string& id) {
        if (outer)
            outer(id);
        open(id);
    };
}

SceneRuntime::~SceneRuntime() {
    // Each window still here ends for the listener as at a close, before its tree goes: whatever draws a
    // tree goes first, whichever of the two outlives the other.
    changed_ = {};
    // Starts again from the front on each pass instead of iterating, as the listener may change
    // the list.
    while (!order_.empty()) {
        // A copy, because the next line destroys the string in the list.
        const std::string id = order_.front();
        order_.erase(order_.begin());
        auto it = windows_.find(id);
        auto tree = std::move(it->second.tree);
        windows_.erase(it);
        if (closing_)
            closing_(id);
        tree.reset();
    }
}

void SceneRuntime::changeEnvironment(const std::function<void(Environment&)>& change) {
    // The runtime's own environment changes too, since windows opened later start from it.
    // `change` is also handed to each open tree, hidden windows included.
    change(env_);
    for (auto& [id, w] : windows_)
        w.tree->changeEnvironment(change);
}

void SceneRuntime::launch() {
    // A window opened before (the one the start's arguments asked for) stays in front of those that open by
    // themselves at launch.
    const std::vector<std::string> asked = order_;
    for (const auto& w : app_.windows)
        if (w.opensAtLaunch)
            open(w.id);
    // Backwards, so the earlier order comes out again. With A in front of B before, and C opened
    // at launch, the list is C, A, B; raising B and then A gives A, B, C.
    for (auto id = asked.rbegin(); id != asked.rend(); ++id)
        raise(*id);
}

bool SceneRuntime::open(const std::string& id) {
    // An open window keeps its tree, and so its state; its content is not built again.
    if (auto it = windows_.find(id); it != windows_.end()) {
        it->second.visible = true;
        it->second.activated = true;
        raise(id);
        notify();
        return true;
    }
    Window w;
    w.id = id;
    std::function<Node()> content;
    // Windows are searched first, then panels, then settings, so a window or panel scene with the
    // settings id is taken before the settings scene.
    if (auto ws =
            std::find_if(app_.windows.begin(), app_.windows.end(), [&](const auto& s) { return s.id == id; });
        ws != app_.windows.end()) {
        w.title = text::platformWords(ws->title);
        w.minSize = ws->minSize;
        w.size = ws->defaultSize;
        content = ws->content;
    } else if (auto ps = std::find_if(app_.panels.begin(), app_.panels.end(),
                                      [&](const auto& s) { return s.id == id; });
               ps != app_.panels.end()) {
        w.title = text::platformWords(ps->title);
        w.size = ps->size;
        // One positive side is enough for the panel's own minimum to count: 200 by 0 is taken as
        // it is, while 0 by 0 gives way to the panel's first size.
        w.minSize = ps->minSize.width > 0 || ps->minSize.height > 0 ? ps->minSize : ps->size;
        w.panel = true;
        w.floating = ps->floating;
        w.frameless = ps->frameless;
        w.clear = ps->clear;
        content = ps->content;
    } else if (id == kSettingsWindow && app_.settings) {
        w.title = text::platformWords(app_.settings->title);
        w.minSize = app_.settings->minSize;
        w.size = app_.settings->minSize;
        content = app_.settings->content;
    } else {
        return false;
    }
    // Set only while `show` opens a window; it takes the place of the scene's size, not of its
    // minimum.
    if (nextSize_)
        w.size = *nextSize_;
    w.tree = std::make_unique<Tree>(env_);
    w.tree->setDefaultOfferedSize(w.size);
    // Taken before the move; the tree itself stays where it is when its owner moves into the map.
    Tree* tree = w.tree.get();
    windows_.emplace(id, std::move(w));
    // The window is in the map and the list before its content is built, so that code run by the
    // build finds it open and does not open it a second time.
    raise(id);
    tree->mount(content ? content() : Node());
    notify();
    return true;
}

bool SceneRuntime::show(const std::string& id, Size size) {
    // Only a hidden window takes the new size. One that is already shown keeps its size and place
    // and is just brought forward by the `open` at the end.
    if (auto it = windows_.find(id); it != windows_.end() && !it->second.visible) {
        it->second.size = size;
        it->second.recentre = true;
        it->second.tree->setDefaultOfferedSize(size);
    } else if (it == windows_.end()) {
        nextSize_ = size;
        const bool opened = open(id);
        // Cleared at once, so that the next plain `open` uses its scene's size.
        nextSize_.reset();
        return opened;
    }
    return open(id);
}

void SceneRuntime::resize(const std::string& id, Size size) {
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    it->second.size = size;
    it->second.resized = true;
    it->second.tree->setDefaultOfferedSize(size);
    notify();
}

void SceneRuntime::noteSize(const std::string& id, Size size) {
    // `resized` stays as it is, so the reported size does not come back as a request to resize.
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.size = size;
}

void SceneRuntime::close(const std::string& id) {
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    // Out of the list first: a disappear action may open or close windows.
    auto tree = std::move(it->second.tree);
    windows_.erase(it);
    std::erase(order_, id);
    if (closing_)
        closing_(id);
    // By now the id is free: a disappear action that opens it again gets a new window with a new
    // tree.
    tree->unmount();
    tree->flush(); // the views' disappear actions, before the tree goes
    tree.reset();
    notify();
}

void SceneRuntime::hide(const std::string& id) {
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    // Remembered before the listener runs, as that may close the window and leave `it` dangling.
    // It also keeps a second `hide` from calling `onHide` again.
    const bool wasVisible = it->second.visible;
    it->second.visible = false;
    std::erase(order_, id);
    // A hidden window goes behind all others: hiding A in A, B, C gives B, C, A.
    order_.push_back(id);
    notify();
    if (wasVisible)
        if (auto ps = std::find_if(app_.panels.begin(), app_.panels.end(),
                                   [&](const auto& s) { return s.id == id; });
            ps != app_.panels.end() && ps->onHide)
            ps->onHide();
}

bool SceneRuntime::isOpen(const std::string& id) const {
    return windows_.contains(id);
}

bool SceneRuntime::isVisible(const std::string& id) const {
    auto it = windows_.find(id);
    return it != windows_.end() && it->second.visible;
}

std::string SceneRuntime::Window::shownTitle() const {
    // An empty navigation title counts as none, and the scene's title is used.
    if (tree && tree->root())
        if (auto t = navigationTitle(*tree->root()); t && !t->empty())
            return *t;
    return title;
}

SceneRuntime::Window* SceneRuntime::window(const std::string& id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

std::vector<SceneRuntime::Window*> SceneRuntime::windows() {
    std::vector<Window*> out;
    for (const auto& id : order_)
        out.push_back(&windows_.at(id));
    return out;
}

SceneRuntime::Window* SceneRuntime::front() {
    for (const auto& id : order_)
        if (windows_.at(id).visible)
            return &windows_.at(id);
    // Nothing is open, or all of it is hidden.
    return nullptr;
}

std::vector<MenuItem> SceneRuntime::trayMenu() const {
    return app_.tray && app_.tray->menu ? app_.tray->menu() : std::vector<MenuItem>{};
}

std::vector<MenuItem> SceneRuntime::commands() const {
    std::vector<MenuItem> out;
    for (const auto& g : app_.commandGroups)
        out.push_back(
            MenuItem::section(placementTitle(g.placement), g.items ? g.items() : std::vector<MenuItem>{}));
    for (const auto& m : app_.commandMenus)
        out.push_back(MenuItem::submenu(m.title, m.items ? m.items() : std::vector<MenuItem>{}));
    return out;
}

bool SceneRuntime::runCommand(const KeyboardShortcut& shortcut) {
    // Kept in a local because `item` points into it while the action runs.
    const auto items = commands();
    const MenuItem* item = findShortcut(items, shortcut);
    if (!item || !item->action)
        return false;
    item->action();
    return true;
}

void SceneRuntime::raise(const std::string& id) {
    // Taken out first, so an id is listed once only. Callers tell the listener themselves.
    std::erase(order_, id);
    order_.insert(order_.begin(), id);
}

void SceneRuntime::notify() {
    if (changed_)
        changed_();
}

} // namespace tandro::ui
