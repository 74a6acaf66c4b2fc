/*
 * Watches for interface and address changes on a worker thread and reports the network path when
 * it differs from the last one reported. The netlink messages serve only as a wake-up: their
 * contents are not parsed, and the path is read afresh from getifaddrs each time. start() opens
 * the descriptors and launches the thread; cancel() sets a flag, wakes the thread through an
 * eventfd, joins it and then closes the descriptors. A cancelled monitor cannot be started again.
 */
#include "platform/live_system/path_monitor.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tandro::platform {

namespace {

bool isGlobal(const sockaddr* address) {
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET) {
        const auto ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127;
        const bool linkLocal = (ip >> 16) == 0xA9FE; // 169.254/16
        return ip != 0 && !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const auto& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_UNSPECIFIED(&ip) &&
               !IN6_IS_ADDR_MULTICAST(&ip);
    }
    return false;
}

// None means the list could not be read, which differs from a path without interfaces; the caller
// then keeps its last report.
std::optional<NetworkPath> currentPath() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    NetworkPath path;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0 || entry->ifa_name == nullptr) {
            continue;
        }
        const std::string name = entry->ifa_name;
        // getifaddrs gives an entry per address, so an interface with an IPv4 and an IPv6 address
        // turns up more than once but is listed by name once.
        bool listed = false;
        for (const auto& known : path.interfaces) {
            listed = listed || known == name;
        }
        if (!listed) {
            path.interfaces.push_back(name);
        }
        // One running interface with a global address is enough. An interface that is up but not
        // running is still listed.
        path.satisfied = path.satisfied || ((flags & IFF_RUNNING) != 0 && isGlobal(entry->ifa_addr));
    }
    ::freeifaddrs(list);
    return path;
}

class LinuxPathMonitor final : public PathMonitor {
public:
    explicit LinuxPathMonitor(std::string label) : label_(std::move(label)) {}
    ~LinuxPathMonitor() override { cancel(); }

    void start(std::function<void(NetworkPath)> onPath) override {
        if (thread_.joinable() || stopped_) {
            return;
        }
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Bound before the thread takes its first look, so a change during that look waits in the
        // socket's queue and is not missed.
        socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
        if (socket_ >= 0) {
            sockaddr_nl local{};
            local.nl_family = AF_NETLINK;
            local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
            if (::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                ::close(socket_);
                socket_ = -1;
            }
        }
        thread_ = std::thread([this, onPath = std::move(onPath)] { run(onPath); });
    }

    // The flag is set before the wake-up so that the woken thread sees it. The join comes before
    // the closing because the thread still uses both descriptors; after it, onPath is not called
    // again. A second call finds nothing left to join or close.
    void cancel() override {
        stopped_ = true;
        if (wake_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        for (int* fd : {&socket_, &wake_}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

private:
    void run(const std::function<void(NetworkPath)>& onPath) {
        ::pthread_setname_np(::pthread_self(), label_.substr(0, 15).c_str());
        std::optional<NetworkPath> last;
        const auto report = [&] {
            auto path = currentPath();
            // last starts empty, so the first path read is always reported; afterwards an equal
            // path is dropped.
            if (path && path != last && !stopped_) {
                last = path;
                onPath(*path);
            }
        };
        report();
        char buffer[8192];
        // Without a netlink socket the loop is skipped, and the thread ends after the first
        // report.
        while (!stopped_ && socket_ >= 0) {
            pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if ((fds[1].revents & POLLIN) != 0 || stopped_) {
                break;
            }
            bool changed = false;
            // The socket is non-blocking, so recv fails once the queue is empty. A burst of ten
            // messages thus costs one look, not ten.
            for (;;) { // drain what is queued, then look once
                const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    // ENOBUFS: messages were lost; the look below catches up all the same.
                    changed = changed || (n < 0 && errno == ENOBUFS);
                    break;
                }
                changed = true;
            }
            if (changed) {
                report();
            }
        }
    }

    std::string label_;
    std::thread thread_;
    std::atomic<bool> stopped_ = false;
    int socket_ = -1;
    int wake_ = -1;
};

} // namespace

std::unique_ptr<PathMonitor> makeLinuxPathMonitor(std::string label) {
    return std::make_unique<LinuxPathMonitor>(std::move(label));
}

} // namespace tandro::platform
