/*
 * Drives a whole app in a test through its scene runtime, with one test host for each window, made
 * when first asked for. An action goes to the runtime or to a window's host and then settles,
 * which runs the test world and flushes the trees until nothing is left to do. Hosts are stored by
 * window id with the tree they were made for, and the runtime's change notice retires those whose
 * tree is gone.
 */
#include "ui/test/app_host.hpp"

#include "ui/test/menu_path.hpp"

namespace tandro::ui::test {

namespace {
Environment recordingURLs(Environment env, std::vector<std::string>& urls) {
    auto outer = env.openURL;
    // Holds the list by reference. `openedURLs_` is declared before `runtime_`, so it is made
    // earlier and destroyed later than the environments that write to it.
    env.openURL = [&urls, outer](const std::string& url) {
        urls.push_back(url);
        if (outer)
            outer(url);
    };
    return env;
}
} // namespace

AppHost::AppHost(App app, Environment env)
    : ownWorld_(rt::test::World::current() ? nullptr : std::make_unique<rt::test::World>()),
      world_(rt::test::World::current()),
      runtime_(std::move(app), recordingURLs(std::move(env), openedURLs_)) {
    runtime_.onChange([this] { retireClosedHosts(); });
}

AppHost::~AppHost() = default;

void AppHost::launch() {
    runtime_.launch();
    settle();
}

Host& AppHost::window(const std::string& id) {
    auto* w = runtime_.window(id);
    if (!w)
        throw failure("the window \"" + id + "\" is not open");
    auto& slot = hosts_[id];
    // A window closed and opened again has the same id but another tree, and needs a new host.
    if (slot.first != w->tree.get() || !slot.second)
        slot = {w->tree.get(), std::make_unique<Host>(*w->tree)};
    return *slot.second;
}

void AppHost::open(const std::string& id) {
    if (!runtime_.open(id))
        throw failure("the app has no window \"" + id + "\"");
    settle();
}

void AppHost::close(const std::string& id) {
    runtime_.close(id);
    settle();
}

void AppHost::hide(const std::string& id) {
    runtime_.hide(id);
    settle();
}

void AppHost::chooseFromTray(const std::vector<std::string>& path) {
    chooseMenuPath(runtime_.trayMenu(), path, [&](const std::string& m) { return failure(m); });
    settle();
}

void AppHost::chooseCommand(const std::vector<std::string>& path) {
    chooseMenuPath(runtime_.commands(), path, [&](const std::string& m) { return failure(m); });
    settle();
}

bool AppHost::press(const KeyboardShortcut& shortcut) {
    bool taken = false;
    // The key-down handlers of every open window see it first, told which window has the keys.
    const std::string keyWindow = runtime_.front() && runtime_.front()->visible ? runtime_.front()->id : "";
    // The first window that takes the key ends the search, and the later steps are skipped.
    for (auto* w : runtime_.windows())
        if (!taken && w->visible)
            taken = window(w->id).keyDown(KeyDown{shortcut, keyWindow});
    if (!taken)
        if (auto* front = runtime_.front())
            taken = window(front->id).press(shortcut);
    if (!taken)
        taken = runtime_.runCommand(shortcut);
    settle();
    return taken;
}

void AppHost::settle() {
    for (int i = 0; i < 1000; ++i) {
        // Tasks can queue rebuilds and rebuilds can start tasks, so both are repeated until a
        // round flushes nothing.
        world_->runUntilIdle();
        bool any = false;
        for (auto* w : runtime_.windows())
            any = w->tree->flush() || any;
        if (!any)
            return;
    }
    throw QueryError("the windows never settle");
}

void AppHost::advance(Duration d) {
    world_->advance(d);
    settle();
}

void AppHost::retireClosedHosts() {
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        const auto* w = runtime_.window(it->first);
        if (w && w->tree.get() == it->second.first) {
            ++it;
            continue;
        }
        if (auto& host = it->second.second) {
            // Cut off from the tree first, then kept, not destroyed, as one of its own calls may
            // still be running.
            host->detach();
            closedHosts_.push_back(std::move(host));
        }
        it = hosts_.erase(it);
    }
}

QueryError AppHost::failure(const std::string& what) const {
    // Gives, for example: open windows: "main" "tools" (hidden).
    std::string open;
    for (const auto* w : const_cast<SceneRuntime&>(runtime_).windows())
        open += " \"" + w->id + "\"" + (w->visible ? "" : " (hidden)");
    return QueryError(what + "\nopen windows:" + (open.empty() ? " none" : open));
}

} // namespace tandro::ui::test
