#pragma once

#include "base/async/task.hpp"
#include "core/assistant/pending_approval.hpp"

#include <string>
#include <vector>

namespace tandro {

/// Lists the actions waiting for the owner and decides them.
class ApprovalSource {
public:
    virtual ~ApprovalSource() = default;
    /// The actions waiting for the owner.
    virtual rt::Task<std::vector<PendingApproval>> pending() = 0;
    /// Approves (true) or denies (false) the action and gives it back as decided.
    virtual rt::Task<PendingApproval> decide(std::string id, bool approve) = 0;
};

} // namespace tandro
