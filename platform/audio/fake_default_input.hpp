#pragma once

#include "platform/audio/default_input.hpp"
#include "platform/audio/listener_registry.hpp"

#include <mutex>

namespace tandro::platform {

/// A default input for tests: answers what the test set; `set` calls the watches on the calling thread.
class FakeDefaultInput final : public DefaultInputSource {
public:
    DefaultInputInfo read() override {
        std::lock_guard lock(mutex_);
        return info_;
    }
    std::unique_ptr<AudioListenerToken> watch(std::function<void()> changed) override {
        return watches_->add(0, std::move(changed));
    }
    void set(DefaultInputInfo info) {
        {
            std::lock_guard lock(mutex_);
            info_ = info;
        }
        watches_->fire(0);
    }
    std::size_t watchCount() const { return watches_->size(); }

private:
    mutable std::mutex mutex_;
    DefaultInputInfo info_;
    std::shared_ptr<ListenerRegistry<int>> watches_ = std::make_shared<ListenerRegistry<int>>();
};

} // namespace tandro::platform
