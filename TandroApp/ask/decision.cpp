/*
 * Carries the owner's decision on a proposal in two separate steps: the check whether it may go
 * out, and the request itself. postDecision asks nobody, so a caller has to await ownerAllows
 * first and stop when it answers false.
 */
#include "TandroApp/ask/decision.hpp"

#include "TandroApp/app/money_confirming.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/wire/assistant/decision_keys.hpp"

#include <stdexcept>

namespace tandro {

rt::Task<bool> ownerAllows(std::shared_ptr<MoneyConfirming> confirm, Proposal proposal, Decision decision) {
    // Denying or undoing returns true even for money; only an approval for which isMoney() holds
    // reaches the owner.
    if (decision != Decision::approve || !proposal.isMoney())
        co_return true;
    rt::Task<bool> asked = confirm->confirm("approve \u201c" + proposal.title + "\u201d");
    co_return co_await std::move(asked);
}

rt::Task<std::optional<Proposal>> postDecision(std::shared_ptr<APIClient> client, Proposal proposal,
                                               Decision decision, std::string org) {
    // The reference stays valid across the awaits because `proposal` is a by-value parameter, kept
    // in the coroutine's frame.
    const std::string& id = proposal.id;
    const PathValues path{{"actionId", id}};
    switch (decision) {
    case Decision::approve: {
        // Approval sends the proposal's hash along, while deny and undo send empty bodies. Each
        // builds its key from the proposal id with its own function.
        rt::Task<AssistantApproveResponse> call = client->send<API::AssistantApprove>(
            AssistantApproveBody{proposal.hash},
            {.path = path, .idempotencyKey = assistant_keys::approve(id), .org = org});
        const auto answer = co_await std::move(call);
        co_return Proposal::from(answer.action);
    }
    case Decision::deny: {
        rt::Task<AssistantDenyResponse> call = client->send<API::AssistantDeny>(
            AssistantDenyBody{}, {.path = path, .idempotencyKey = assistant_keys::deny(id), .org = org});
        const auto answer = co_await std::move(call);
        co_return Proposal::from(answer.action);
    }
    case Decision::undo: {
        rt::Task<AssistantUndoResponse> call = client->send<API::AssistantUndo>(
            AssistantUndoBody{}, {.path = path, .idempotencyKey = assistant_keys::undo(id), .org = org});
        const auto answer = co_await std::move(call);
        co_return Proposal::from(answer.action);
    }
    }
    // Each case returns, so this is reached only by a value outside the enumeration.
    throw std::logic_error("unknown decision");
}

} // namespace tandro
