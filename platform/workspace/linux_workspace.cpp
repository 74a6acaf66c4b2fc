#include "platform/workspace/workspace.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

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

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

// The go-between, in the forked copy of this program, where other threads' locks may be held: only calls
// that are safe in a signal handler. It starts the opener, watches it for `settles` milliseconds, writes
// 'o' (it ended well or runs on) or 'f' (it could not start or failed) to `report` and ends, so that the
// opener, and a browser it runs in the foreground, is left to the system to reap.
[[noreturn]] void goBetween(char* const argv[], int report, int lastDescriptor, long settles) {
    // _Fork runs no fork handlers, which need not be safe here.
    const pid_t opener = _Fork();
    if (opener == 0) {
        // What a program started afresh expects: no signal blocked or ignored, only the standard streams.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &plain, nullptr);
        if (close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < lastDescriptor; ++fd)
                close(fd);
        execve(argv[0], argv, environ);
        _exit(127);
    }
    char verdict = 'f';
    if (opener > 0) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        verdict = 'o';
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(opener, &status, WNOHANG);
            if (ended == opener) {
                verdict = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 'o' : 'f';
                break;
            }
            if ((ended < 0 && errno != EINTR) || millisecondsSince(start) >= settles)
                break;
            poll(nullptr, 0, 10);
        }
    }
    while (write(report, &verdict, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
}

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
    /// Starts the plain opener on the link as no child of this program: true when it started and did not
    /// fail within `settles_`.
    bool handOver(std::string_view url) const;

    std::string ownDesktopId_;
    std::string opener_;
    std::chrono::milliseconds settles_;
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

bool LinuxWorkspace::open(std::string_view url) {
    const std::string link(url);
    // The link is one argument of its own: no shell sees it.
    char* argv[] = {const_cast<char*>(opener_.c_str()), const_cast<char*>(link.c_str()), nullptr};
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib detaches the child itself, so nothing is left to wait for.
    const gboolean started =
        g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    dropError(error);
    return started;
}

bool LinuxWorkspace::handOver(std::string_view url) const {
    // All the go-between needs is made before the fork.
    const std::unique_ptr<gchar, GFreeDeleter> path(g_find_program_in_path(opener_.c_str()));
    if (!path)
        return false;
    std::string link(url);
    char* argv[] = {path.get(), link.data(), nullptr};
    rlimit files{};
    const int lastDescriptor = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                   ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 16))
                                   : 1 << 16;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t between = fork();
    if (between == 0)
        goBetween(argv, report[1], lastDescriptor, static_cast<long>(settles_.count()));
    close(report[1]);
    char verdict = 'f';
    ssize_t got = 0;
    if (between > 0)
        do
            got = read(report[0], &verdict, 1);
        while (got < 0 && errno == EINTR);
    close(report[0]);
    // The go-between ends as it reports (or without a word when it could not), so this wait is short.
    if (between > 0) {
        int status = 0;
        while (waitpid(between, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return got == 1 && verdict == 'o';
}

void LinuxWorkspace::open(std::string_view url, std::function<void(bool opened)> ended) {
    ended(handOver(url));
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

std::unique_ptr<Workspace> makeLinuxWorkspace(std::string ownDesktopId, std::string opener,
                                              std::chrono::milliseconds settles) {
    return std::make_unique<LinuxWorkspace>(std::move(ownDesktopId), std::move(opener), settles);
}

} // namespace tandro::platform
