#include "TandroApp/till/connectivity.hpp"

#include "base/async/executor.hpp"

namespace tandro {

std::shared_ptr<Connectivity> Connectivity::watching(std::unique_ptr<platform::PathMonitor> monitor) {
    auto made = std::make_shared<Connectivity>();
    made->monitor_ = std::move(monitor);
    // The monitor's thread only reads the path; the flag is written on the main queue, in report order.
    made->monitor_->start([weak = std::weak_ptr<Connectivity>(made)](platform::NetworkPath path) {
        rt::mainQueue().post([weak, satisfied = path.satisfied] {
            if (const auto self = weak.lock()) {
                self->online = satisfied;
            }
        });
    });
    return made;
}

} // namespace tandro
