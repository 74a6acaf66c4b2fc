#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro::platform {

/// The device's network path: whether it can reach the network, and the interfaces it may use.
struct NetworkPath {
    /// A non-loopback interface is up with a global address.
    bool satisfied = false;
    /// The non-loopback interfaces that are up, in the order the system lists them.
    std::vector<std::string> interfaces;
    bool operator==(const NetworkPath&) const = default;
};

/// Watches the network path and reports every change from a thread of its own.
class PathMonitor {
public:
    virtual ~PathMonitor() = default;
    /// Reports the current path at once, then each change, on the monitor's thread. Called once.
    virtual void start(std::function<void(NetworkPath)> onPath) = 0;
    /// Stops reporting; harmless when stopped. The destructor stops too.
    virtual void cancel() = 0;
};

/// Over rtnetlink (link and address changes), on a worker thread named after `label`.
std::unique_ptr<PathMonitor> makeLinuxPathMonitor(std::string label);

} // namespace tandro::platform
