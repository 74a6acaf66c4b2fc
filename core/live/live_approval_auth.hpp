#pragma once

#include "base/async/task.hpp"
#include "core/biometric_prompt.hpp"
#include "platform/owner_check/owner_check.hpp"

#include <string>

namespace tandro {

// Nothing calls this yet: approvals given by voice will.
/// Asks the person at the computer to prove they are its owner before an approval is given (which
/// approvals need it: VoiceApprovalMessage::needsOwnerCheck).
class LiveApprovalAuth {
public:
    LiveApprovalAuth(platform::OwnerChecking& owner, BiometricPrompt& prompts)
        : owner_(owner), prompts_(prompts) {}

    /// Call on the main queue; answers there. When the system cannot ask, false at once: no prompt, nothing
    /// counted. Otherwise the prompt counts as open (counted on the pool) while the owner is asked, and its
    /// end is posted from the pool whatever the answer. Never throws: every failure is false.
    rt::Task<bool> confirmOwner(std::string reason);

private:
    platform::OwnerChecking& owner_;
    BiometricPrompt& prompts_;
};

} // namespace tandro
