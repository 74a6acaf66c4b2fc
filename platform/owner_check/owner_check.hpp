#pragma once

#include "base/async/task.hpp"

#include <memory>
#include <string>

namespace tandro::platform {

/// The system's device-owner authentication: the person at the computer proves, as the system offers
/// (their password, a fingerprint), that they are its owner. Every call stands alone; nothing is cached
/// between them. Neither call throws: every failure is false.
class OwnerChecking {
public:
    virtual ~OwnerChecking() = default;

    /// Whether the system can ask at all (the service is there and would let the owner authenticate). Asks
    /// nobody.
    virtual rt::Task<bool> canEvaluate() = 0;
    /// Asks the owner, showing `reason` where the system can; true only when they authenticated. A refusal,
    /// a dismissed prompt and an unreachable service are all false.
    virtual rt::Task<bool> evaluate(std::string reason) = 0;
};

/// polkit: the owner proves themselves for `actionId`, an action whose policy asks for the user's own
/// authentication each time (auth_self); the action must be installed with the program (see
/// owner_check.policy). polkit shows the action's own message: it lets only privileged callers pass a
/// reason of their own, so `reason` is not shown. The questions go to polkit one at a time, on a queue of
/// their own: a second check waits while the owner answers a prompt.
std::unique_ptr<OwnerChecking> makeLinuxOwnerCheck(std::string actionId);

} // namespace tandro::platform
