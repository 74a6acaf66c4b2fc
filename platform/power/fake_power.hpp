#pragma once

#include "platform/power/power_source.hpp"

#include <map>
#include <mutex>

namespace tandro::platform {

/// A power service for tests: answers what the test set; `setLidClosed` calls the lid watches.
class FakePower final : public PowerService {
public:
    bool lidClosed() override {
        std::lock_guard lock(mutex_);
        return lid_;
    }
    std::optional<PowerInfo> info() override {
        std::lock_guard lock(mutex_);
        return info_;
    }
    std::unique_ptr<PowerWatch> watchLid(std::function<void()> changed) override {
        std::lock_guard lock(mutex_);
        const int id = ++lastId_;
        watches_[id] = std::move(changed);
        return std::make_unique<Watch>(this, id);
    }

    void setInfo(std::optional<PowerInfo> info) {
        std::lock_guard lock(mutex_);
        info_ = std::move(info);
    }
    /// Sets the lid and tells every watch (on the calling thread), even when the state stays the same.
    void setLidClosed(bool closed) {
        std::map<int, std::function<void()>> watches;
        {
            std::lock_guard lock(mutex_);
            lid_ = closed;
            watches = watches_;
        }
        for (auto& [id, changed] : watches) {
            changed();
        }
    }
    std::size_t watchCount() const {
        std::lock_guard lock(mutex_);
        return watches_.size();
    }

private:
    struct Watch final : PowerWatch {
        Watch(FakePower* owner, int id) : owner(owner), id(id) {}
        ~Watch() override {
            std::lock_guard lock(owner->mutex_);
            owner->watches_.erase(id);
        }
        FakePower* owner;
        int id;
    };

    mutable std::mutex mutex_;
    bool lid_ = false;
    std::optional<PowerInfo> info_ = PowerInfo{acPower, {}};
    std::map<int, std::function<void()>> watches_;
    int lastId_ = 0;
};

} // namespace tandro::platform
