#include "platform/process/child_watch.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tandro::platform {

namespace {

/// The most pidfds the program's watches hold at once: the children past them are watched by one look,
/// when SIGCHLD says that some child ended, so that live children never cost the program its descriptors.
constexpr int kPidfdsHeld = 256;
std::atomic<int> pidfdsHeld = 0;

/// A pidfd for `pid`, when the program holds fewer than `kPidfdsHeld` (and the kernel gives one).
int pidfdOf(pid_t pid) {
    if (pidfdsHeld.fetch_add(1) >= kPidfdsHeld) {
        --pidfdsHeld;
        return -1;
    }
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        --pidfdsHeld;
    return fd;
}

void closePidfd(int fd) {
    if (fd >= 0) {
        ::close(fd);
        --pidfdsHeld;
    }
}

// SIGCHLD, told to every watch that has children without a pidfd: each such watch holds a slot with the
// descriptor it is told on (plus one; 0 is a free slot). The handler marks a slot busy while it writes, so
// that a watch that leaves waits for it before it closes the descriptor.
constexpr int kSlots = 64;
std::atomic<int> slotFd[kSlots];
std::atomic<int> slotBusy[kSlots];
// What was there before the relay, called after it: the program's other watchers of SIGCHLD (Qt's process
// launcher where the kernel has no pidfds, GLib's child watch) keep theirs.
std::atomic<void (*)(int, siginfo_t*, void*)> previousAction = nullptr;
std::atomic<void (*)(int)> previousHandler = nullptr;
std::mutex relayMutex;

void relayChild(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    for (int i = 0; i < kSlots; ++i) {
        ++slotBusy[i];
        if (const int fd = slotFd[i].load() - 1; fd >= 0) {
            const std::uint64_t one = 1;
            (void)!::write(fd, &one, sizeof one);
        }
        --slotBusy[i];
    }
    errno = saved;
    if (const auto action = previousAction.load())
        action(signal, info, context);
    else if (const auto handler = previousHandler.load())
        handler(signal);
}

/// Whether the relay is SIGCHLD's handler now, putting it there (before what is there, which it calls on)
/// if it is not; false where SIGCHLD is ignored, since a handler would then leave zombies nobody reaps.
bool relayInstalled() {
    const std::lock_guard lock(relayMutex);
    struct sigaction current = {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0)
        return false;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == relayChild)
        return true;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
        return false;
    if (current.sa_flags & SA_NOCLDWAIT)
        return false;
    if (current.sa_flags & SA_SIGINFO) {
        previousHandler = nullptr;
        previousAction = current.sa_sigaction;
    } else {
        previousAction = nullptr;
        previousHandler = current.sa_handler == SIG_DFL ? nullptr : current.sa_handler;
    }
    struct sigaction relay = {};
    relay.sa_sigaction = relayChild;
    relay.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&relay.sa_mask);
    return ::sigaction(SIGCHLD, &relay, nullptr) == 0;
}

/// A slot told of SIGCHLD on `fd`; -1 when none is free.
int takeSlot(int fd) {
    for (int i = 0; i < kSlots; ++i) {
        int free = 0;
        if (slotFd[i].compare_exchange_strong(free, fd + 1))
            return i;
    }
    return -1;
}

void leaveSlot(int slot) {
    slotFd[slot] = 0;
    while (slotBusy[slot].load() != 0)
        std::this_thread::yield();
}

struct Child {
    pid_t pid;
    /// -1 past the program's pidfds (or where the kernel gives none, before Linux 5.3).
    int pidfd;
    ChildWatch::Clock::time_point mark;
    ChildWatch::Told told;
};

/// While the relay cannot be relied on (SIGCHLD ignored, no slot, another handler put in its place since),
/// the children without a pidfd are looked at this often.
constexpr auto kLookAgain = std::chrono::milliseconds(100);
/// How often a watch with such children checks that the relay is still SIGCHLD's handler.
constexpr auto kCheckRelay = std::chrono::seconds(1);

} // namespace

struct ChildWatch::State {
    std::mutex mutex;
    bool stopping = false;
    std::vector<Child> added;
    // The watch's thread's own.
    std::vector<Child> watched;
    std::vector<Child> unheld;
    int wake = -1;
    /// Told of SIGCHLD, through `slot`, once a child without a pidfd is watched.
    int childEnded = -1;
    int slot = -1;
    bool relayed = false;
    Clock::time_point relayChecked;
    std::thread thread;

