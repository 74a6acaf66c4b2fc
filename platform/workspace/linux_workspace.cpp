#include "platform/workspace/workspace.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <thread>

namespace tandro::platform {

namespace {

template <typename T> struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

void dropError(GError* error) {
    if (error)
        g_error_free(error);
}

class LinuxWorkspace final : public Workspace {
public:
    LinuxWorkspace(std::string ownDesktopId, std::string opener)
        : ownDesktopId_(std::move(ownDesktopId)), opener_(std::move(opener)) {}

    std::optional<std::string> applicationToOpen(std::string_view url) override;
    std::string ownApplication() const override;
    bool open(std::string_view url, std::string_view application) override;
    bool open(std::string_view url) override;
    void open(std::string_view url, std::function<void(bool opened)> ended) override;
    bool startHandler(std::string_view scheme) override;

private:
    /// Starts the plain opener on the link. With `child`, the caller reaps it; else GLib detaches it.
    bool startOpener(std::string_view url, GPid* child) const;

    std::string ownDesktopId_;
    std::string opener_;
};

std::optional<std::string> LinuxWorkspace::applicationToOpen(std::string_view url) {
    const std::string link(url);
    std::unique_ptr<gchar, GFreeDeleter> scheme(g_uri_parse_scheme(link.c_str()));
    if (!scheme)
        return std::nullopt;
    GObjectPtr<GAppInfo> app(g_app_info_get_default_for_uri_scheme(scheme.get()));
    if (!app)
        return std::nullopt;
    // Only applications known by a desktop id can be compared with this program and launched again by id.
    const char* id = g_app_info_get_id(app.get());
    if (!id || !*id)
        return std::nullopt;
    return std::string(id);
}

std::string LinuxWorkspace::ownApplication() const {
    return ownDesktopId_;
}

bool LinuxWorkspace::open(std::string_view url, std::string_view application) {
    const std::string id(application);
    GObjectPtr<GDesktopAppInfo> app(g_desktop_app_info_new(id.c_str()));
    if (!app)
        return false;
    const std::string link(url);
    GList uris{};
    uris.data = const_cast<char*>(link.c_str());
    GError* error = nullptr;
    const gboolean started = g_app_info_launch_uris(G_APP_INFO(app.get()), &uris, nullptr, &error);
    dropError(error);
    return started;
}

bool LinuxWorkspace::startOpener(std::string_view url, GPid* child) const {
    const std::string link(url);
    // The link is one argument of its own: no shell sees it.
    char* argv[] = {const_cast<char*>(opener_.c_str()), const_cast<char*>(link.c_str()), nullptr};
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib detaches the child itself, so nothing is left to wait for.
    const GSpawnFlags flags =
        child ? GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD) : G_SPAWN_SEARCH_PATH;
    const gboolean started = g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, child, &error);
    dropError(error);
    return started;
}

bool LinuxWorkspace::open(std::string_view url) {
    return startOpener(url, nullptr);
}

void LinuxWorkspace::open(std::string_view url, std::function<void(bool opened)> ended) {
    GPid child = 0;
    if (!startOpener(url, &child)) {
        ended(false);
        return;
    }
    // The opener's status says whether it found a handler; it may run as long as a browser it starts, so it
    // is waited for on a thread of its own rather than on the caller's queue.
    std::thread([child, ended = std::move(ended)] {
        int status = 0;
        pid_t waited = 0;
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        ended(waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }).detach();
}

bool LinuxWorkspace::startHandler(std::string_view scheme) {
    const std::string name(scheme);
    GObjectPtr<GAppInfo> app(g_app_info_get_default_for_uri_scheme(name.c_str()));
    if (!app)
        return false;
    const char* id = g_app_info_get_id(app.get());
    if (id && ownDesktopId_ == id)
        return false;
    GError* error = nullptr;
    const gboolean started = g_app_info_launch(app.get(), nullptr, nullptr, &error);
    dropError(error);
    return started;
}

} // namespace

std::unique_ptr<Workspace> makeLinuxWorkspace(std::string ownDesktopId, std::string opener) {
    return std::make_unique<LinuxWorkspace>(std::move(ownDesktopId), std::move(opener));
}

} // namespace tandro::platform
