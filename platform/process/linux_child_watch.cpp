#include "platform/process/child_watch.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tandro::platform {

namespace {

struct Child {
    pid_t pid;
    int pidfd; // -1 where the kernel gives none (before Linux 5.3): looked at every tenth of a second
    ChildWatch::Clock::time_point mark;
    ChildWatch::Told told;
};

} // namespace

struct ChildWatch::State {
    std::mutex mutex;
    bool stopping = false;
    std::vector<Child> added;
    // The watch's thread's own.
    std::vector<Child> watched;
    int wake = -1;
    std::thread thread;

    void wakeUp() const {
        if (wake >= 0) {
            const std::uint64_t one = 1;
            (void)!::write(wake, &one, sizeof one);
        }
    }

    void run() {
        pthread_setname_np(pthread_self(), "child-watch");
        for (;;) {
            {
                const std::lock_guard lock(mutex);
                if (stopping)
                    return;
                for (auto& child : added)
                    watched.push_back(std::move(child));
                added.clear();
            }
            std::vector<pollfd> fds{{wake, POLLIN, 0}};
            auto next = Clock::time_point::max();
            for (const auto& child : watched) {
                if (child.pidfd >= 0)
                    fds.push_back({child.pidfd, POLLIN, 0});
                else
                    next = std::min(next, Clock::now() + std::chrono::milliseconds(100));
                if (child.told)
                    next = std::min(next, child.mark);
            }
            int timeout = -1;
            if (next != Clock::time_point::max())
                timeout = static_cast<int>(std::clamp<std::int64_t>(
                    std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count(), 0, 60'000));
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::uint64_t count = 0;
            while (::read(wake, &count, sizeof count) > 0) {
            }
            const auto now = Clock::now();
            std::erase_if(watched, [now](Child& child) {
                int status = 0;
                const pid_t ended = ::waitpid(child.pid, &status, WNOHANG);
                if (ended == child.pid || (ended < 0 && errno == ECHILD)) {
                    if (child.told)
                        child.told(ended == child.pid ? status : -1);
                    if (child.pidfd >= 0)
                        ::close(child.pidfd);
                    return true;
                }
                if (child.told && now >= child.mark)
                    std::exchange(child.told, nullptr)(std::nullopt);
                return false;
            });
        }
    }
};

ChildWatch::ChildWatch() : state_(std::make_unique<State>()) {}

ChildWatch::~ChildWatch() {
    std::vector<Child> left;
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        left = std::move(state_->added);
    }
    state_->wakeUp();
    if (state_->thread.joinable())
        state_->thread.join();
    for (auto& child : state_->watched)
        left.push_back(std::move(child));
    for (auto& child : left) {
        if (child.pidfd >= 0)
            ::close(child.pidfd);
        if (child.told)
            child.told(std::nullopt);
    }
    if (state_->wake >= 0)
        ::close(state_->wake);
}

void ChildWatch::watch(pid_t pid, Clock::duration mark, Told told) {
    Child child{pid, static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)), Clock::now() + mark,
                std::move(told)};
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->wake < 0)
            state_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        state_->added.push_back(std::move(child));
        if (!state_->thread.joinable())
            state_->thread = std::thread([state = state_.get()] { state->run(); });
    }
    state_->wakeUp();
}

ChildWatch& ChildWatch::shared() {
    // Never destroyed: a child may be handed over as the program ends.
    static auto* watch = new ChildWatch;
    return *watch;
}

} // namespace tandro::platform