    void wakeUp() const {
        if (wake >= 0) {
            const std::uint64_t one = 1;
            (void)!::write(wake, &one, sizeof one);
        }
    }

    static bool drained(int fd) {
        std::uint64_t count = 0;
        bool any = false;
        while (fd >= 0 && ::read(fd, &count, sizeof count) > 0)
            any = true;
        return any;
    }

    /// Reaps the child if it ended, and tells whoever handed it over; true then.
    static bool reaped(Child& child) {
        int status = 0;
        const pid_t ended = ::waitpid(child.pid, &status, WNOHANG);
        if (ended != child.pid && !(ended < 0 && errno == ECHILD))
            return false;
        if (child.told)
            child.told(ended == child.pid ? status : -1);
        closePidfd(child.pidfd);
        return true;
    }

    /// Whether SIGCHLD reaches this watch: the relay in place and a slot of its own.
    bool relayReaches() {
        if (childEnded < 0)
            childEnded = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (slot < 0 && childEnded >= 0)
            slot = takeSlot(childEnded);
        return slot >= 0 && relayInstalled();
    }

    void run() {
        pthread_setname_np(pthread_self(), "child-watch");
        for (;;) {
            bool lookAtUnheld = false;
            {
                const std::lock_guard lock(mutex);
                if (stopping)
                    return;
                for (auto& child : added) {
                    // A child without a pidfd that ended before it was added sent its SIGCHLD before: it
                    // is looked at once now.
                    lookAtUnheld = lookAtUnheld || child.pidfd < 0;
                    (child.pidfd >= 0 ? watched : unheld).push_back(std::move(child));
                }
                added.clear();
            }
            if (!unheld.empty() && !relayed) {
                relayed = relayReaches();
                relayChecked = Clock::now();
                lookAtUnheld = true;
            }
            std::vector<pollfd> fds{{wake, POLLIN, 0}};
            if (!unheld.empty() && childEnded >= 0)
                fds.push_back({childEnded, POLLIN, 0});
            const std::size_t firstChild = fds.size();
            auto next = Clock::time_point::max();
            for (const auto& child : watched) {
                fds.push_back({child.pidfd, POLLIN, 0});
                if (child.told)
                    next = std::min(next, child.mark);
            }
            for (const auto& child : unheld)
                if (child.told)
                    next = std::min(next, child.mark);
            if (!unheld.empty())
                next = std::min(next, Clock::now() + (relayed ? kCheckRelay : kLookAgain));
            int timeout = -1;
            if (next != Clock::time_point::max())
                timeout = static_cast<int>(std::clamp<std::int64_t>(
                    std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count(), 0, 60'000));
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR)
                std::this_thread::sleep_for(kLookAgain);
            drained(wake);
            lookAtUnheld = drained(childEnded) || lookAtUnheld;
            if (!unheld.empty() && (!relayed || Clock::now() >= relayChecked + kCheckRelay)) {
                relayChecked = Clock::now();
                // Another handler may have taken SIGCHLD's place since: the relay goes back before it, and
                // what ended meanwhile is looked at.
                const bool was = relayed;
                relayed = relayReaches();
                lookAtUnheld = lookAtUnheld || !was || !relayed;
            }
            const auto now = Clock::now();
            // Only the children whose pidfd says they ended are reaped; the others are not asked.
            std::size_t at = firstChild;
            std::erase_if(watched, [&](Child& child) {
                const short revents = ready > 0 ? fds[at++].revents : 0;
                return revents != 0 && reaped(child);
            });
            if (lookAtUnheld)
                std::erase_if(unheld, reaped);
            for (auto* children : {&watched, &unheld})
                for (auto& child : *children)
                    if (child.told && now >= child.mark)
                        std::exchange(child.told, nullptr)(std::nullopt);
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
    for (auto* children : {&state_->watched, &state_->unheld})
        for (auto& child : *children)
            left.push_back(std::move(child));
    for (auto& child : left) {
        closePidfd(child.pidfd);
        if (child.told)
            child.told(std::nullopt);
    }
    if (state_->slot >= 0)
        leaveSlot(state_->slot);
    if (state_->childEnded >= 0)
        ::close(state_->childEnded);
    if (state_->wake >= 0)
        ::close(state_->wake);
}

void ChildWatch::watch(pid_t pid, Clock::duration mark, Told told) {
    Child child{pid, pidfdOf(pid), Clock::now() + mark, std::move(told)};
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
