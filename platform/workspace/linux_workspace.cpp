#include "platform/workspace/workspace.hpp"

#include "base/error.hpp"
#include "platform/process/program_start.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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
        return startProgram(opener, {link}, ProgramLookup::path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The openers this program started, watched by one thread of its own: each caller is told within the
// opener's first moments whether it ended well or runs on, and each opener is reaped when it ends, however
// much later. Nothing else waits on an opener; the watch's end waits for none of them.
class OpenerWatch {
public:
    using Clock = std::chrono::steady_clock;

    ~OpenerWatch() {
        std::vector<Opener> left;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            left = std::move(added_);
        }
        wake();
        if (thread_.joinable())
            thread_.join();
        // Still running at the end: handed over, as at the end of its first moments.
        for (auto& opener : watched_)
            left.push_back(std::move(opener));
        for (auto& opener : left) {
            if (opener.pidfd >= 0)
                close(opener.pidfd);
            if (opener.ended)
                opener.ended(true);
        }
        if (wake_ >= 0)
            close(wake_);
    }

    /// Watches `pid` from now on: `ended` (when given) is told on the watch's thread, within `settles`.
    void watch(pid_t pid, std::chrono::milliseconds settles, std::function<void(bool opened)> ended) {
        Opener opener{pid, static_cast<int>(syscall(SYS_pidfd_open, pid, 0)), Clock::now() + settles,
                      std::move(ended)};
        {
            const std::lock_guard lock(mutex_);
            if (wake_ < 0)
                wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            added_.push_back(std::move(opener));
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake();
    }

private:
    struct Opener {
        pid_t pid;
        int pidfd; // -1 where the kernel has none: looked at every tenth of a second
        Clock::time_point settled;
        std::function<void(bool opened)> ended;
    };

    void wake() const {
        if (wake_ >= 0) {
            const std::uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
        }
    }

    void run() {
        pthread_setname_np(pthread_self(), "opener-watch");
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                for (auto& opener : added_)
                    watched_.push_back(std::move(opener));
                added_.clear();
            }
            std::vector<pollfd> fds{{wake_, POLLIN, 0}};
            auto next = Clock::time_point::max();
            for (const auto& opener : watched_) {
                if (opener.pidfd >= 0)
                    fds.push_back({opener.pidfd, POLLIN, 0});
                else
                    next = std::min(next, Clock::now() + std::chrono::milliseconds(100));
                if (opener.ended)
                    next = std::min(next, opener.settled);
            }
            int timeout = -1;
            if (next != Clock::time_point::max())
                timeout = static_cast<int>(std::clamp<std::int64_t>(
                    std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count(), 0, 60'000));
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                return;
            std::uint64_t count = 0;
            while (read(wake_, &count, sizeof count) > 0) {
            }
            const auto now = Clock::now();
            std::erase_if(watched_, [now](Opener& opener) {
                int status = 0;
                const pid_t ended = waitpid(opener.pid, &status, WNOHANG);
                if (ended == opener.pid || (ended < 0 && errno == ECHILD)) {
                    if (opener.ended)
                        opener.ended(ended == opener.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
                    if (opener.pidfd >= 0)
                        close(opener.pidfd);
                    return true;
                }
                if (opener.ended && now >= opener.settled)
                    std::exchange(opener.ended, nullptr)(true);
                return false;
            });
        }
    }

    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<Opener> added_;
    // The watch's thread's own.
    std::vector<Opener> watched_;
    int wake_ = -1;
    std::thread thread_;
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
    const gboolean started = g_app_info_launch_uris(G_APP_INFO(app.get()), &uris, nullptr, &error);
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
