#pragma once

#include "platform/audio/default_input.hpp"

#include <map>
#include <mutex>

namespace tandro::platform {

/// A default input for tests: answers what the test set; `set` calls the watches on the calling thread.
class FakeDefaultInput final : public DefaultInputSource {
public:
    DefaultInputInfo read() override {
        std::lock_guard lock(mutex_);
        ++reads_;
        return info_;
    }
    std::unique_ptr<AudioListenerToken> watch(std::function<void()> changed) override {
        std::lock_guard lock(mutex_);
        const int id = ++lastId_;
        watches_[id] = std::move(changed);
        return std::make_unique<Token>(this, id);
    }
    void set(DefaultInputInfo info) {
        std::map<int, std::function<void()>> watches;
        {
            std::lock_guard lock(mutex_);
            info_ = info;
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
    int reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    struct Token final : AudioListenerToken {
        Token(FakeDefaultInput* owner, int id) : owner(owner), id(id) {}
        ~Token() override { cancel(); }
        void cancel() override {
            std::lock_guard lock(owner->mutex_);
            owner->watches_.erase(id);
        }
        FakeDefaultInput* owner;
        int id;
    };

    mutable std::mutex mutex_;
    DefaultInputInfo info_;
    std::map<int, std::function<void()>> watches_;
    int lastId_ = 0;
    int reads_ = 0;
};

} // namespace tandro::platform
