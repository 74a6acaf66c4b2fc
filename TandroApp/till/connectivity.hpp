#pragma once

#include "base/observe/observe.hpp"
#include "platform/live_system/path_monitor.hpp"

#include <memory>

namespace tandro {

/// Whether the device has a usable network path now. The composition root makes the one watching
/// instance; tests and the launch modes get one that does not watch and stays online. Main queue only.
class Connectivity final : public rt::Observable {
public:
    /// Does not watch: `online` stays true.
    Connectivity() = default;
    /// Watches `monitor`: each path it reports reaches `online` on the main queue. Until the first report
    /// the device counts as online.
    static std::shared_ptr<Connectivity> watching(std::unique_ptr<platform::PathMonitor> monitor);

    rt::Prop<bool> online{true};

private:
    std::unique_ptr<platform::PathMonitor> monitor_;
};

} // namespace tandro
