#pragma once

#include "base/async/task.hpp"

#include <memory>
#include <string>

namespace tandro {

namespace platform {
class OwnerChecking;
}

/// Asks the device owner before an action that moves money; true only when they confirmed. Never throws.
class MoneyConfirming {
public:
    virtual ~MoneyConfirming() = default;
    virtual rt::Task<bool> confirm(std::string reason) = 0;
};

/// Answers its fixed value at once, asking nobody (the demo's confirmation, and tests).
class FixedConfirm final : public MoneyConfirming {
public:
    explicit FixedConfirm(bool answer) : answer_(answer) {}
    rt::Task<bool> confirm(std::string) override { co_return answer_; }

private:
    bool answer_;
};

/// The device owner's confirmation through the system's owner check (polkit on Linux). Every call asks
/// again; any failure is a no, and is logged.
class DeviceOwnerConfirm final : public MoneyConfirming {
public:
    /// The polkit action the program installs for this check.
    static constexpr const char* actionId = "app.tandro.desktop.confirm-owner";

    /// Over the system's owner check for `actionId` (the composition root's); none answers no.
    explicit DeviceOwnerConfirm(std::shared_ptr<platform::OwnerChecking> check);

    rt::Task<bool> confirm(std::string reason) override;

private:
    std::shared_ptr<platform::OwnerChecking> check_;
};

} // namespace tandro
