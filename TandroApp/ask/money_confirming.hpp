#pragma once

#include "base/async/task.hpp"

#include <string>

namespace tandro {

/// Asks the device owner before an action that moves money; true only when they confirmed. Never throws.
class MoneyConfirming {
public:
    virtual ~MoneyConfirming() = default;
    virtual rt::Task<bool> confirm(std::string reason) = 0;
};

/// Answers its fixed value at once, asking nobody (the demo's confirmation).
class FixedConfirm final : public MoneyConfirming {
public:
    explicit FixedConfirm(bool answer) : answer_(answer) {}
    rt::Task<bool> confirm(std::string) override { co_return answer_; }

private:
    bool answer_;
};

/// The device owner's confirmation. Until the owner check of the desktop is wired in, it answers no, so
/// nothing moves money unconfirmed.
class DeviceOwnerConfirm final : public MoneyConfirming {
public:
    rt::Task<bool> confirm(std::string) override { co_return false; }
};

} // namespace tandro
