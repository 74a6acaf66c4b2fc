#pragma once

#include "platform/autostart/login_item.hpp"

#include <mutex>
#include <system_error>

namespace tandro::platform {

/// A login item in memory. `failNext` makes the next register or unregister throw; `setStatus` is what the
/// system would report (a pending approval, say).
class FakeLoginItem final : public LoginItem {
public:
    Status status() override {
        std::lock_guard lock(mutex_);
        ++reads_;
        return status_;
    }
    void register_() override { change(Status::enabled); }
    void unregister() override { change(Status::notRegistered); }

    void setStatus(Status status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    void failNext(bool fail = true) {
        std::lock_guard lock(mutex_);
        fail_ = fail;
    }
    int reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    int changes() const {
        std::lock_guard lock(mutex_);
        return changes_;
    }

private:
    void change(Status to) {
        std::lock_guard lock(mutex_);
        ++changes_;
        if (fail_) {
            fail_ = false;
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
        }
        status_ = to;
    }

    mutable std::mutex mutex_;
    Status status_ = Status::notRegistered;
    bool fail_ = false;
    int reads_ = 0;
    int changes_ = 0;
};

} // namespace tandro::platform
