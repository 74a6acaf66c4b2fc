#include "platform/workspace/workspace.hpp"

#include "base/error.hpp"
#include "platform/apps/gio_launch.hpp"
#include "platform/process/child_watch.hpp"
#include "platform/process/program_start.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <sys/wait.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// Starts the opener on the link, as one argument of its own, as every program is started. Its id, or none
// when it could not start.
std::optional<pid_t> spawnOpener(const std::string& opener, const std::string& link) {
    try {
        // A program of the person's (the browser it starts, often): a session of its own.
        return startProgram(opener, {link},
                            {.lookup = ProgramLookup::path, .group = ProgramGroup::ownSession});
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The openers this program started, watched by the workspace's one watch of its children: each caller is
// told within the opener's first moments whether it ended well or runs on, and each opener is reaped when it
// ends, however much later. Nothing else waits on an opener; the watch's end waits for none of them.
class OpenerWatch {
public:
    /// Watches `pid` from now on: `ended` (when given) is told on the watch's thread, within `settles`.
    void watch(pid_t pid, std::chrono::milliseconds settles, std::function<void(bool opened)> ended) {
        ChildWatch::Told told;
        if (ended)
            told = [ended = std::move(ended)](std::optional<int> status) {
                ended(!status || (*status >= 0 && WIFEXITED(*status) && WEXITSTATUS(*status) == 0));
            };
        children_.watch(pid, settles, std::move(told));
    }

private:
    ChildWatch children_;
};

class LinuxWorkspace final : public Workspace {
public:
    LinuxWorkspace(std::string ownDesktopId, std::string opener, std::chrono::milliseconds settles)
        : ownDesktopId_(std::move(ownDesktopId)), opener_(std::move(opener)), settles_(settles) {}

    std::optional<std::string> applicationToOpen(std::string_view url) override;
    std::string ownApplication() const override;
    bool open(std::string_view url, std::string_view application) override;
    bool open(std::string_view url) override;
    void open(std::string_view url, std::function<void(bool opened)> ended) override;
    bool startHandler(std::string_view scheme) override;

private:
    std::string ownDesktopId_;
    std::string opener_;
    std::chrono::milliseconds settles_;
    // Last, so that it ends first.
    OpenerWatch watch_;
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
    const bool started = apps::launchInOwnSession(G_APP_INFO(app.get()), &uris, nullptr, &error);
    dropError(error);
    return started;
}

bool LinuxWorkspace::open(std::string_view url) {
    const auto opener = spawnOpener(opener_, std::string(url));
    if (opener)
        watch_.watch(*opener, settles_, {});
    return opener.has_value();
}

void LinuxWorkspace::open(std::string_view url, std::function<void(bool opened)> ended) {
    const auto opener = spawnOpener(opener_, std::string(url));
    if (!opener) {
        ended(false);
        return;
    }
    watch_.watch(*opener, settles_, std::move(ended));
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
    const bool started = apps::launchInOwnSession(app.get(), nullptr, nullptr, &error);
    dropError(error);
    return started;
}

} // namespace

std::unique_ptr<Workspace> makeLinuxWorkspace(std::string ownDesktopId, std::string opener,
                                              std::chrono::milliseconds settles) {
    return std::make_unique<LinuxWorkspace>(std::move(ownDesktopId), std::move(opener), settles);
}

} // namespace tandro::platform
