#pragma once

#include "api/client/api_client.hpp"
#include "api/wire/assistant/action_record.hpp"
#include "core/assistant/approval_source.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tandro {

/// The assistant's actions that wait for the owner, through the service client. It remembers the hash each
/// action was listed with, since an approval must send it back. Usable from any task at once.
class TandroApprovalSource final : public ApprovalSource {
public:
    explicit TandroApprovalSource(std::shared_ptr<const APIClient> client) : client_(std::move(client)) {}

    rt::Task<std::vector<PendingApproval>> pending() override;
    /// Approving an action this source never listed fails with APIError unreadable before anything is sent.
    rt::Task<PendingApproval> decide(std::string id, bool approve) override;

    /// The pending list's proposals and both decision answers carry the one action record.
    static PendingApproval approval(const assistant_wire::ActionRecord& action);
    /// "decide-<id>-yes" or "decide-<id>-no": the same decision on the same action, the same key.
    static std::string decisionKey(const std::string& id, bool approve);

private:
    struct State {
        std::mutex lock;
        /// Action id to the hash it was last listed with; entries are never removed.
        std::map<std::string, std::string> hashes;
    };
    static rt::Task<std::vector<PendingApproval>> list(std::shared_ptr<const APIClient> client,
                                                       std::shared_ptr<State> state);
    static rt::Task<PendingApproval> decideTask(std::shared_ptr<const APIClient> client,
                                                std::shared_ptr<State> state, std::string id, bool approve);

    std::shared_ptr<const APIClient> client_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tandro
