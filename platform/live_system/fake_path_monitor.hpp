#pragma once

#include "platform/live_system/path_monitor.hpp"

#include <memory>

namespace tandro::platform {

/// A path monitor that tests drive: `push` reports a path from the calling thread.
class FakePathMonitor final : public PathMonitor {
public:
    struct State {
        std::function<void(NetworkPath)> onPath;
        bool started = false;
        bool cancelled = false;
    };

    FakePathMonitor() : state_(std::make_shared<State>()) {}

    void start(std::function<void(NetworkPath)> onPath) override {
        state_->onPath = std::move(onPath);
        state_->started = true;
    }
    void cancel() override { state_->cancelled = true; }

    /// Reports `path` unless cancelled or not started.
    void push(const NetworkPath& path) const { pushTo(*state_, path); }
    static void pushTo(const State& state, const NetworkPath& path) {
        if (state.started && !state.cancelled && state.onPath) {
            state.onPath(path);
        }
    }
    /// What the test keeps after handing the monitor over.
    std::shared_ptr<State> state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

} // namespace tandro::platform
